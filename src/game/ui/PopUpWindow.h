#pragma once
#include <functional>

#include "platform/core/Component.h"

class Image;

// What the two shared popups have in common: a canvas that is on only while
// the popup shows, a dimming backdrop and a box that pops in and out.
// Opening: backdrop to 0.7 over 0.2 s, box 0 -> 1.1 -> 1 (0.2 s each), or at
// once; closing: backdrop to 0, box 1.1 -> 0, canvas off, then the callback.
class PopUpWindow : public Component {
public:
    static constexpr float kBackdropAlpha = 0.7f;
    static constexpr float kStep = 0.2f;

    Ref<GameObject> canvas;
    Ref<Image> panel;
    Ref<GameObject> popUpBox;
    bool isOpen = false;
    bool cancelAnimation = false;

    void Awake() override;
    bool IsOpen() const { return isOpen; }
    // Closes, then calls isClicked(true) (when given).
    void Close(std::function<void(bool)> isClicked);
    // True from a close request until the popup is hidden.
    bool isClosing() const { return m_closing; }

protected:
    void Show(bool animate);

private:
    Coroutine Opening();
    Coroutine Closing(std::function<void(bool)> isClicked);
    bool m_closing = false;
};
