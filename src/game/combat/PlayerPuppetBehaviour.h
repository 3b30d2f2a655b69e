#pragma once
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ragdoll/PuppetBehaviour.h"

class CenterOfMassTracker;
class PlayerView;
class Rigidbody;

// A puppet-rig unit's life inside its puppet: knocked down by Fall, up
// again two seconds of game time later, weapons back once it stands upright.
//
// The feel: a hit wakes the full ragdoll; past loseBalanceAngle the pins let
// go and the muscles go soft (onLoseBalance), so the body folds rather than
// tipping over stiff; standing up, the pins come back over getUpSeconds, so
// the body rises instead of snapping to the animation.
class PlayerPuppetBehaviour : public PuppetBehaviour {
public:
    // A knock-down force is authored as a force over one physics step.
    static constexpr float kForceToImpulse = 0.02f;
    // Puppets are pinned: a blow must carry more to fold them.
    static constexpr float kKnockScale = 16.f;

    Ref<PlayerView> playerView;
    float minDistanceToStick = 0.35f;
    bool changeHolderParent = false;
    bool hasFallen = false;
    bool hasGotUp = false;
    bool fullyRecovered = true;
    float getUpDt = 0.f;
    Ref<CenterOfMassTracker> centerOfMass;
    std::uint32_t groundLayers = 0xffffffffu;
    PuppetEvent onLoseBalance;
    PuppetEvent onFullRecovery;
    float loseBalanceAngle = 60.f;
    float getUpSeconds = 0.6f;
    float velocity = 0.f;
    bool moving = false;
    Ref<Rigidbody> holder1Rb, holder2Rb;

    PlayerPuppetBehaviour();

    void Fall(const Vector3& direction, float force);
    // Puts the weapon holders back in the hands; full recovery when done.
    void ResetHolders();

    void OnInitiate() override;
    void OnFixedStep(float step) override;

private:
    void CountGetUp(float step);
    float m_pinRamp = 1.f;  // < 1 while the pins come back
};
