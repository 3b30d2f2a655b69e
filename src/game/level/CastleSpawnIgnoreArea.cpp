/*
 * Turns the area's collider on when the castle's spawn is announced and off again at battle start,
 * and computes where a touch on the area is moved to.
 */
#include "game/level/CastleSpawnIgnoreArea.h"

#include "game/combat/BattleController.h"
#include "game/level/CastleController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void CastleSpawnIgnoreArea::Awake() {
    if (!m_Collider) m_Collider = Ref<Collider>(GetComponent<Collider>());
    SetColliderEnabled(false);
}

void CastleSpawnIgnoreArea::OnEnable() {
    Listen(CastleController::OnCastleSpawn, [this] { SetColliderEnabled(true); });
    // In the battle it would only be in the units' way.
    Listen(BattleController::OnBattleStart, [this] { SetColliderEnabled(false); });
}

void CastleSpawnIgnoreArea::SetColliderEnabled(bool on) {
    if (Collider* c = m_Collider.get()) c->SetEnabled(on);
}

// Without a transfer point the area's own position is used. With direction X, a touch at (2, 4,
// -30) and a point at (3, 1.5, -25) give (5, 1.5, -30); with None the touch keeps its x and z and
// takes the point's height.
Vector3 CastleSpawnIgnoreArea::GetTransferedSpawnPoint(const Vector3& originalPos) const {
    const GameObject* point = spawnTransferPoint.get();
    const Vector3 t = point ? point->transform().position() : transform().position();
    return {originalPos.x + (direction == SpawnTransferDirection::X ? t.x : 0.f), t.y,
            originalPos.z + (direction == SpawnTransferDirection::Z ? t.z : 0.f)};
}
