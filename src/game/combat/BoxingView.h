#pragma once
#include "game/combat/WeaponView.h"

// Fists: no cool-down, no walls; a hit ends the swing at once.
class BoxingView : public WeaponView {
public:
    int reduceLifeValue = 1;  // kept from the template; the unit's damagePower is what hurts
    BoxingView() : WeaponView(Settings{0.1f, 1.f, 300.f, true, 0.f, false, true}) {}
};
