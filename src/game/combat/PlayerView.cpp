/*
 * Runs a unit from battle start to death. ReadyForBattle restores the rig and hit points, Update
 * picks targets about once a second while the unit may attack, and FixedUpdate moves the body
 * after its navigation agent. The flag isNewSystem chooses between two rigs throughout: a puppet
 * body is moved through its animator's transform, a joint body by accelerations on its rigid
 * parts. Damage runs through ReduceLife into Dead, which sets isDead; targeting, movement and
 * strikes all stop on that flag until ResetAll clears it for the pool.
 */
#include "game/combat/PlayerView.h"

#include <cmath>
#include <limits>

#include "game/combat/ActiveRagdollView.h"
#include "game/combat/AnimHashs.h"
#include "game/combat/BattleController.h"
#include "game/combat/GameBehaviour.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/StandStability.h"
#include "game/combat/WallView.h"
#include "game/combat/WeaponView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/Wait.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"

namespace {
PlayerController* Players() {
    Controller* c = Controller::self();
    return c ? c->playerController() : nullptr;
}
BattleController* Battle() {
    Controller* c = Controller::self();
    return c ? c->battleController() : nullptr;
}
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A vector shorter than 0.00001 gives zero rather than a division that could yield NaN;
// FaceTowards relies on that exact zero to mean "no direction".
Vector3 Normalised(const Vector3& v) {
    const float l = glm::length(v);
    return l < 0.00001f ? Vector3(0.f) : v / l;
}
// A destination this close to the last one is not asked for again (a new
// request makes the crowd plan the path anew).
constexpr float kDestinationSlack = 0.35f;
// The agent waits for a body that has fallen this far behind.
constexpr float kAgentLeash = 2.5f;
// How far short of a destination a joint-rig body comes to a stop.
constexpr float kArrivalGap = 1.2f;
}  // namespace

Vector3 PlayerView::AgentPosition() const {
    if (NavMeshAgent* a = agent.get()) return a->transform().position();
    if (GameObject* o = agentObject.get()) return o->transform().position();
    return transform().position();
}

Vector3 PlayerView::AnimPosition() const {
    if (Animator* a = anim.get()) return a->transform().position();
    return transform().position();
}

Rigidbody* PlayerView::SpineBody() const {
    Brenmoor::ActiveRagdollView* r = activeRagdoll.get();
    return r && r->Spine ? r->Spine->rb.get() : nullptr;
}

Rigidbody* PlayerView::HipsBody() const {
    Brenmoor::ActiveRagdollView* r = activeRagdoll.get();
    return r && r->Hips ? r->Hips->rb.get() : nullptr;
}

// Falls back step by step, from the rig's own root to the animator and then to the unit itself, so
// the result is never null and RootPosition can use it unchecked.
Transform* PlayerView::GetRootTransform() const {
    if (isNewSystem) {
        if (Rigidbody* rb = SpineBody()) return &rb->transform();
    } else if (Puppet* p = puppetMaster.get()) {
        if (p->targetRoot) return p->targetRoot;
    }
    if (Animator* a = anim.get()) return &a->transform();
    return &transform();
}

Vector3 PlayerView::RootPosition() const { return GetRootTransform()->position(); }

void PlayerView::ForEachStrikePoint(const std::function<void(const Vector3& point, bool wall)>& strike) {
    if (isDead || !isToAttack) return;
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    if (self && pc && pc->OnlyWallTroopsRemainning()) {
        WallView* w = engagedWithWall.get();
        GameObject* p = engagedWallPoint.get();
        if (!w || w->isBroken || !p) return;
        const Vector3 at = p->transform().position();
        strike(Vector3(at.x, RootPosition().y, at.z), true);
    }
    PlayerView* t = engagedWithPlayer.get();
    if (!t || t->isDead) return;
    strike(t->RootPosition(), false);
}

// A reach of 2 becomes 0.6 against a wall point, while a reach of 0.4 stays 0.4 against either
// kind of target.
float PlayerView::StrikeDistance(float minDistanceToAttack, bool wall) {
    return wall ? std::min(minDistanceToAttack, kWallStrikeDistance) : minDistanceToAttack;
}

