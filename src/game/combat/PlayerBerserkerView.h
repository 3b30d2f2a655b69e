#pragma once
#include "game/combat/PlayerWeaponView.h"
#include "platform/core/Event.h"

// The berserker: a short-range attacker with two axes that opens its fight
// with one leap through the air onto its target when it first comes within
// minDistanceToJump, landing 5 short of it (on the line from the berserker to
// the target, whichever side it fights for); then it fights like any
// short-range attacker. The leap comes back only when the unit is enabled anew.
class PlayerBerserkerView : public PlayerWeaponView {
public:
    static constexpr float kLandShort = 5.f, kJumpHeight = 5.f, kJumpSpeed = 5.f;

    Ref<GameObject> rightBerserker, leftBerserker;
    Ref<GameObject> rightHandBerserkerTransform, leftHandBerserkerTransform;
    Ref<GameObject> rightHolderBerserkerTransform, leftHolderBerserkerTransform;
    float minDistanceToJump = 10.f;
    bool isJumping = false;
    bool alreadyJumped = false;

    void Awake() override;
    void OnEnable() override;

    void Jump(float d);
    void SetAxesToHand();
    void SetAxesToHolder();
    void RotateAxe();
    // Where a leap from `from` at a target standing at `target` comes down.
    static Vector3 LandingPoint(const Vector3& from, const Vector3& target);

protected:
    bool BeforeReach(const Vector3& target, float d) override;

private:
    void Land();
};
