#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/pool/IPoolable.h"

class Animator;
class MeshRenderer;
class Material;
class NavMeshAgent;
class Puppet;
class Rigidbody;
class WallView;
class PlayerPuppetBehaviour;
class PlayerAnimEvent;
namespace Brenmoor {
class ActiveRagdollView;
}

// The component at the root of every unit of both armies: side, type, hit
// points and state flags, the once-a-second target search, the body chasing
// its navigation agent every physics step, damage, knock-downs and death.
// Attacking is done by further components on the same object, which read
// and write these fields.
//
// Entry points for weapons and projectiles:
//   ReduceLife(value)       hurts the unit (nothing once dead); kills it at 0
//   Fall(direction, force)  knocks it down with an impulse
//   Dead()                  kills it (again is harmless)
class PlayerView : public Component, public IPoolable {
public:
    // Lives handed out by a pool so far: a pooled unit's next life is another unit.
    int poolLife = 0;

    // From the unit template.
    bool isNewSystem = false;
    UnitType unitType = UnitType::None;
    // Side: true for the player's units, false (template default) for the opponent's.
    bool self = false;
    bool isDead = false;
    bool isToAttack = false;
    bool isHitting = false;
    bool weaponHoldingPosition = false;
    bool triggerDead = false;
    bool isToMove = false;
    // An opponent placed on a wall by the level layout.
    bool isWallTroop = false;
    float hp = 100.f;
    float movementSpeed = 5.f;
    int damagePower = 90;
    // Target search timer and swing timer.
    float dt = 0.f;
    float hittingDt = 0.f;
    float currentAttackInterval = 1.f;
    float normalPinWeight = 0.5f;

    // The navigation agent the body follows, the body's animator (its object
    // stands for the unit in proximity queries) and the swings' animator.
    Ref<NavMeshAgent> agent;
    Ref<GameObject> agentObject;
    Ref<Animator> anim;
    Ref<Animator> attackAnim;
    // The opponent this unit fights; the wall it attacks and the point it strikes.
    Ref<PlayerView> engagedWithPlayer;
    Ref<WallView> engagedWithWall;
    Ref<GameObject> engagedWallPoint;

    // Puppet rig: the puppet and the unit's behaviour in it.
    Ref<Puppet> puppetMaster;
    Ref<PlayerPuppetBehaviour> playerPuppetBehaviour;
    // Joint rig.
    Ref<Brenmoor::ActiveRagdollView> activeRagdoll;
    Ref<PlayerAnimEvent> playerAnimEvent;

    // Weapon holders (either may be missing) and where they sit when the unit starts.
    Ref<GameObject> holder1, holder2;
    Vector3 holder1InitialPosition{0.f}, holder2InitialPosition{0.f};
    // The body's main renderer, which takes the side's shared material, and
    // the rest of the body that goes with it.
    Ref<MeshRenderer> skinnedMeshRenderer;
    std::vector<Ref<MeshRenderer>> bodyRenderers;
    // Further renderers (props) and their per-side materials.
    std::vector<Ref<MeshRenderer>> otherRenderers;
    std::shared_ptr<Material> otherSelfMaterial, otherOpponentMaterial;

    // Raised at every first death, with the unit.
    static inline Event<PlayerView*> OnPlayerDead;

    // Below this height a unit has fallen off the battlefield and dies.
    static constexpr float kFallOffHeight = -2.1f;

    // Where the agent is (the unit's own position without one).
    Vector3 AgentPosition() const;
    // Where the animator's object is (the unit's own position without one).
    Vector3 AnimPosition() const;

    // Knocked down and not yet up (either rig).
    bool IsKnockedDown() const;

    // Damage: nothing once dead; at 0 or below the unit dies.
    void ReduceLife(int value);
    // The same, dealt by a unit: raises OnHurtBy first (a living victim only).
    void ReduceLife(int value, const PlayerView& by);
    // Every blow a unit deals to a living unit (victim, attacker, damage): what tests and tools watch.
    static inline Event<const PlayerView&, const PlayerView&, int> OnHurtBy;
    void Dead();
    // Knocks the unit down with an impulse along direction.
    void Fall(const Vector3& direction, float force);
    void Fall();
    void FallWithForce(float forceAmount);
    void GetUp();
    void FullRecovery();
    void ReadyToHit();
    void ResetHitting();
    // The agent's destination, when the agent is enabled.
    void UpdateDestination(const Vector3& position);
    // The transform that stands for the body: the spine's body (joint rig) or the puppet's target root.
    Transform* GetRootTransform() const;
    Vector3 RootPosition() const;
    // The points a melee attacker strikes at this frame, unless dead or not
    // attacking: the engaged wall point once only wall troops remain (a
    // player's unit; a broken or missing wall means no strike at all), then
    // the engaged living opponent's body. A wall point is given at the body's
    // own height, so the distance to it is measured along the ground.
    void ForEachStrikePoint(const std::function<void(const Vector3& point, bool wall)>& strike);
    // How close a melee attacker must be to swing: its own distance for a body,
    // at most kWallStrikeDistance for a wall point. The points stand a little
    // off the stones, and a swing from farther away finds only air.
    static float StrikeDistance(float minDistanceToAttack, bool wall);
    static constexpr float kWallStrikeDistance = 0.6f;
    // An agent this close to the end of its path to a wall point lets the body
    // walk straight at the point, off the walkable surface.
    static constexpr float kWallApproach = 1.f;
    void AttackAnimation();
    void AttackWithForce(float forceAmount);
    void RagdollKinematicStatus(bool status);
    // Turns the body to face target: puppet rig over 0.3 s (tween) or at once; joint rig by its hips joint.
    void FaceTowards(const Vector3& target, bool tween);
    // Moves the agent under the body (it may have walked ahead during a swing or a fall).
    void BringAgentToBody();
    // Switches the agent on or off (the object keeps its place).
    void SetAgentEnabled(bool on);
    bool agentEnabled() const;

    // Battle start (and one second after a spawn during the battle).
    void ReadyForBattle();
    // Hit points from the store: base + base * pct / 100, at least 1.
    void UpdateHP();
    void FreezAllRotation();
    // Object pool: handed out (a new life) and taken back.
    void OnSpawn() override;
    void OnDespawn() override;
    void ResetAll();

    // The skinned mesh and the rest of the body take `material`.
    void SetBodyMaterial(const std::shared_ptr<Material>& material);
    // Every other renderer takes `material`.
    void SetOtherMaterial(const std::shared_ptr<Material>& material);

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void OnBattleOver();
    void FindPlayer();
    void EngageWithClosePlayer();
    void FindWall();
    void SetEngageWall();
    void MoveToAgentPosition();
    Vector3 WalkTarget(const NavMeshAgent& a) const;
    void DropWeapons();
    void NoteProgress();
    Rigidbody* SpineBody() const;
    Rigidbody* HipsBody() const;

    bool m_deathReported = false;
    // The stalemate rule's progress: the closest this unit came to its current target.
    const PlayerView* m_progressTarget = nullptr;
    float m_progressDistance = 0.f;
};