void PlayerView::Start() {
    if (GameObject* h = holder1.get()) holder1InitialPosition = h->transform().localPosition();
    if (GameObject* h = holder2.get()) holder2InitialPosition = h->transform().localPosition();
    if (NavMeshAgent* a = agent.get()) {
        a->SetObstacleAvoidanceType(ObstacleAvoidanceType::LowQualityObstacleAvoidance);
        // In the castle level a unit with speed 5 gets speed 6 and acceleration 6, so its agent
        // needs about a second to reach full pace. Elsewhere the acceleration is practically
        // unlimited and the agent's speed setting is left alone.
        if (GlobalData::isInPlayerCastleLevel) {
            a->SetSpeed(movementSpeed + 1.f);
            a->SetAcceleration(movementSpeed + 1.f);
        } else {
            a->SetAcceleration(std::numeric_limits<float>::max());
        }
    }
}

void PlayerView::OnEnable() {
    Listen(BattleController::OnBattleStart, [this] { ReadyForBattle(); });
    Listen(BattleController::OnBattleOver, [this] { OnBattleOver(); });
}

bool PlayerView::agentEnabled() const {
    NavMeshAgent* a = agent.get();
    return a && a->enabled();
}

void PlayerView::SetAgentEnabled(bool on) {
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(on);
}

void PlayerView::FaceTowards(const Vector3& target, bool tween) {
    const Vector3 from = RootPosition();
    // Height is dropped so that the body turns about the vertical only in the joint rig; a target
    // straight above or below gives no direction and the unit keeps its facing.
    const Vector3 dir = Normalised(Vector3(target.x - from.x, 0.f, target.z - from.z));
    if (dir == Vector3(0.f)) return;
    if (isNewSystem) {
        if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) r->UpdateRotation(dir);
        return;
    }
    Animator* an = anim.get();
    if (!an) return;
    const Quaternion look = GameBehaviour::LookAt(from, target);
    TweenSystem* tw = scene().engine() ? scene().engine()->GetSystem<TweenSystem>() : nullptr;
    if (tween && tw)
        tw->Rotate(an->transform(), Quat::ToEuler(look), 0.3f).SetLink(an->gameObject());
    else
        an->transform().SetRotation(look);
}

void PlayerView::BringAgentToBody() {
    GameObject* a = agentObject.get();
    if (!a) return;
    const Vector3 body = RootPosition();
    // Only x and z follow the body; the agent keeps its own height. A body position that isn't
    // finite is ignored, so it can't spread to the agent.
    if (Finite(body)) a->transform().SetPosition(Vector3(body.x, a->transform().position().y, body.z));
}

void PlayerView::UpdateDestination(const Vector3& position) {
    NavMeshAgent* a = agent.get();
    if (!a || !a->isActiveAndEnabled() || !Finite(position)) return;
    // MoveToAgentPosition can come here every physics step, so small target moves are dropped: 0.3
    // m from the current destination asks for nothing, 0.4 m does. The slack counts only while the
    // agent has a path; without one, a new request always goes out.
    if (a->hasPath() && glm::distance(a->destination(), position) < kDestinationSlack) return;
    a->SetDestination(position);
}

// --- Battle start -----------------------------------------------------------

void PlayerView::UpdateHP() {
    // A type outside 1 to kUnitTypeCount has no base in the settings, so the unit's present hp
    // serves as the base. With a base of 150 and a percentage of 20, the result is 150 + 30 = 180.
    if (static_cast<int>(unitType) >= 1 && static_cast<int>(unitType) <= kUnitTypeCount)
        hp = static_cast<float>(PlayerController::BaseHP(unitType, self));
    const int pct =
        self ? PlayerController::PercentageIncreasedPlayerHP() : PlayerController::PercentageIncreasedEnemyHP();
    hp = hp + hp * static_cast<float>(pct) / 100.f;
    // Written as a negated comparison so that NaN, which fails every comparison, is raised to 1 as
    // well.
    if (!(hp >= 1.f)) {
        // A base of 0 or a percentage of -100 or less would make a unit dead at Go.
        Log::Warn("{} {}: hit points {} from the settings (pct {}), raised to 1", self ? "player" : "enemy",
                  UnitTypeName(unitType), hp, pct);
        hp = 1.f;
    }
}

