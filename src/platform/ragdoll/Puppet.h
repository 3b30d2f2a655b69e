#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"

class Collider;
class ConfigurableJoint;
class PhysicsWorld;
class PuppetBehaviour;
class PuppetSystem;
class Transform;

enum class PuppetState { Alive, Dead };
enum class PuppetMode { Active, Kinematic };

// Per-muscle multipliers of the puppet's weights.
struct MuscleProps {
    float pinWeight = 1.f;
    float muscleWeight = 1.f;
    float mappingWeight = 1.f;
    bool mapPosition = false;  // the first muscle always maps its position
};

// One physical body part and the animated bone it follows.
struct Muscle {
    std::string name;
    Transform* target = nullptr;         // animated bone
    Rigidbody* rigidbody = nullptr;      // on its own object
    ConfigurableJoint* joint = nullptr;  // to the parent muscle's body; none on the first muscle
    int parent = -1;                     // muscle index
    MuscleProps props;

    // Set up when the puppet starts.
    Vector3 bodyOffset{0.f};                      // body position in the bone's frame
    Quaternion bodyRotationOffset{1.f, 0.f, 0.f, 0.f};  // bone rotation -> body rotation
    Quaternion startRelative{1.f, 0.f, 0.f, 0.f};  // rotation relative to the parent body when the joint was added
    Quaternion jointFrame{1.f, 0.f, 0.f, 0.f};
    // This step's target pose of the body (world) and its speed.
    Vector3 targetPosition{0.f};
    Quaternion targetRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 targetVelocity{0.f};
    bool hasTarget = false;
    // Bone pose written by the animation, put back before each physics step.
    Vector3 animatedLocalPosition{0.f};
    Quaternion animatedLocalRotation{1.f, 0.f, 0.f, 0.f};
    float appliedSpring = -1.f;
    float appliedDamper = -1.f;
};

// An active ragdoll whose muscles follow an animated target skeleton.
//
// pinWeight pulls each body toward its bone's world pose, muscleWeight drives
// each joint toward the bone's rotation relative to its parent, and
// mappingWeight is how much the visible skeleton shows the ragdoll instead of
// the animation. Dead: muscles weak, pins off. Kinematic mode: every body
// follows the animation exactly.
//
// Cost: a puppet that stands or walks unhit keeps its bodies kinematic on the
// animated pose (their colliders and layers stay, they push and are hit as
// before) and costs no solver time. A hit or a fall wakes it into the full
// ragdoll: a contact from a moving dynamic body, WakeUp, AddForce, the state
// Dead, or weights below the sleep thresholds. Once it follows its animation
// closely again for sleepDelay it blends back to the kinematic pose. Dead
// bodies that have come to rest freeze where they lie until something moving
// hits them. Forces on muscles go through AddForce so that a sleeping puppet
// wakes first.
class Puppet : public Component {
public:
    ~Puppet() override;

    // Weights, 0..1.
    float pinWeight = 1.f;
    float muscleWeight = 1.f;
    float mappingWeight = 1.f;

    // Strength of the muscles: joint drive spring and damper at full weight,
    // per kilogram of the lighter body of the joint.
    float muscleSpring = 300.f;
    float muscleDamper = 6.f;
    // Pinning: the share of a body's error in velocity corrected per step is
    // (pinWeight * muscle pinWeight)^pinPow, reduced with distance by the falloff.
    float pinPow = 4.f;
    float pinDistanceFalloff = 20.f;
    // Dead muscles keep this share of their strength.
    float deadMuscleWeight = 0.02f;

    // Sleeping (see the class comment).
    bool canSleep = true;
    float sleepPinWeight = 0.45f;
    float sleepMuscleWeight = 0.5f;
    float sleepPositionTolerance = 0.12f;  // metres, per metre of the puppet's scale
    float sleepSpeedTolerance = 0.6f;      // m/s relative to the target
    float sleepDelay = 0.4f;
    float sleepBlendTime = 0.15f;
    float wakeSpeed = 2.f;  // relative speed of a contact that wakes it
    // The same for the parts of another ragdoll: bodies that fall against a
    // standing puppet do not topple it, bodies thrown into it do.
    float wakeSpeedFromRagdolls = 6.f;
    float deadSettleSpeed = 0.2f;
    float deadSettleDelay = 0.6f;
    // Size of the puppet (sleep tolerances scale with it).
    float scale = 1.f;

    Transform* targetRoot = nullptr;
    std::vector<Muscle> muscles;  // the first is the pelvis; parents before children
    // Muscles whose far ends carry the body (the feet): the centre-of-mass tilt is measured over them.
    std::vector<int> supportMuscles;
    std::vector<Vector3> supportPoints;  // local to each support muscle's bone

    PuppetState state() const { return m_state; }
    void SetState(PuppetState s);
    PuppetMode mode() const { return m_mode; }
    void SetMode(PuppetMode m);
    bool internalCollisions() const { return m_internalCollisions; }
    void SetInternalCollisions(bool on);

    // Full ragdoll now (no effect in kinematic mode).
    void WakeUp();
    bool isAwake() const { return m_awake; }
    bool isFrozen() const { return m_frozen; }
    // Wakes the puppet, then applies the force to that muscle's body.
    void AddForce(int muscle, const Vector3& force, ForceMode forceMode = ForceMode::Impulse);
    // Body speed; while kinematic, the speed of its animated target.
    Vector3 MuscleVelocity(int muscle) const;
    int MuscleIndex(const std::string& name) const;
    int MuscleIndex(const Rigidbody& rb) const;

    // Behaviours on the puppet's parent object and below join by themselves when it starts.
    void AddBehaviour(PuppetBehaviour& b);
    std::vector<PuppetBehaviour*> behaviours() const;

    Event<> onWake;
    Event<> onSleep;

    // Engine use: called by PuppetSystem after animation, and by the muscles' contact relays.
    void MapToTargets();
    void OnMuscleContact(float relativeSpeed, bool otherIsMovingBody, bool otherIsRagdoll);
    bool initiated() const { return m_initiated; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Initiate();
    void RestoreTargets();
    void ReadTargets(float dt);
    void ReadBonePoses();
    void FollowTargets(bool immediate);
    void Drive(float dt);
    void CheckSleep(float dt);
    void GoToSleep();
    void Freeze();
    void ApplyInternalCollisions();
    void SetJointsEnabled(bool on);
    float EffectiveMuscleWeight(const Muscle& m) const;

    PuppetState m_state = PuppetState::Alive;
    PuppetMode m_mode = PuppetMode::Active;
    bool m_internalCollisions = false;
    bool m_initiated = false;
    bool m_awake = false;
    bool m_frozen = false;  // dead and at rest
    bool m_mapped = false;  // bones hold the ragdoll pose
    float m_settle = 0.f;
    float m_blend = 1.f;  // 1 = bodies on the animation
    std::vector<Vector3> m_blendFromPos;
    std::vector<Quaternion> m_blendFromRot;
    std::vector<std::pair<Collider*, Collider*>> m_internalPairs;
    // Target bones' world poses this step, and the muscle whose bone is each one's parent.
    std::vector<int> m_targetParent;
    std::vector<Vector3> m_bonePos;
    std::vector<Quaternion> m_boneRot;
    std::vector<Vector3> m_boneScale;
    std::vector<Ref<PuppetBehaviour>> m_behaviours;
    PuppetSystem* m_system = nullptr;
    PhysicsWorld* m_world = nullptr;
};
