#pragma once
#include "game/units/ProjectileView.h"

// The potion seller's potion: bursts into a splash on the first enemy body
// part or wall it touches; on the ground it lies and goes back unburst.
class PoisonView : public ProjectileView {
public:
    bool isBlast = false;
    bool isGrounded = false;
    bool isBlocked = false;

    void ResetWeaponData() override;
    void Shoot(PlayerView& thrower);
    void Blast();

    void OnContact(Collider& other) override;
    bool InFlight() const override { return isShooted && !isBlast && !isGrounded && !isBlocked; }
};
