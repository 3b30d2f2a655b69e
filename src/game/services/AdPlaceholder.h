#pragma once
#include "platform/core/Component.h"

class Button;
class Text;

// What a player sees of a full-screen ad on the simulated network: a screen
// over everything with what is showing, a countdown and a close button
// ("AdClose"; closing a rewarded video before its end forfeits the reward).
// While it shows, the game's sound is silent. Kept across loads with the
// ad service; a real SDK draws its own screen and this stays hidden.
class AdPlaceholder : public Component {
public:
    Ref<GameObject> canvas;
    Ref<Text> titleText, countdownText;
    Ref<Button> closeButton;

    void Awake() override;
    void Update() override;
    bool isShowing() const { return m_showing; }

private:
    void SetShowing(bool showing);

    bool m_showing = false;
    float m_volumeBefore = 1.f;
};
