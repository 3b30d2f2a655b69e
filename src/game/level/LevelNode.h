#pragma once
#include <string>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// Marks where one opponent unit stands in a level, or the troop's place on
// a wall template. Removed once the level is laid out.
class LevelNode : public Component {
public:
    UnitType m_UnitType = UnitType::None;
    // Sits inside a wall template (its parent carries a WallView).
    bool isInWallNode = false;
    Vector3 m_SpawnPosition{0.f};
    // Where the marker was authored ("levels/level_03.json /units/2"), for log lines.
    std::string source;

    // World x and z; world y on a wall, else 0.
    Vector3 GetSpawnPosition();
    int GetUnitIndex() const { return static_cast<int>(m_UnitType) - 1; }
    void SetUnitType(UnitType unitType) { m_UnitType = unitType; }
    // A marker whose unit template is missing: an empty wall hides its
    // platform, anything else is an authoring error.
    void EmptyWallOrError();
};
