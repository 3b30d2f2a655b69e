/*
 * Gates presses and picks the tint: clicks go through Press, which raises onClick only if
 * IsInteractable passes, while pointer down and up keep the flag ApplyTint reads.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

bool Button::IsInteractable() const {
    if (!m_interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own transform, so a group on the same object counts too.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

void Button::OnPointerDown(PointerEventData&) { m_pressed = IsInteractable(); }
void Button::OnPointerUp(PointerEventData&) { m_pressed = false; }
void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::ApplyTint(bool groupsInteractable) {
    Graphic* g = targetGraphic.get();
    if (!g) {
        g = GetComponent<Graphic>();
        if (!g) return;
        targetGraphic = g;
    }
    // Disabled wins over pressed.
    g->SetTint(!(m_interactable && groupsInteractable) ? disabledColor : m_pressed ? pressedColor : normalColor);
}