void PlayerView::ReadyForBattle() {
    if (isDead) return;
    // Puts the agent where the body stands before it is switched on below. Local positions are
    // copied, so the two must share a parent for this to line them up.
    if (GameObject* a = agentObject.get())
        if (Animator* an = anim.get()) a->transform().SetLocalPosition(an->transform().localPosition());
    if (isNewSystem) {
        if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) r->SetStatic(false);
    } else if (Puppet* p = puppetMaster.get()) {
        p->muscleWeight = 1.f;
        p->mappingWeight = 1.f;
        p->SetState(PuppetState::Alive);
        p->SetMode(PuppetMode::Active);
        p->pinWeight = normalPinWeight;
    }
    UpdateHP();
    // A full timer makes the first Update search for a target at once instead of a second into the
    // battle.
    dt = 1.f;
    isToMove = true;
    isToAttack = true;
    // The weapon starts in its ready pose; the swings' own events keep it from then on.
    weaponHoldingPosition = true;
    // A troop keeps its place on the wall: an agent there could walk it off its platform.
    SetAgentEnabled(!isWallTroop);
    m_progressTarget = nullptr;
}

// --- Every frame --------------------------------------------------------------

void PlayerView::Update() {
    if (!GlobalData::isInGamePlay || isDead) return;
    // Fell off the battlefield (or the physics lost the body).
    const Vector3 body = RootPosition();
    // NaN compares false with the height limit, so the finite test is needed to catch a lost body.
    if (body.y < kFallOffHeight || !Finite(body)) {
        Dead();
        return;
    }
    if (triggerDead) {
        triggerDead = false;
        Dead();
        return;
    }
    if (!isToAttack) return;
    // The search and progress calls run once the timer has reached 1 s, which spreads their cost
    // over frames. Their order matters: FindPlayer supplies the target that EngageWithClosePlayer
    // may replace, and NoteProgress then measures against the final choice.
    if (dt < 1.f) {
        dt += Time::deltaTime();
    } else {
        dt = 0.f;
        FindPlayer();
        EngageWithClosePlayer();
        FindWall();
        NoteProgress();
    }
    if (isHitting) {
        // Time limit on a swing: if nothing calls ResetHitting, the flag still drops after about a
        // second, so the unit can't stay marked as hitting.
        if (hittingDt < 1.f) {
            hittingDt += Time::deltaTime();
        } else {
            isHitting = false;
            hittingDt = 0.f;
        }
    }
}

void PlayerView::FindPlayer() {
    BattleController* bc = Battle();
    if (!bc) return;
    PlayerView* t = engagedWithPlayer.get();
    // A living target is kept, however far away it is; only EngageWithClosePlayer swaps it for
    // another.
    if (t && !t->isDead) return;
    engagedWithPlayer = bc->GetClosestOpponent(*this);
}

void PlayerView::EngageWithClosePlayer() {
    PlayerView* t = engagedWithPlayer.get();
    PlayerController* pc = Players();
    if (!t || t->isDead || !pc) return;
    // A target 12 m away is traded for an opponent found within 3 m. One 9 m away is kept even if
    // somebody stands closer, which stops units from changing targets in the thick of a fight.
    if (glm::distance(AnimPosition(), t->AnimPosition()) > 10.f)
        if (PlayerView* near = pc->CheckIfOpponentIsClose(*this, 3.f)) engagedWithPlayer = near;
}

void PlayerView::FindWall() {
    PlayerController* pc = Players();
    if (!self || !pc || !pc->OnlyWallTroopsRemainning()) return;
    WallView* w = engagedWithWall.get();
    if (!w || w->isBroken) SetEngageWall();
}

void PlayerView::SetEngageWall() {
    BattleController* bc = Battle();
    if (!bc) return;
    WallView* w = bc->GetClosestWall(*this);
    // The same wall keeps its chosen point; picking a random one again would send the unit
    // sideways along the wall.
    if (w == engagedWithWall.get() && w) return;
    engagedWithWall = w;
    if (!w) {
        engagedWallPoint.reset();
        return;
    }
    if (w->isBroken) return;
    Transform* p = w->GetRandomPointInTarget();
    if (p && &p->gameObject() != engagedWallPoint.get()) engagedWallPoint = &p->gameObject();
}

