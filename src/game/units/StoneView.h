#pragma once
#include "game/flow/UnitType.h"
#include "game/units/ProjectileView.h"

// The stone of stoners and catapults: thrown with an impulse, it passes
// through every enemy body part and wall piece it meets until it lands,
// then bounces and rolls.
class StoneView : public ProjectileView {
public:
    bool isGrounded = false;
    bool isBlocked = false;
    // Clamp of the long throw's distance.
    float maxPow = 20.f;
    float minPow = 5.f;

    void ResetWeaponData() override;
    void Shoot(PlayerView& thrower, AttackTypes attackType);
    // The thrower died: the held stone drops (and, once on the ground, goes back to its pool).
    void PlayerDead() override;

    void OnContact(Collider& other) override;
    bool InFlight() const override { return isShooted && !isGrounded && !isBlocked; }

private:
    void Land();
};
