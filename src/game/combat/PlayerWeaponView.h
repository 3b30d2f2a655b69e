#pragma once
#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class PlayerView;

// The general melee attacker. Short range: walk up to the target and swing
// on a random 2-5 s timer counted from the end of the last swing. Long range
// (a troop on a wall): stand and swing every two seconds at anything in range.
class PlayerWeaponView : public Component {
public:
    Ref<PlayerView> playerView;
    AttackTypes attackType = AttackTypes::ShortRange;
    float minDistanceToAttack = 3.f;
    float minTimeToAttack = 2.f, maxTimeToAttack = 5.f;
    float dt = 1.f;
    float attackRange = 20.f;
    Ref<PlayerView> closePlayer;
    float minDistance = 5.f;

    void UpdateAttackInterval();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

protected:
    // A kind built on this attacker may act first when the target is d away
    // (the berserker's leap); true ends this frame's step.
    virtual bool BeforeReach(const Vector3& /*target*/, float /*d*/) { return false; }

private:
    void CalculateAttack(const Vector3& target, bool wall);
    void Attack(const Vector3& target);
    void AdvanceInto(const Vector3& target);
    bool m_advancing = false;
    static constexpr float kStandWithin = 0.6f;  // of attackRange, where an advancing thrower stops
    static constexpr float kWallThrowDistance = 7.f;  // where it stops before a wall point
};