// A unit that closed 1 m on its target counts as something happening.
void PlayerView::NoteProgress() {
    const PlayerView* t = engagedWithPlayer.get();
    const GameObject* wp = engagedWallPoint.get();
    if (!t && !wp) return;
    const Vector3 goal = t ? t->AnimPosition() : wp->transform().position();
    const float d = glm::distance(AnimPosition(), goal);
    // The target's address serves only as an identity to compare with the last one. The stored
    // pointer is never dereferenced, which matters because it may stand for a wall point instead
    // of a unit.
    const void* key = t ? static_cast<const void*>(t) : static_cast<const void*>(wp);
    if (key != m_progressTarget) {
        m_progressTarget = static_cast<const PlayerView*>(key);
        m_progressDistance = d;
        return;
    }
    // Measured from the closest distance reported so far, not from the last check. Starting at 10
    // m, 9.2 m reports nothing; 8.9 m reports and becomes the new mark, so the next report needs
    // less than 7.9 m. Swaying back and forth therefore doesn't count as progress.
    if (d < m_progressDistance - 1.f) {
        m_progressDistance = d;
        if (BattleController* bc = Battle()) bc->ReportActivity();
    }
}

// --- Every physics step ---------------------------------------------------------

void PlayerView::FixedUpdate() {
    if (!GlobalData::isInGamePlay || isDead) return;
    MoveToAgentPosition();
}

void PlayerView::MoveToAgentPosition() {
    NavMeshAgent* a = agent.get();
    const bool walking = a && a->isActiveAndEnabled();
    const float step = Time::fixedDeltaTime();
    // The puppet rig is moved directly: x and z advance towards the walk target, while the height
    // is taken from it at once, so the body follows the ground the agent is on.
    if (!isNewSystem) {
        Animator* an = anim.get();
        if (!walking || !an) return;
        Transform& body = an->transform();
        const Vector3 from = body.position();
        const Vector3 to = WalkTarget(*a);
        Vector3 flat(to.x - from.x, 0.f, to.z - from.z);
        const float dist = glm::length(flat);
        const Vector3 dir = Normalised(flat);
        // Capping the move at the remaining distance prevents overshoot. At speed 5 and a step of
        // 0.02 s the body covers at most 0.1 m.
        const float move = std::min(dist, movementSpeed * step);
        body.SetPosition(Vector3(from.x, to.y, from.z) + dir * move);
        if (dist > 0.05f) {
            const Quaternion target = GameBehaviour::LookAt(Vector3(0.f), dir);
            // Turns by a fraction of the remaining angle, about 0.067 for a 0.02 s step, so the
            // turn eases out. The distance test above keeps a body that has nearly arrived from
            // twisting on tiny offsets.
            body.SetRotation(Quat::Slerp(body.rotation(), target, step / 0.3f));
        }
        a->SetIsStopped(dist > kAgentLeash);
        return;
    }
    Brenmoor::ActiveRagdollView* r = activeRagdoll.get();
    Rigidbody* spine = SpineBody();
    // A knocked-down body is left to the physics. A kinematic spine is accepted only while the rig
    // is resting, because RestWalk then does the moving instead of forces.
    if (!r || !spine || r->fall || (spine->isKinematic() && !r->isResting())) return;
    // A swing's body blow needs the physical body, and so do the last steps
    // to a wall point off the walkable surface (the stones stop it).
    const bool toWall = self && engagedWallPoint && Players() && Players()->OnlyWallTroopsRemainning();
    r->restBlocked = isHitting || toWall;
    Rigidbody* hips = HipsBody();
    Vector3 want(0.f), dir(0.f);
    float dist = 0.f;
    if (walking) {
        // Opponents follow their target's body; player units their wall point once only troops remain.
        if (!self) {
            if (PlayerView* t = engagedWithPlayer.get(); t && !t->isDead) UpdateDestination(t->RootPosition());
        } else if (PlayerController* pc = Players(); pc && pc->OnlyWallTroopsRemainning()) {
            if (GameObject* wp = engagedWallPoint.get()) UpdateDestination(wp->transform().position());
        }
        const Vector3 from = spine->position();
        // Read after the destination is updated, since WalkTarget compares the agent's place with
        // that destination.
        const Vector3 to = WalkTarget(*a);
        const Vector3 flat(to.x - from.x, 0.f, to.z - from.z);
        dist = glm::length(flat);
        dir = Normalised(flat);
        // Slow down on the way in, so the body stops short of what it walks to.
        // A wall point is walked right up to (the blow must reach the stones).
        const Vector3 goal = a->destination();
        const float left = glm::length(Vector3(goal.x - from.x, 0.f, goal.z - from.z)) - (toWall ? 0.2f : kArrivalGap);
        // The speed falls with the distance left, counted up to the stopping gap. At speed 5 with
        // the agent well ahead, 2 m left gives full speed, 1 m gives 2.5, and zero or less gives a
        // standstill through the clamp. Within 0.5 m of the walk target no speed is asked for at
        // all.
        if (dist >= 0.5f) want = dir * std::clamp(std::min(dist, left) / 0.4f, 0.f, movementSpeed);
        a->SetIsStopped(dist > kAgentLeash);
    }
    // The whole body is pulled towards walking speed (a standing unit towards
    // rest, so it stops where it swings): the same acceleration on every part,
    // measured at the hips, so the limbs keep their own swing.
    const Vector3 v = hips ? r->BodyVelocity() : spine->velocity();
    // Aims to close the speed gap in 0.15 s: from rest to 5 m/s asks for about 33 m/s², well below
    // the cap of 255. The cap only bites when a body is flung at high speed. Vertical speed is
    // left out, so gravity still works on the body.
    Vector3 accel = (want - Vector3(v.x, 0.f, v.z)) / 0.15f;
    const float maxAccel = movementSpeed + 250.f;
    if (glm::length(accel) > maxAccel) accel = Normalised(accel) * maxAccel;
    if (r->isResting())
        r->RestWalk(accel, walking ? a->transform().position().y : 0.f, walking);
    else
        for (Brenmoor::RagdollProperty& p : r->ragdollProperties)
            if (Rigidbody* rb = p.rb.get(); rb && !rb->isKinematic()) rb->AddForce(accel, ForceMode::Acceleration);
    if (Animator* an = anim.get()) {
        // The walk animation follows the body's real speed, so a unit that is blocked by others
        // stands rather than walking on the spot.
        const Vector3 hv = hips ? r->BodyVelocity() : Vector3(0.f);
        an->SetBool(AnimHashs::WalkHash, glm::length(Vector3(hv.x, 0.f, hv.z)) > 0.5f);
    }
    // Turns only while really walking somewhere; a unit that has arrived keeps its facing, which
    // FaceTowards can then set.
    if (dist > 0.05f && glm::length(want) > 0.3f) r->UpdateRotation(dir);
}

