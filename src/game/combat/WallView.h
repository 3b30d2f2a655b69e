#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelNode;
class PlayerView;
class Transform;

// The component at the root of every wall piece: its side, hit points and
// the parts the template gives it. Damage and breaking are added by the
// combat code.
class WallView : public Component {
public:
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

    void Awake() override;
    // Intact pieces and target points on, broken pieces off (or the reverse).
    void WallStatus(bool status);
    // An opponent wall without a troop hides its platform's mesh; the
    // platform stays solid.
    void DisableGroundForEmptyWall();
    // One target point, uniformly at random; null without any.
    Transform* GetRandomPointInTarget() const;
};
