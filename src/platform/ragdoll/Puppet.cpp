/*
 * Makes a set of jointed bodies follow animated bones, and the bones show the bodies. Each fixed
 * step puts the animated pose back on the bones, runs the behaviours and reads new targets; then
 * the bodies either follow kinematically or are driven by joints and pins and checked for sleep.
 * MapToTargets later saves the animated pose and writes the bodies' pose over it, which
 * RestoreTargets undoes before the next read. While m_awake is false the bodies are kinematic;
 * m_frozen is set on top of m_awake for a dead puppet at rest.
 */
#include "platform/ragdoll/Puppet.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/JointSpace.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/PuppetSystem.h"

Puppet::~Puppet() = default;

void Puppet::OnEnable() {
    m_system = PuppetSystem::Of(gameObject());
    if (m_system)
        m_system->Register(*this);
    else
        Log::Warn("puppet on '{}': the engine has no PuppetSystem, so awake ragdolls will not show", gameObject().name);
}

void Puppet::OnDisable() {
    // The bones must get their animated pose back here, since no later step of a disabled puppet
    // would take the ragdoll pose off them.
    RestoreTargets();
    if (m_system) m_system->Unregister(*this);
    m_system = nullptr;
}

void Puppet::Start() { Initiate(); }

int Puppet::MuscleIndex(const std::string& name) const {
    // The first match wins when two muscles share a name; -1 means none.
    for (size_t i = 0; i < muscles.size(); ++i)
        if (muscles[i].name == name) return static_cast<int>(i);
    return -1;
}

int Puppet::MuscleIndex(const Rigidbody& rb) const {
    for (size_t i = 0; i < muscles.size(); ++i)
        if (muscles[i].rigidbody == &rb) return static_cast<int>(i);
    return -1;
}

std::vector<PuppetBehaviour*> Puppet::behaviours() const {
    std::vector<PuppetBehaviour*> out;
    // References that no longer resolve are skipped, so the result can be shorter than
    // m_behaviours.
    for (auto& b : m_behaviours)
        if (b) out.push_back(b.get());
    return out;
}

void Puppet::AddBehaviour(PuppetBehaviour& b) {
    for (auto& r : m_behaviours)
        if (r.get() == &b) return;
    b.m_puppet = this;
    m_behaviours.emplace_back(&b);
    // Before the puppet has started, OnInitiate waits for the end of Initiate. Afterwards it runs
    // at once. The flag is set before the call so that adding the behaviour again from inside it
    // cannot start it twice.
    if (m_initiated && !b.m_initiated) {
        b.m_initiated = true;
        b.OnInitiate();
    }
}

