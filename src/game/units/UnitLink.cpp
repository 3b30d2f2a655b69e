/*
 * Forwards each call to the view or controller that does the work, so callers need only the light
 * declarations of the header and not the combat headers included here. It keeps no state of its
 * own, and the pointers it hands out are borrowed.
 */
#include "game/units/UnitLink.h"

#include "game/combat/GameBehaviour.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/PlayerWeaponView.h"
#include "game/combat/RagdollCollider.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace UnitLink {

Transform* Root(const PlayerView& pv) { return pv.GetRootTransform(); }

// Falls back to the unit's own transform when no animator is set, so the result is never null.
Transform* Anim(const PlayerView& pv) {
    if (Animator* a = pv.anim.get()) return &a->transform();
    return &pv.transform();
}

PlayerView* Target(const PlayerView& pv) { return pv.engagedWithPlayer.get(); }
Transform* WallPoint(const PlayerView& pv) { return pv.engagedWallPoint ? &pv.engagedWallPoint->transform() : nullptr; }

Animator* AttackAnim(const PlayerView& pv) { return pv.attackAnim.get(); }

Quaternion LookAt(const Vector3& current, const Vector3& target) { return GameBehaviour::LookAt(current, target); }

// A unit with no weapon view counts as short range.
AttackTypes AttackTypeOf(const PlayerView& pv) {
    const PlayerWeaponView* w = pv.GetComponentInChildren<PlayerWeaponView>(true);
    return w ? w->attackType : AttackTypes::ShortRange;
}

void Fall(PlayerView& pv, const Vector3& direction, float force) { pv.Fall(direction, force); }
void ReduceLife(PlayerView& pv, const PlayerView& from, int value) { pv.ReduceLife(value, from); }
void ResetHitting(PlayerView& pv) { pv.ResetHitting(); }

// Looks only on the collider's own object, while WallOf also searches its parents.
PlayerView* OfPart(const Collider& part) {
    const RagdollCollider* r = part.GetComponent<RagdollCollider>();
    return r ? r->playerView.get() : nullptr;
}

WallView* WallOf(const Collider& c) { return c.GetComponentInParent<WallView>(); }

void WallReduceLife(WallView& wall, PlayerView& from, int value) { wall.ReduceLife(from, value); }

// With no controller or no player controller the answer is true, the same as for an empty army.
bool OnlyWallTroopsRemainning() {
    Controller* c = Controller::self();
    PlayerController* p = c ? c->playerController() : nullptr;
    return !p || p->OnlyWallTroopsRemainning();
}

// Without a player controller nobody counts as close.
PlayerView* CheckIfOpponentIsClose(const PlayerView& pv, float distance) {
    Controller* c = Controller::self();
    PlayerController* p = c ? c->playerController() : nullptr;
    return p ? p->CheckIfOpponentIsClose(pv, distance) : nullptr;
}

}  // namespace UnitLink
