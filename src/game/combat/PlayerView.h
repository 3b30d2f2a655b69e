#pragma once
#include <memory>
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MeshRenderer;
class Material;

// The component at the root of every unit of both armies. This holds the
// state the unit templates and the level layout set; target search, movement,
// damage and death are added by the combat code.
class PlayerView : public Component {
public:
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

    // Weapon holders (either may be missing).
    Ref<GameObject> holder1, holder2;
    // The body's main renderer, which takes the side's shared material, and
    // the rest of the body that goes with it.
    Ref<MeshRenderer> skinnedMeshRenderer;
    std::vector<Ref<MeshRenderer>> bodyRenderers;
    // Further renderers (props) and their per-side materials.
    std::vector<Ref<MeshRenderer>> otherRenderers;
    std::shared_ptr<Material> otherSelfMaterial, otherOpponentMaterial;

    // The skinned mesh and the rest of the body take `material`.
    void SetBodyMaterial(const std::shared_ptr<Material>& material);
    // Every other renderer takes `material`.
    void SetOtherMaterial(const std::shared_ptr<Material>& material);
};
