#pragma once
#include <string>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// Marks where one wall piece stands in a level, with the type of the unit on
// top of it. Its transform gives the rotation and the local scale.
class WallNode : public Component {
public:
    WallType m_WallType = WallType::Wall;
    UnitType m_WallUnitType = UnitType::None;
    Vector3 m_SpawnPosition{0.f};
    std::string source;

    // World x and z of the marker, y = 0.
    Vector3 GetSpawnPosition();
    Quaternion GetSpawnRotation() const;
    Vector3 GetScale() const;
    int GetUnitIndex() const { return static_cast<int>(m_WallType) - 1; }
    UnitType GetWallUnitType() const { return m_WallUnitType; }
};