// Runs once, from Start or from the first FixedUpdate, whichever comes first. The bones and bodies
// must stand in matching poses at that moment, because the offsets between them are measured here
// and kept.
void Puppet::Initiate() {
    if (m_initiated) return;
    m_initiated = true;
    Engine* engine = scene().engine();
    m_world = engine ? engine->GetSystem<PhysicsWorld>() : nullptr;

    // Drop muscles that cannot work rather than failing later.
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        if (!m.target || !m.rigidbody) {
            Log::Error("puppet on '{}': muscle {} '{}' has no {}; it is left out", gameObject().name, i, m.name,
                       m.target ? "rigid body" : "target bone");
            muscles.erase(muscles.begin() + static_cast<long>(i));
            // Parents are indices, so the erase shifts them. With muscle 2 removed, a child of 2
            // becomes a root and a child of 4 now points to 3.
            for (Muscle& o : muscles) o.parent = o.parent == static_cast<int>(i) ? -1 : o.parent > static_cast<int>(i) ? o.parent - 1 : o.parent;
            // The next muscle has moved into this slot, so it is visited again. At i = 0 the
            // unsigned value wraps and the loop's ++i brings it back to 0.
            --i;
        }
    }
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        if (m.parent >= static_cast<int>(i)) {
            Log::Error("puppet on '{}': muscle '{}' lists a parent after itself; it is treated as a root",
                       gameObject().name, m.name);
            m.parent = -1;
        }
        const Quaternion boneRot = m.target->rotation();
        const Quaternion bodyRot = m.rigidbody->transform().rotation();
        m.bodyRotationOffset = glm::inverse(boneRot) * bodyRot;
        // The offset is kept in the bone's rotated frame. A body 0.2 above an unrotated bone gives
        // (0, 0.2, 0); once the bone turns 90 degrees about z, the body's target lies at (-0.2, 0,
        // 0) from it.
        m.bodyOffset = glm::inverse(boneRot) * (m.rigidbody->transform().position() - m.target->position());
        if (m.joint) m.jointFrame = JointSpace::Frame(m.joint->axis(), m.joint->secondaryAxis());
        m.animatedLocalPosition = m.target->localPosition();
        m.animatedLocalRotation = m.target->localRotation();
    }
    // Muscles whose target bone hangs directly under another muscle's.
    m_targetParent.assign(muscles.size(), -1);
    // Only earlier muscles are searched, so ReadBonePoses has the parent's pose ready when it
    // reaches the child.
    for (size_t i = 0; i < muscles.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (muscles[j].target == muscles[i].target->parent()) m_targetParent[i] = static_cast<int>(j);
    // Every collider pair of different, unjoined bodies: internal collisions.
    std::vector<std::vector<Collider*>> cols(muscles.size());
    for (size_t i = 0; i < muscles.size(); ++i) muscles[i].rigidbody->gameObject().GetComponents(cols[i]);
    for (size_t i = 0; i < muscles.size(); ++i)
        for (size_t j = i + 1; j < muscles.size(); ++j) {
            // Parent and child pairs stay off the list, so switching internal collisions never
            // touches them.
            if (muscles[j].parent == static_cast<int>(i) || muscles[i].parent == static_cast<int>(j)) continue;
            for (Collider* a : cols[i])
                for (Collider* b : cols[j])
                    if (!a->isTrigger() && !b->isTrigger()) m_internalPairs.emplace_back(a, b);
        }
    ApplyInternalCollisions();

    // Start kinematic on the animation.
    m_awake = false;
    for (Muscle& m : muscles) m.rigidbody->SetIsKinematic(true);
    // The targets must be read before the bodies can be placed on them. This first read has no
    // earlier position to compare with, so the target velocities start at zero.
    ReadTargets(Time::fixedDeltaTime());
    FollowTargets(true);
    SetJointsEnabled(false);

    // The search runs only when no behaviour was added by hand, and leaves alone those that belong
    // to another puppet.
    if (m_behaviours.empty() && transform().parent())
        for (PuppetBehaviour* b : transform().parent()->gameObject().GetComponentsInChildren<PuppetBehaviour>(true))
            if (!b->puppet() || b->puppet() == this) AddBehaviour(*b);
    for (auto& r : m_behaviours)
        if (PuppetBehaviour* b = r.get(); b && !b->m_initiated) {
            b->m_initiated = true;
            b->OnInitiate();
        }
}

void Puppet::SetJointsEnabled(bool on) {
    for (Muscle& m : muscles)
        if (m.joint) m.joint->SetEnabled(on);
}

void Puppet::ApplyInternalCollisions() {
    // A setting made before Initiate finds no world yet. It is only stored, and takes effect when
    // Initiate calls this method.
    if (!m_world) return;
    for (auto& [a, b] : m_internalPairs) m_world->IgnoreCollision(*a, *b, !m_internalCollisions);
}

void Puppet::SetInternalCollisions(bool on) {
    if (on == m_internalCollisions) return;
    m_internalCollisions = on;
    ApplyInternalCollisions();
}

void Puppet::SetState(PuppetState s) {
    if (s == m_state) return;
    m_state = s;
    // Sleeping and freezing share this timer, so time gathered in one state must not count toward
    // the other.
    m_settle = 0.f;
    if (!m_initiated) return;
    if (s == PuppetState::Dead) {
        m_frozen = false;
        WakeUp();
    } else if (m_frozen) {
        m_frozen = false;
        WakeUp();
    }
}

