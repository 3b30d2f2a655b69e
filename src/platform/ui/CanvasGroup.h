#pragma once
#include "platform/core/Component.h"

// Alpha, interactivity and raycast blocking for a whole subtree: alpha
// multiplies down the hierarchy; interactable and blocksRaycasts are false
// below any group that sets them false.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void SetAlpha(float a) { alpha = a < 0.f ? 0.f : (a > 1.f ? 1.f : a); }
    float GetAlpha() const { return alpha; }
    void SetInteractable(bool v) { interactable = v; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts = v; }
};
