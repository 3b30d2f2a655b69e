/*
 * Reads a wall's placement from its marker's transform, dropping the height: (4, 1.2, 9) gives (4,
 * 0, 9).
 */
#include "game/level/WallNode.h"

#include "platform/core/GameObject.h"

Vector3 WallNode::GetSpawnPosition() {
    Vector3 p = transform().position();
    m_SpawnPosition = Vector3(p.x, 0.f, p.z);
    return m_SpawnPosition;
}

Quaternion WallNode::GetSpawnRotation() const { return transform().rotation(); }

Vector3 WallNode::GetScale() const { return transform().localScale(); }
