#pragma once
#include "game/units/ProjectileView.h"
#include "platform/core/Object.h"

class KinematicVelocity;
class MeshRenderer;
class TrailRenderer;

// The arrow of archers and the balloon arrow of balloon shooters: flies one
// second along a jump to a scattered aim point and sticks into what it hits.
class ArrowColliderView : public ProjectileView {
public:
    static constexpr float kArrowRange = 17.5f, kBalloonArrowRange = 35.f;

    Ref<MeshRenderer> m_ArrowMesh;
    Ref<TrailRenderer> m_ArrowTrail;
    Ref<KinematicVelocity> m_KinematicVelocity;
    bool isHit = false;
    bool isGrounded = false;
    // Spent (stuck or landed): ignores every contact and cannot be shot again.
    bool isDead = false;
    bool isBlocked = false;
    bool isBalloonArrow = false;
    float arrowRange = kArrowRange;

    void ResetWeaponData() override;
    void AssignColor();
    // Releases it toward the thrower's target; without one (or with a target
    // gone) the arrow goes back to its pool at once.
    void Shoot(PlayerView& thrower);
    void Stick(Transform& target, bool isPlayer);
    // A balloon for a body the balloon arrow killed (or found dead).
    void BalloonArrowWork(Transform& target, bool isPlayer);

    void LateUpdate() override;
    void OnContact(Collider& other) override;
    bool InFlight() const override { return isShooted && !isDead && !isBlocked; }

private:
    void OnFlightEnd();
    void HideTrail();
};
