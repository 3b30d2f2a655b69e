#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

class GameObject;

// The game canvas's animator, realised with UI tweens: each trigger brings
// its phase panel in (a short fade and settle) and sends the panel of the
// phase before out. "PreGame" shows the drawing HUD over the fading menu,
// "InGame" the battle HUD, "GameOver" the result screen.
class UICanvasAnimator : public Component {
public:
    Ref<GameObject> menu;
    Ref<GameObject> preGame;
    Ref<GameObject> inGame;
    Ref<GameObject> gameOver;
    float fadeIn = 0.35f;
    float fadeOut = 0.2f;

    static int Hash(std::string_view triggerName);
    void SetTrigger(int triggerHash);
    // The trigger names in the order the level goes through them.
    static constexpr const char* kTriggers[] = {"PreGame", "InGame", "GameOver"};

private:
    void Show(GameObject& panel);
    void Hide(GameObject& panel);
};