void Puppet::SetMode(PuppetMode m) {
    if (m == m_mode) return;
    m_mode = m;
    if (!m_initiated) return;
    if (m == PuppetMode::Kinematic) {
        for (Muscle& mu : muscles) mu.rigidbody->SetIsKinematic(true);
        SetJointsEnabled(false);
        m_awake = false;
        m_frozen = false;
        // Ends any blend in progress. The bodies then jump to the targets of the last ReadTargets
        // call, as nothing is read again here.
        m_blend = 1.f;
        RestoreTargets();
        FollowTargets(true);
    } else if (m_state == PuppetState::Dead) {
        WakeUp();
    }
}

void Puppet::WakeUp() {
    if (!m_initiated || m_mode == PuppetMode::Kinematic || (m_awake && !m_frozen)) return;
    const bool wasFrozen = m_frozen;
    m_frozen = false;
    m_awake = true;
    m_settle = 0.f;
    // Drops a blend toward sleep that was still running, so that MapToTargets and FollowTargets do
    // not resume it later.
    m_blend = 1.f;
    // Joints of kinematic bodies would only burden the solver: they exist
    // while awake, and take the pose they are added in as their rest.
    SetJointsEnabled(true);
    // startRelative must match the pose in which the joints were just enabled, because Drive
    // expresses its targets as turns away from that pose.
    for (Muscle& m : muscles)
        if (m.parent >= 0)
            m.startRelative = glm::inverse(muscles[static_cast<size_t>(m.parent)].rigidbody->transform().rotation()) *
                              m.rigidbody->transform().rotation();
    for (Muscle& m : muscles) {
        m.rigidbody->SetIsKinematic(false);
        // Keep the momentum of the animation (a walking puppet stumbles on).
        m.rigidbody->SetVelocity(wasFrozen ? Vector3(0.f) : m.targetVelocity);
        m.rigidbody->SetAngularVelocity(Vector3(0.f));
        // No real spring is negative, so -1 makes the next Drive send fresh values to the joint.
        m.appliedSpring = -1.f;
    }
    onWake.Raise();
}

void Puppet::AddForce(int muscle, const Vector3& force, ForceMode forceMode) {
    // The index is checked before WakeUp, so a bad one does not wake the puppet.
    if (muscle < 0 || muscle >= static_cast<int>(muscles.size())) {
        Log::Error("puppet on '{}': AddForce on muscle {} of {}", gameObject().name, muscle, muscles.size());
        return;
    }
    WakeUp();
    muscles[static_cast<size_t>(muscle)].rigidbody->AddForce(force, forceMode);
}

Vector3 Puppet::MuscleVelocity(int muscle) const {
    if (muscle < 0 || muscle >= static_cast<int>(muscles.size())) return Vector3(0.f);
    const Muscle& m = muscles[static_cast<size_t>(muscle)];
    if (m_awake) return m.rigidbody->velocity();
    return m_frozen ? Vector3(0.f) : m.targetVelocity;
}

void Puppet::OnMuscleContact(float relativeSpeed, bool otherIsMovingBody, bool otherIsRagdoll) {
    if (!m_initiated || m_mode == PuppetMode::Kinematic || (m_awake && !m_frozen)) return;
    // With the default thresholds a loose body touching at 4 m/s wakes the puppet, while a part of
    // another ragdoll at the same speed does not, since it needs 6. Contacts with static or
    // kinematic objects are ignored.
    if (otherIsMovingBody && relativeSpeed >= (otherIsRagdoll ? wakeSpeedFromRagdolls : wakeSpeed)) WakeUp();
}

float Puppet::EffectiveMuscleWeight(const Muscle& m) const {
    // Only the puppet's own weight is clamped; the muscle's multiplier may go above 1. A dead
    // puppet at weight 1 with a multiplier of 0.5 gets 1 * 0.5 * 0.02 = 0.01.
    float w = Mathf::Clamp01(muscleWeight) * m.props.muscleWeight;
    if (m_state == PuppetState::Dead) w *= deadMuscleWeight;
    return w;
}

void Puppet::RestoreTargets() {
    // Without this guard a second call would overwrite newer animation with the pose saved at the
    // last mapping.
    if (!m_mapped) return;
    for (Muscle& m : muscles) {
        m.target->SetLocalPosition(m.animatedLocalPosition);
        m.target->SetLocalRotation(m.animatedLocalRotation);
    }
    m_mapped = false;
}

