#pragma once
#include <memory>
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/pool/IPoolable.h"

class Animator;
class MeshRenderer;
class Material;
class NavMeshAgent;
class WallView;

// The component at the root of every unit of both armies. This holds the
// state the unit templates and the level layout set; target search, movement,
// damage and death are added by the combat code.
class PlayerView : public Component, public IPoolable {
public:
    // Lives handed out by a pool so far: a pooled unit's next life is another unit.
    int poolLife = 0;
    void OnSpawn() override { ++poolLife; }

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

    // Weapon holders (either may be missing).
    Ref<GameObject> holder1, holder2;
    // The body's main renderer, which takes the side's shared material, and
    // the rest of the body that goes with it.
    Ref<MeshRenderer> skinnedMeshRenderer;
    std::vector<Ref<MeshRenderer>> bodyRenderers;
    // Further renderers (props) and their per-side materials.
    std::vector<Ref<MeshRenderer>> otherRenderers;
    std::shared_ptr<Material> otherSelfMaterial, otherOpponentMaterial;

    // Where the agent is (the unit's own position without one).
    Vector3 AgentPosition() const;
    // Where the animator's object is (the unit's own position without one).
    Vector3 AnimPosition() const;

    // The skinned mesh and the rest of the body take `material`.
    void SetBodyMaterial(const std::shared_ptr<Material>& material);
    // Every other renderer takes `material`.
    void SetOtherMaterial(const std::shared_ptr<Material>& material);
};
