#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Material;
class PlayerView;
class WallView;

// The four rosters every combat step reads, and the shared side materials.
// Spawning and the target queries are added by the drawing and combat code.
class PlayerController : public Component {
public:
    std::vector<Ref<PlayerView>> selfPlayers;
    std::vector<Ref<PlayerView>> opponentPlayerViews;
    std::vector<Ref<WallView>> selfWalls;
    std::vector<Ref<WallView>> opponentWalls;
    std::shared_ptr<Material> selfPlayerMaterial;
    std::shared_ptr<Material> opponentPlayerMaterial;

    void Awake() override;
};