// Where the body walks: after its agent, except for the last steps to a wall
// point, which go off the walkable surface (it stops short of the stones, and
// a swing from there finds only air).
Vector3 PlayerView::WalkTarget(const NavMeshAgent& a) const {
    const Vector3 agentAt = a.transform().position();
    const GameObject* wp = engagedWallPoint.get();
    PlayerController* pc = Players();
    if (!self || !wp || !pc || !pc->OnlyWallTroopsRemainning()) return agentAt;
    // Only once the agent has come to the end of its path: short of that the
    // straight line may run into the wall's own corner.
    const Vector3 end = a.destination();
    // With a limit of 1 m, an agent 0.8 m from its destination hands over to the wall point and
    // one 1.5 m away still leads. The point keeps the agent's height, so the body isn't drawn up
    // or down towards it.
    if (glm::length(Vector3(end.x - agentAt.x, 0.f, end.z - agentAt.z)) > kWallApproach) return agentAt;
    const Vector3 point = wp->transform().position();
    return Vector3(point.x, agentAt.y, point.z);
}

// --- Damage, knock-downs, death -------------------------------------------------

void PlayerView::ReduceLife(int value) {
    // An hp that isn't finite can't be worn down, so such a unit takes no damage here; Dead still
    // kills it.
    if (isDead || !std::isfinite(hp)) return;
    hp -= static_cast<float>(value);
    if (value != 0)
        if (BattleController* bc = Battle()) bc->ReportActivity();
    if (hp <= 0.f) Dead();
}

