#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class LevelNode;
class PlayerView;
class Transform;

// The component at the root of every wall piece: its side, hit points and
// the parts the template gives it. Player units strike opponent walls once
// only wall troops remain; at 0 hit points the wall breaks, its troop falls
// and dies 1.5 s later, and the debris goes 3.5 s after the break.
//
// Entry point for weapons and projectiles: ReduceLife(attacker, value).
class WallView : public Component {
public:
    static constexpr float kTroopDeathDelay = 1.5f;
    static constexpr float kDebrisDelay = 3.5f;

    bool self = false;
    bool isBroken = false;
    float hp = 100.f;
    std::vector<Ref<PlayerView>> playerViews;
    std::vector<Ref<LevelNode>> levelNodes;
    std::vector<Ref<GameObject>> targetTransforms;
    std::vector<Ref<GameObject>> wallTransforms;
    std::vector<Ref<GameObject>> brokenWallTransforms;
    Ref<GameObject> ground;
    bool hasExplosion = false;

    // Raised when a wall breaks (effects listen).
    static inline Event<WallView*> OnWallBroken;

    void Awake() override;
    void OnEnable() override;
    // Intact pieces and target points on, broken pieces off (or the reverse).
    void WallStatus(bool status);
    // An opponent wall without a troop hides its platform's mesh; the
    // platform stays solid.
    void DisableGroundForEmptyWall();
    // One target point, uniformly at random; null without any.
    Transform* GetRandomPointInTarget() const;
    // Damage from a unit of the other side, during the battle, while standing.
    void ReduceLife(const PlayerView& pv, int value);
    void BreakWall();

private:
    void OnBattaleStart();
    void DisableMovement();
};
