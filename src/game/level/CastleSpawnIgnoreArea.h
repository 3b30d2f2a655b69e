#pragma once
#include "game/scene/ContentDefs.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Collider;

// A part of the player's castle that cannot hold units (a wall top, a roof):
// a touch on it during the drawing stage is moved to a place nearby. Its
// collider catches the drawing ray only from the castle's spawn until the
// battle starts.
class CastleSpawnIgnoreArea : public Component {
public:
    SpawnTransferDirection direction = SpawnTransferDirection::None;
    Ref<GameObject> spawnTransferPoint;
    Ref<Collider> m_Collider;

    void Awake() override;
    void OnEnable() override;

    // The moved touch: the transfer point's height, and its world coordinate
    // along direction added to the touch's.
    Vector3 GetTransferedSpawnPoint(const Vector3& originalPos) const;

private:
    void SetColliderEnabled(bool on);
};