namespace {
bool Uniform(const Vector3& s) {
    // The tolerance grows with the scale: 0.00002 at scale 2. Signs count, so a mirrored scale
    // such as (1, -1, 1) is not uniform.
    const float tol = 1e-5f * std::fabs(s.x);
    return std::fabs(s.x - s.y) <= tol && std::fabs(s.x - s.z) <= tol;
}
}  // namespace

void Puppet::ReadBonePoses() {
    // World poses of the target bones, composed down the muscle chain from
    // their local poses: cheaper than each bone's world matrix after the
    // animation has touched them all. Shear (a non-uniform scale above a
    // rotation) takes the bone's own matrix.
    m_bonePos.resize(muscles.size());
    m_boneRot.resize(muscles.size());
    m_boneScale.resize(muscles.size());
    for (size_t i = 0; i < muscles.size(); ++i) {
        const Transform& t = *muscles[i].target;
        int up = i < m_targetParent.size() ? m_targetParent[i] : -1;
        if (up >= 0 && muscles[static_cast<size_t>(up)].target != t.parent()) up = -1;  // rig changed since
        Vector3 pp, ps;
        Quaternion pr;
        if (up >= 0) {
            pp = m_bonePos[static_cast<size_t>(up)];
            pr = m_boneRot[static_cast<size_t>(up)];
            ps = m_boneScale[static_cast<size_t>(up)];
        } else if (const Transform* parent = t.parent()) {
            pp = parent->position();
            pr = parent->rotation();
            ps = parent->lossyScale();
        } else {
            pp = Vector3(0.f);
            pr = Quaternion(1.f, 0.f, 0.f, 0.f);
            ps = Vector3(1.f);
        }
        const Vector3 scale = ps * t.localScale();
        m_boneRot[i] = pr * t.localRotation();
        m_boneScale[i] = scale;
        // With the parent at (0, 1, 0), unrotated and at scale 2, a local position of (0, 0.5, 0)
        // gives (0, 2, 0).
        m_bonePos[i] = Uniform(ps) ? pp + pr * (ps * t.localPosition()) : t.position();
    }
}

// Call it once per step and only after RestoreTargets. On mapped bones it would read the ragdoll's
// own pose as the target, and a second call in one step would find no movement and set the
// velocities to zero.
void Puppet::ReadTargets(float dt) {
    ReadBonePoses();
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        const Quaternion boneRot = m_boneRot[i];
        const Vector3 pos = m_bonePos[i] + boneRot * m.bodyOffset;
        // A target that moved 0.03 m in a step of 0.02 s has a speed of 1.5 m/s. A bone that is
        // teleported shows up as one step of very high speed.
        m.targetVelocity = m.hasTarget && dt > 0.f ? (pos - m.targetPosition) / dt : Vector3(0.f);
        m.targetPosition = pos;
        m.targetRotation = boneRot * m.bodyRotationOffset;
        m.hasTarget = true;
    }
}

void Puppet::FollowTargets(bool immediate) {
    // m_blend drops below 1 only in GoToSleep, which also fills the two start-pose arrays, so
    // indexing them below is valid while blending.
    const bool blending = m_blend < 1.f && !immediate;
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        Vector3 p = m.targetPosition;
        Quaternion q = m.targetRotation;
        if (blending) {
            p = glm::mix(m_blendFromPos[i], p, m_blend);
            q = glm::slerp(m_blendFromRot[i], q, m_blend);
        }
        if (immediate) {
            m.rigidbody->SetPosition(p);
            m.rigidbody->SetRotation(q);
        } else {
            m.rigidbody->MovePositionAndRotation(p, q);
        }
    }
}

