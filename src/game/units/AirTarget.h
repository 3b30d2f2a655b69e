#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class ConfigurableJoint;
class PlayerView;
class Rigidbody;

// Lifts a unit's body on a balloon: a joint from a raised anchor to the
// body's root pulls it up to height 10 over 3 s, lets go, and the balloon
// floats off to height 30.
class AirTarget : public Component {
public:
    static constexpr float kLiftHeight = 10.f, kBalloonHeight = 30.f, kLiftSeconds = 3.f;

    Ref<PlayerView> playerView;
    // The anchor that is raised, and its joint to the body.
    Ref<GameObject> targetTransform;
    Ref<ConfigurableJoint> targetConfigurableJoint;
    bool isImmuneToAttack = false;
    Ref<ConfigurableJoint> holder1Joint, holder2Joint;
    Ref<Rigidbody> holder1Body, holder2Body;
    bool isFlying = false;

    static inline Event<> OnStartFlying;
    static inline Event<> OnEndFlying;

    // Ties a new balloon (grown over 1 s) to the root of a dead unit's body
    // and lifts it when it can be; false when the body has no root body.
    static bool TieBalloon(PlayerView& unit);
    // The body part a balloon hangs from: the puppet's first muscle, else the
    // rig's spine (joint rigs, engines); null without one.
    static Rigidbody* RootBody(const PlayerView& unit);

    void Fly(PlayerView& pv, Transform& balloon);
    void AssignBodyToJoint(Rigidbody& body);
    void DisableHolderJoints();
    void AssignBackHolderRefs();

private:
    void CreateAnchor();
    void Release(Ref<GameObject> balloon);
};
