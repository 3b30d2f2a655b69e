#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

// A pressable element. Clicks raise onClick when the button and every canvas
// group above it are interactable. Its target graphic (by default the Graphic
// on its own object) is tinted normal / pressed / disabled. Scripts find
// buttons by their object's name.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    Event<> onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    // Own flag and every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }
    // Raises onClick as a click would (when interactable).
    bool Press();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override { m_pressed = false; }

    // UI pass: applies the tint for the current state.
    void ApplyTint(bool groupsInteractable);

private:
    bool m_interactable = true;
    bool m_pressed = false;
};
