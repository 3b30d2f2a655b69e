/*
 * Sets off a carried bomb: it plays the blast, strikes walls or enemy units in range, kills the
 * carrier and then throws the player's own units about. The blast centre is taken from the carrier
 * before it falls, so every push is measured from where the bomb went off.
 */
#include "game/units/BombCarrierView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "game/units/UnitLink.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"

namespace {
void KnockAway(PlayerView& victim, const Vector3& from, float force) {
    Vector3 dir = victim.AnimPosition() - from;
    const float len = glm::length(dir);
    // A victim standing exactly on the blast centre has no direction away from it and is thrown
    // straight up.
    dir = len > 1e-5f ? dir / len : Vector3(0.f);
    dir.y = Random::Range(0.1f, 1.f);
    victim.Fall(dir, force);
}
}  // namespace

void BombCarrierView::BlastTheBomb(PlayerView& carrier, float range) {
    playerView = &carrier;
    if (Animator* a = carrier.attackAnim.get()) a->SetTrigger(AnimHashs::AttackHash);
    if (ParticleSystem* ps = bombBlastParticle.get()) {
        // The blast stays where the bomb went off, whatever the body does next.
        ps->transform().SetParent(nullptr, true);
        // The effect object may be inactive until the blast, so it is switched on before it plays.
        ps->gameObject().SetActive(true);
        ps->Play();
    }
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    const Vector3 at = carrier.AnimPosition();
    if (pc && carrier.self && pc->OnlyWallTroopsRemainning()) {
        GameObject* point = carrier.engagedWallPoint.get();
        // One distance test against the engaged wall point decides for all walls: in range, each
        // unbroken one takes full damage.
        if (point && glm::length(point->transform().position() - at) <= range) {
            // Copies: a breaking wall leaves the list it is in.
            const auto walls = pc->opponentWalls;
            for (const Ref<WallView>& w : walls)
                if (WallView* wall = w.get(); wall && !wall->isBroken) wall->ReduceLife(carrier, carrier.damagePower);
        }
    } else if (pc) {
        // Victims are taken from the opponent army, whichever side the carrier is on.
        const auto victims = pc->opponentPlayerViews;
        for (const Ref<PlayerView>& v : victims) {
            PlayerView* u = v.get();
            if (!u || u->isDead || glm::length(u->AnimPosition() - at) > range) continue;
            KnockAway(*u, at, blastActionForce);
            // The push comes first; a unit that died in it takes no further damage.
            if (!u->isDead) u->ReduceLife(carrier.damagePower, carrier);
        }
    }
    // The carrier is thrown backward whether or not anything was in range.
    carrier.Fall(-transform().forward(), 700.f);
    carrier.Dead();
    if (!pc) return;
    // These units get the push and no damage. Dead ones are not filtered out, so bodies still in
    // the list are pushed as well.
    const auto own = pc->selfPlayers;
    for (const Ref<PlayerView>& v : own)
        if (PlayerView* u = v.get(); u && glm::length(u->AnimPosition() - transform().position()) <= range)
            KnockAway(*u, at, blastActionForce);
}