void PlayerView::ReduceLife(int value, const PlayerView& by) {
    // Raised before hp changes, so listeners see the victim as it was before the blow, even when
    // the blow kills.
    if (!isDead) OnHurtBy.Raise(*this, by, value);
    ReduceLife(value);
}

void PlayerView::Fall(const Vector3& direction, float force) {
    // A direction or force that isn't finite cancels the whole knock-down, including the OnFall
    // message, before it can reach the physics.
    if (!Finite(direction) || !std::isfinite(force)) return;
    if (isNewSystem) {
        // The rig is woken first because FallWithForce does nothing on a kinematic spine. The
        // backward push comes before Knock, which adds the blow along the given direction.
        if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) r->WakeUp();
        FallWithForce(force);
        if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) r->Knock(direction, force);
    } else if (PlayerPuppetBehaviour* b = playerPuppetBehaviour.get()) {
        b->Fall(direction, force);
    }
    Fall();
}

void PlayerView::Fall() {
    isToMove = false;
    gameObject().SendMessage("OnFall");
}

void PlayerView::FallWithForce(float forceAmount) {
    Rigidbody* spine = SpineBody();
    if (!spine || spine->isKinematic()) return;
    // Backwards from where the spine faces, not from where the blow came, and with half the
    // strength that AttackWithForce gives the same amount.
    const Vector3 back = -(spine->rotation() * Vector3(0.f, 0.f, 1.f));
    spine->AddForce(back * (0.5f * forceAmount * Brenmoor::ActiveRagdollView::kForceToImpulse), ForceMode::Impulse);
}

void PlayerView::AttackWithForce(float forceAmount) {
    Rigidbody* spine = SpineBody();
    if (!spine || spine->isKinematic()) return;
    const Vector3 fwd = spine->rotation() * Vector3(0.f, 0.f, 1.f);
    spine->AddForce(fwd * (forceAmount * Brenmoor::ActiveRagdollView::kForceToImpulse), ForceMode::Impulse);
}

bool PlayerView::IsKnockedDown() const {
    if (isNewSystem) {
        const Brenmoor::ActiveRagdollView* r = activeRagdoll.get();
        return r && r->fall;
    }
    const PlayerPuppetBehaviour* b = playerPuppetBehaviour.get();
    // For the puppet rig both flags count, so a unit that has risen but still has hasGotUp set is
    // reported as down.
    return b && (b->hasFallen || b->hasGotUp);
}

void PlayerView::GetUp() {
    isToMove = true;
    gameObject().SendMessage("OnGetUp");
}

void PlayerView::FullRecovery() { gameObject().SendMessage("OnFullRecovery"); }
void PlayerView::ReadyToHit() { gameObject().SendMessage("OnReadyToHit"); }

void PlayerView::ResetHitting() {
    isHitting = false;
    hittingDt = 0.f;
}

void PlayerView::AttackAnimation() {
    if (Animator* a = anim.get()) a->SetTrigger(AnimHashs::AttackHash);
}

void PlayerView::RagdollKinematicStatus(bool status) {
    if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) r->SetStatic(status);
}

void PlayerView::Dead() {
    // Once: a wall that breaks under a troop killed earlier calls this again.
    if (isDead) return;
    // Set before anything else, so that a call coming back into Dead or ReduceLife from the steps
    // below returns at once.
    isDead = true;
    // A unit killed mid-swing lands no blow, nor does its dropped weapon or its body.
    ResetHitting();
    isToAttack = false;
    if (Animator* a = anim.get()) a->SetEnabled(false);
    if (Animator* a = attackAnim.get()) a->SetEnabled(false);
    SetAgentEnabled(false);
    if (!isNewSystem) {
        DropWeapons();
        if (Puppet* p = puppetMaster.get()) {
            // Limp where it falls: muscles weak, pins off, still pushed by what hits it.
            p->SetMode(PuppetMode::Active);
            p->SetState(PuppetState::Dead);
        }
    } else if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) {
        r->Dead();
        if (StandStability* s = r->GetComponent<StandStability>()) s->Release();
    }
    PlayerController* pc = Players();
    if (!pc) return;
    // The unit leaves the rosters before CheckBattleOver runs, and the OnPlayerDead event and
    // OnDead message come after both. Without a PlayerController none of this happens.
    pc->RemoveFromRosters(*this);
    if (BattleController* bc = Battle()) {
        bc->ReportActivity();
        bc->CheckBattleOver();
    }
    OnPlayerDead.Raise(this);
    gameObject().SendMessage("OnDead");
}

