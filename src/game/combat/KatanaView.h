#pragma once
#include "game/combat/WeaponView.h"

// The samurai's katana: it lifts its victim more than it pushes it.
class KatanaView : public WeaponView {
public:
    KatanaView() : WeaponView(Settings{0.8f, 1.f, 200.f, true, 1.f, true, false}) {}
};
