#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// The environment map screen. Built but never shown: the menu alone frames
// the level (UIController::IsToShowMap stays false).
class UIEnvironmentMap : public Component {
public:
    void Close() { gameObject().SetActive(false); }
};