// A dead puppet-rig unit lets go of its weapons: each holder gets a body of
// its own (a living unit's weapons have none, so their volumes see every body).
void PlayerView::DropWeapons() {
    Animator* an = anim.get();
    for (GameObject* h : {holder1.get(), holder2.get()}) {
        // An empty holder carries no weapon, so it gets no body and stays where it is.
        if (!h || h->transform().children().empty()) continue;
        // The blow volumes go with the life: a dropped weapon is only its own shape.
        for (WeaponView* v : h->GetComponentsInChildren<WeaponView>(true)) v->gameObject().SetActive(false);
        if (an) h->transform().SetParent(&an->transform(), true);
        for (Collider* c : h->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(false);
        Rigidbody* rb = h->GetComponent<Rigidbody>();
        if (!rb) rb = &h->AddComponent<Rigidbody>();
        rb->SetMass(2.f);
        rb->SetIsKinematic(false);
    }
}

// --- Battle over, pool ------------------------------------------------------------

void PlayerView::OnBattleOver() {
    // These two flags are set on dead units too; everything after the check is for survivors,
    // whose rig is frozen: the puppet by its kinematic mode, the joint rig by FreezAllRotation.
    isToAttack = false;
    isToMove = true;
    if (isDead) return;
    if (!isNewSystem)
        if (Puppet* p = puppetMaster.get()) p->SetMode(PuppetMode::Kinematic);
    SetAgentEnabled(false);
    if (Animator* a = anim.get()) a->SetBool(AnimHashs::WalkHash, false);
    FreezAllRotation();
}

void PlayerView::FreezAllRotation() {
    if (isNewSystem)
        if (Brenmoor::ActiveRagdollView* r = activeRagdoll.get()) r->SetStatic(true);
}

void PlayerView::OnSpawn() {
    ++poolLife;
    ResetAll();
    if (GlobalData::isInGamePlay) {
        // The coroutine holds a Ref instead of this, because the unit may be gone by the time the
        // wait ends; it is looked up again before use. A unit spawned outside the battle is frozen
        // until OnBattleStart reaches it.
        Ref<PlayerView> me(this);
        StartCoroutine([](Ref<PlayerView> me) -> Coroutine {
            co_await Wait::one;
            if (PlayerView* p = me.get()) p->ReadyForBattle();
        }(me));
    } else {
        FreezAllRotation();
    }
}

void PlayerView::OnDespawn() { ResetAll(); }

// Runs both when a unit is handed out and when it is taken back, so no target, swing or death flag
// passes into the next life. Hit points and the agent are not touched; ReadyForBattle sets those,
// and also restores the mapping and pin weights zeroed here.
void PlayerView::ResetAll() {
    if (Puppet* p = puppetMaster.get()) {
        p->SetState(PuppetState::Alive);
        p->mappingWeight = 0.f;
        p->pinWeight = 0.f;
        p->SetMode(PuppetMode::Kinematic);
        p->muscleWeight = 1.f;
    }
    dt = 0.f;
    isToMove = false;
    isDead = false;
    isToAttack = false;
    ResetHitting();
    engagedWithPlayer.reset();
    engagedWithWall.reset();
    engagedWallPoint.reset();
    if (Animator* a = anim.get()) {
        a->transform().SetLocalPosition(Vector3(0.f));
        a->transform().SetLocalRotation(Quat::identity);
    }
}

void PlayerView::SetBodyMaterial(const std::shared_ptr<Material>& material) {
    // A null material leaves the renderers with what they have instead of blanking them.
    if (!material) return;
    if (MeshRenderer* r = skinnedMeshRenderer.get()) r->SetSharedMaterial(material);
    for (auto& ref : bodyRenderers)
        if (MeshRenderer* r = ref.get()) r->SetSharedMaterial(material);
}

void PlayerView::SetOtherMaterial(const std::shared_ptr<Material>& material) {
    if (!material) return;
    for (auto& ref : otherRenderers)
        if (MeshRenderer* r = ref.get()) r->SetSharedMaterial(material);
}
