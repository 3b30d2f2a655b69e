/*
 * Turns a boar rider's contacts and strike impact into animation, knockback and damage.
 * OnTriggerEnter starts the boar's hit pose on touching an enemy or a wall, and HitNow deals the
 * damage to what is in range at the impact. isHitForceNow links the two: it must be set for an
 * enemy contact to start the strike, and HitNow clears it once something was hit.
 */
#include "game/units/BoarRiderView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/RagdollCollider.h"
#include "game/combat/ShieldView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "game/flow/Layers.h"
#include "game/units/PlayerBoarRiderView.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenSystem.h"

void BoarRiderView::HitNow() {
    PlayerView* rider = playerView.get();
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    if (!rider || !pc) return;
    const Vector3 at = rider->AnimPosition();
    if (rider->self && pc->OnlyWallTroopsRemainning()) {
        GameObject* point = rider->engagedWallPoint.get();
        // Range is tested once, against the engaged wall point; after that every unbroken wall
        // takes the damage, however far away it stands.
        if (!point || glm::length(point->transform().position() - at) > kStrikeRange) return;
        const auto walls = pc->opponentWalls;  // a breaking wall leaves the list
        for (const Ref<WallView>& w : walls)
            if (WallView* wall = w.get(); wall && !wall->isBroken) wall->ReduceLife(*rider, rider->damagePower);
        isHitForceNow = false;
        return;
    }
    // The opponent army, whichever side the rider is on; a copy, since victims die out of it.
    const auto victims = pc->opponentPlayerViews;
    for (const Ref<PlayerView>& v : victims) {
        PlayerView* u = v.get();
        if (!u || u->isDead || glm::length(u->AnimPosition() - at) > kStrikeRange) continue;
        isHitForceNow = false;
        Vector3 dir = u->AnimPosition() - at;
        const float len = glm::length(dir);
        // Two bodies on the same spot give no direction, so the push is then purely upward instead
        // of a division by zero.
        dir = len > 1e-5f ? dir / len : Vector3(0.f);
        // The upward part replaces y after normalising, so the push is longer than one unit: (0.6,
        // 0, 0.8) with y 0.5 has length about 1.12.
        dir.y = Random::Range(0.1f, 1.f);
        u->Fall(dir, kStrikeForce);
        rider->SetAgentEnabled(false);
        // Checked again because the victim was alive before Fall, and damage must not land on one
        // that died in it.
        if (!u->isDead) u->ReduceLife(rider->damagePower, *rider);
    }
}

void BoarRiderView::OnTriggerEnter(Collider& other) {
    PlayerView* rider = playerView.get();
    PlayerBoarRiderView* riding = playerBoarRiderView.get();
    if (!rider || !riding) return;
    const int layer = other.gameObject().layer();
    if (layer == Layers::Ragdoll || layer == Layers::Shield_Weapon) {
        if (auto* r = other.GetComponent<RagdollCollider>(); r && layer == Layers::Ragdoll)
            oponentPlayerView = r->playerView;
        else if (auto* s = other.GetComponent<ShieldView>(); s && layer == Layers::Shield_Weapon)
            oponentPlayerView = s->playerView;
        PlayerView* o = oponentPlayerView.get();
        // Contacts with the rider's own side, its own body included, end here.
        if (!o || o->self == rider->self) return;
        if (o != rider && rider->isToAttack && isHitForceNow) {
            if (Animator* b = riding->boarAnim.get()) b->SetBool(AnimHashs::BoarHitHash, true);
            rider->movementSpeed = PlayerBoarRiderView::kRideSpeed;
        }
    } else if (layer == Layers::Wall && other.GetComponentInParent<WallView>() && rider->self && rider->isToAttack) {
        // Only the player's riders strike walls, and unlike an enemy contact this one does not
        // look at isHitForceNow.
        if (Animator* b = riding->boarAnim.get()) b->SetBool(AnimHashs::BoarHitHash, true);
        rider->movementSpeed = PlayerBoarRiderView::kRideSpeed;
        // The rider bounces back off the wall.
        if (Animator* a = rider->anim.get()) {
            Transform& t = a->transform();
            Vector3 back = t.localPosition();
            back.z -= 3.f;
            // The link ties the half-second tween to the animated object, so it does not go on
            // moving a destroyed transform.
            TweenSystem::Of(a->gameObject()).LocalMove(t, back, 0.5f).SetLink(a->gameObject());
        }
    }
}
