#pragma once
#include <vector>

#include "game/units/ChargerApproach.h"
#include "platform/core/Event.h"

class Animator;
class BoarRiderView;
class ParticleSystem;

// The boar rider rides toward its target at 4.5, charges at attackForce over
// the last stretch (within minDistanceToAttack), and strikes within
// minDistanceToHit at random intervals; the impact is the boar clip's
// "HitNow" (BoarRiderView).
class PlayerBoarRiderView : public ChargerApproach {
public:
    static constexpr float kRideSpeed = 4.5f;

    Ref<BoarRiderView> boarRiderView;
    float minDistanceToHit = 2.f;
    float attackForce = 9.f;
    bool isRun = true;
    Ref<GameObject> boar;
    Ref<Animator> boarAnim;
    Ref<ParticleSystem> boarRunParticke;
    std::vector<Ref<GameObject>> holderList;
    bool levelComplete = false;
    bool isAttackHit = false;

    PlayerBoarRiderView() { minDistanceToAttack = 4.f; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The boar clip's events.
    void BoarAttackStart();
    void BoarAttackDone();

protected:
    void ApproachStep(const Vector3& target) override;

private:
    void Charge(const Vector3& target);
    void Dust(bool on);
    void OnDead();
    EventSubscription m_battleOver;
};
