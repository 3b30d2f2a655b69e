/*
 * Computes where a marker's unit stands, and deals with a marker for which no unit could be
 * spawned.
 */
#include "game/level/LevelNode.h"

#include "game/combat/WallView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

Vector3 LevelNode::GetSpawnPosition() {
    Vector3 p = transform().position();
    // A ground marker at (4, 0.7, 12) gives (4, 0, 12), while one on a wall keeps its 0.7.
    m_SpawnPosition = Vector3(p.x, isInWallNode ? p.y : 0.f, p.z);
    return m_SpawnPosition;
}

// A wall without a unit is a normal case, logged as information before returning, so the error
// lines below concern ground markers alone.
void LevelNode::EmptyWallOrError() {
    if (isInWallNode) {
        WallView* wall = GetComponentInParent<WallView>();
        const std::string wallName = wall ? wall->gameObject().name : "?";
        Log::Info("EMPTY WALL: {}", wallName);
        if (wall) wall->DisableGroundForEmptyWall();
        return;
    }
    const std::string where = source.empty() ? gameObject().name : source;
    if (m_UnitType == UnitType::None)
        Log::Error("ERROR! {}: a marker of type None; nothing spawned here", where);
    else
        Log::Error("ERROR! {}: no unit template for type {} (index {}); nothing spawned here", where,
                   UnitTypeName(m_UnitType), GetUnitIndex());
}