void Puppet::Drive(float dt) {
    const bool alive = m_state == PuppetState::Alive;
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        // Muscles: the joint drive toward the animated rotation relative to the parent.
        if (m.joint && m.parent >= 0) {
            const Muscle& p = muscles[static_cast<size_t>(m.parent)];
            const float w = EffectiveMuscleWeight(m);
            // The lighter body sets the strength. At 300 per kilogram, bodies of 2 and 5 kg and
            // weight 0.5 give a spring of 300 * 2 * 0.5 = 300.
            const float mass = std::min(m.rigidbody->mass(), p.rigidbody->mass());
            const float spring = muscleSpring * mass * w;
            // A dead puppet keeps at least a fifth of the damping, so its nearly springless joints
            // still lose their swing.
            const float damper = muscleDamper * mass * (alive ? w : std::max(w, 0.2f));
            // Changes of about one percent or less are not sent to the joint: with 300 applied,
            // the spring must move by more than 3.
            if (std::fabs(spring - m.appliedSpring) > 0.01f * std::max(1.f, m.appliedSpring) ||
                std::fabs(damper - m.appliedDamper) > 0.01f * std::max(1.f, m.appliedDamper)) {
                JointDrive d;
                d.positionSpring = spring;
                d.positionDamper = damper;
                m.joint->SetSlerpDrive(d);
                m.appliedSpring = spring;
                m.appliedDamper = damper;
            }
            if (spring > 0.f) {
                // Measured against the parent's target, not its body, so a parent that lags behind
                // does not change the angle asked of this joint.
                const Quaternion local = glm::inverse(p.targetRotation) * m.targetRotation;
                m.joint->SetTargetRotation(JointSpace::LocalTarget(m.jointFrame, local, m.startRelative));
            }
        }
        // Pins: a velocity change toward the animated position.
        if (!alive) continue;
        const float w = Mathf::Clamp01(pinWeight) * m.props.pinWeight;
        if (w <= 0.f) continue;
        // The power makes middling weights soft: 0.5 to the power 4 corrects only 0.0625 of the
        // error per step.
        const float share = std::pow(w, pinPow);
        const Vector3 err = m.targetPosition - m.rigidbody->position();
        // This is the velocity change that would reach the target in one step. An error of 0.02 m
        // at a step of 0.02 s, with the target moving at 0.5 m/s and the body at rest, asks for
        // 1.5 m/s before share is applied.
        Vector3 dv = (err / dt + m.targetVelocity - m.rigidbody->velocity()) * share;
        // At the default falloff of 20, an error of 0.5 m divides the correction by 1 + 0.25 * 20
        // = 6, so a body knocked far away is not snatched back.
        if (pinDistanceFalloff > 0.f) dv /= 1.f + Vec3::SqrMagnitude(err) * pinDistanceFalloff;
        m.rigidbody->AddForce(dv, ForceMode::VelocityChange);
    }
}

void Puppet::CheckSleep(float dt) {
    if (!canSleep) return;
    if (m_state == PuppetState::Dead) {
        bool still = true;
        for (const Muscle& m : muscles)
            if (glm::length(m.rigidbody->velocity()) > deadSettleSpeed) {
                still = false;
                break;
            }
        // The stillness must be unbroken: one body above the limit in one step starts the count
        // again.
        m_settle = still ? m_settle + dt : 0.f;
        if (m_settle >= deadSettleDelay) Freeze();
        return;
    }
    // FixedUpdate wakes a sleeping puppet on these same thresholds, so falling asleep below them
    // would make it switch back and forth.
    if (pinWeight < sleepPinWeight || muscleWeight < sleepMuscleWeight) {
        m_settle = 0.f;
        return;
    }
    const float tol = sleepPositionTolerance * scale;
    bool close = true;
    for (const Muscle& m : muscles) {
        // Speed is compared with the target's, not with zero, so a puppet that walks in time with
        // its animation can sleep too.
        if (Vec3::SqrMagnitude(m.targetPosition - m.rigidbody->position()) > tol * tol ||
            glm::length(m.rigidbody->velocity() - m.targetVelocity) > sleepSpeedTolerance) {
            close = false;
            break;
        }
    }
    m_settle = close ? m_settle + dt : 0.f;
    if (m_settle >= sleepDelay) GoToSleep();
}

