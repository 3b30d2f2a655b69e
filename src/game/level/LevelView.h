#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelNode;
class PlayerView;
class WallNode;
class WallView;

// On the root of a level template: before the level's first frame it turns
// the wall and unit markers into walls and opponent units from the loaded
// templates, hands them to the army rosters, counts the opponent army and
// removes the markers.
class LevelView : public Component {
public:
    std::vector<LevelNode*> levelNodes;
    std::vector<WallNode*> wallNodes;
    std::vector<Ref<PlayerView>> playerViews;
    std::vector<Ref<WallView>> wallViews;
    int opponentSize = 0;
    int extraSize = 0;
    bool IsSpecialLevel = false;
    // The level's content file, for log lines.
    std::string source;

    void Start() override;

    void LoadLevelElements();
    int GetOpponentSize() const { return opponentSize; }
    // Gathers both marker arrays and computes every marker's spawn position.
    void SetReferences();

private:
    void SpawnWalls();
    void SpawnUnits();
    void HandOverWalls();
    void HandOverUnits();
    void RebuildWalkableSurface();
    // Logs every ground unit and wall target point the player's side cannot walk to.
    void WarnUnreachable();
    void CleanUp();
};
