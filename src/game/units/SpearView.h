#pragma once
#include "game/units/ProjectileView.h"

class MeshRenderer;

// The spearman's spear: a body thrown along its own forward axis that sticks
// into what it hits.
class SpearView : public ProjectileView {
public:
    Ref<MeshRenderer> spearMesh;
    float force = 3.f;
    float angle = 0.f;
    float angleSpeed = 0.5f;
    bool isShootingNow = false;
    bool isBlocked = false;
    // Whether the flight pitch follows the velocity (player throwers only).
    bool isDirection = true;

    void ResetWeaponData() override;
    void AssignColor();
    void Shoot(PlayerView& thrower);
    void Stick(Transform& target);

    void OnEnable() override;
    void Update() override;
    void OnContact(Collider& other) override;
    bool InFlight() const override { return isShootingNow; }
};