void Puppet::GoToSleep() {
    m_blendFromPos.resize(muscles.size());
    m_blendFromRot.resize(muscles.size());
    for (size_t i = 0; i < muscles.size(); ++i) {
        m_blendFromPos[i] = muscles[i].rigidbody->position();
        m_blendFromRot[i] = muscles[i].rigidbody->rotation();
        muscles[i].rigidbody->SetIsKinematic(true);
    }
    SetJointsEnabled(false);
    m_awake = false;
    m_settle = 0.f;
    // With no blend time the blend counts as finished, which also keeps FixedUpdate from dividing
    // by zero.
    m_blend = sleepBlendTime > 0.f ? 0.f : 1.f;
    onSleep.Raise();
}

void Puppet::Freeze() {
    for (Muscle& m : muscles) m.rigidbody->SetIsKinematic(true);
    SetJointsEnabled(false);
    // m_awake stays true. WakeUp and OnMuscleContact test both flags, so a frozen puppet can still
    // be woken.
    m_frozen = true;
    m_settle = 0.f;
    onSleep.Raise();
}

void Puppet::FixedUpdate() {
    if (!m_initiated) Initiate();
    if (muscles.empty()) return;
    const float dt = Time::fixedDeltaTime();
    RestoreTargets();
    // The index stays valid if a behaviour adds another from OnFixedStep and the vector grows; the
    // new one then runs in this same step.
    for (size_t i = 0; i < m_behaviours.size(); ++i)
        if (PuppetBehaviour* b = m_behaviours[i].get(); b && b->isActiveAndEnabled()) b->OnFixedStep(dt);
    // Read after the behaviours have run, so bones they moved are followed in this step.
    ReadTargets(dt);

    if (m_mode == PuppetMode::Kinematic) {
        FollowTargets(false);
        return;
    }
    if (!m_awake) {
        // Asked to go weak or let go: that needs the real ragdoll.
        if (m_state == PuppetState::Alive && (pinWeight < sleepPinWeight || muscleWeight < sleepMuscleWeight ||
                                              !canSleep)) {
            // Control falls through to Drive, so the woken ragdoll is already driven in this step.
            WakeUp();
        } else {
            // At a step of 0.02 s and a blend time of 0.15 s, each step adds about 0.13, so the
            // blend ends on the eighth.
            if (m_blend < 1.f) m_blend = std::min(1.f, m_blend + dt / sleepBlendTime);
            FollowTargets(false);
            return;
        }
    }
    if (m_frozen) return;  // dead, at rest, holding its pose
    Drive(dt);
    CheckSleep(dt);
}

// In a frame without a physics step the bones may still hold the mapped pose. Taking it off keeps
// MapToTargets from saving it as the animation.
void Puppet::LateUpdate() { RestoreTargets(); }

void Puppet::MapToTargets() {
    if (!m_initiated || m_mode == PuppetMode::Kinematic) return;
    // The blend toward sleep is still shown, otherwise the visible skeleton would jump to the
    // animation as soon as the bodies turn kinematic.
    const bool showsBodies = m_awake || m_frozen || m_blend < 1.f;
    if (!showsBodies || mappingWeight <= 0.f) return;
    // Muscles with no mapping weight are saved as well, because RestoreTargets writes all of them
    // back and would otherwise bring in an old pose.
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        m.animatedLocalPosition = m.target->localPosition();
        m.animatedLocalRotation = m.target->localRotation();
    }
    // Parents come before children, so a child's world pose is set after its parent's has moved
    // it; the other way round, the parent would drag the finished child along.
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        const float w = Mathf::Clamp01(mappingWeight) * m.props.mappingWeight;
        if (w <= 0.f) continue;
        const Quaternion bodyRot = m.rigidbody->transform().rotation();
        const Vector3 bodyPos = m.rigidbody->transform().position();
        const Quaternion boneRot = bodyRot * glm::inverse(m.bodyRotationOffset);
        const Quaternion rot = w >= 1.f ? boneRot : glm::slerp(m.target->rotation(), boneRot, w);
        // Other bones take only the rotation and keep their local position, so limbs do not
        // stretch when the joints let the bodies drift apart.
        if (i == 0 || m.props.mapPosition) {
            const Vector3 bonePos = bodyPos - boneRot * m.bodyOffset;
            m.target->SetPositionAndRotation(w >= 1.f ? bonePos : glm::mix(m.target->position(), bonePos, w), rot);
        } else {
            m.target->SetRotation(rot);
        }
    }
    m_mapped = true;
}
