#pragma once
#include "game/combat/WeaponView.h"

// The shield man's shield hits as a weapon does, silently.
class ShieldView : public WeaponView {
public:
    ShieldView() : WeaponView(Settings{0.1f, 1.f, 700.f, false, 2.f, true, false}) {}
};
