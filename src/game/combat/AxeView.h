#pragma once
#include "game/combat/WeaponView.h"

// The berserker's axes: a lighter push, a shorter cool-down.
class AxeView : public WeaponView {
public:
    AxeView() : WeaponView(Settings{0.1f, 0.5f, 500.f, true, 1.f, true, false}) {}
};
