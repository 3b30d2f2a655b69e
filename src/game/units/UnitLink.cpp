#include "game/units/UnitLink.h"

#include <cmath>

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/scene/UnitRig.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace UnitLink {

Transform* Root(const PlayerView& pv) {
    const UnitRig* rig = pv.GetComponent<UnitRig>();
    if (!rig) return &pv.transform();
    if (rig->jointRig && rig->spine) return &rig->spine->transform();
    if (rig->animatorObject) return &rig->animatorObject->transform();
    return &pv.transform();
}

Transform* Anim(const PlayerView& pv) {
    if (Animator* a = pv.anim.get()) return &a->transform();
    const UnitRig* rig = pv.GetComponent<UnitRig>();
    if (rig && rig->animatorObject) return &rig->animatorObject->transform();
    return &pv.transform();
}

PlayerView* Target(const PlayerView& pv) { return pv.engagedWithPlayer.get(); }
Transform* WallPoint(const PlayerView& pv) { return pv.engagedWallPoint ? &pv.engagedWallPoint->transform() : nullptr; }

Animator* AttackAnim(const PlayerView& pv) {
    if (Animator* a = pv.attackAnim.get()) return a;
    const UnitRig* rig = pv.GetComponent<UnitRig>();
    return rig ? rig->attackAnimator.get() : nullptr;
}

Quaternion LookAt(const Vector3& current, const Vector3& target) {
    return Quat::Euler({0.f, glm::degrees(std::atan2(target.x - current.x, target.z - current.z)), 0.f});
}

AttackTypes AttackTypeOf(const PlayerView& pv) {
    const UnitRig* rig = pv.GetComponent<UnitRig>();
    return rig ? rig->def.attacker.attackType : AttackTypes::ShortRange;
}

void Fall(PlayerView& pv, const Vector3& direction, float force) {
    pv.isToMove = false;
    const UnitRig* rig = pv.GetComponent<UnitRig>();
    if (!rig || !rig->puppet) return;
    if (!rig->bones.empty())
        if (Rigidbody* rb = rig->bones.front().body.get()) rb->AddForce(direction * force, ForceMode::Impulse);
}

void ReduceLife(PlayerView& pv, int value) {
    if (pv.isDead) return;
    pv.hp -= static_cast<float>(value);
    if (pv.hp <= 0.f) pv.isDead = true;
}

void ResetHitting(PlayerView& pv) { pv.isHitting = false; }

PlayerView* OfPart(const Collider& part) { return part.GetComponentInParent<PlayerView>(); }

WallView* WallOf(const Collider& c) { return c.GetComponentInParent<WallView>(); }

void WallReduceLife(WallView& wall, PlayerView& from, int value) {
    if (!GlobalData::isInGamePlay || from.self == wall.self || wall.isBroken) return;
    wall.hp -= static_cast<float>(value);
    if (wall.hp <= 0.f) wall.isBroken = true;
}

bool OnlyWallTroopsRemainning() {
    Controller* c = Controller::self();
    PlayerController* p = c ? c->playerController() : nullptr;
    return !p || p->OnlyWallTroopsRemainning();
}

PlayerView* CheckIfOpponentIsClose(const PlayerView& pv, float distance) {
    Controller* c = Controller::self();
    PlayerController* p = c ? c->playerController() : nullptr;
    return p ? p->CheckIfOpponentIsClose(pv, distance) : nullptr;
}

}  // namespace UnitLink
