/*
 * Applies a mage's blast to whatever enters its trigger volume. A body part leads to its unit,
 * which is thrown and damaged if it is on the other side; a wall piece leads to its wall, which is
 * damaged only by a player's mage. Both paths reset the mage's hitting state and set isHit.
 */
#include "game/units/StickShooterView.h"

#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Layers.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

void StickShooterView::OnTriggerEnter(Collider& other) {
    PlayerView* mage = playerView.get();
    if (!mage) return;
    const int layer = other.gameObject().layer();
    if (layer == Layers::Ragdoll) {
        PlayerView* victim = UnitLink::OfPart(other);
        if (!victim || victim == mage || victim->self == mage->self) return;
        UnitLink::ResetHitting(*mage);
        isHit = true;
        Vector3 dir = UnitLink::Root(*victim)->position() - UnitLink::Root(*mage)->position();
        const float len = glm::length(dir);
        // Two roots at the same spot give no direction, so the push is then purely upward.
        dir = len > 1e-5f ? dir / len : Vector3(0.f);
        // The lift replaces the height difference after normalizing: a victim straight ahead gets
        // about (0, 0.9, 1), whatever the slope between the two.
        dir.y = Random::Range(0.8f, 1.f);
        UnitLink::Fall(*victim, dir, 200.f);
        if (Animator* a = UnitLink::AttackAnim(*mage)) a->SetTrigger(UnitLink::kGoToNormalHash);
        UnitLink::ReduceLife(*victim, *mage, mage->damagePower);
    } else if (layer == Layers::Wall) {
        WallView* wall = UnitLink::WallOf(other);
        if (!wall || !mage->self || wall->self) return;
        UnitLink::ResetHitting(*mage);
        isHit = true;
        UnitLink::WallReduceLife(*wall, *mage, mage->damagePower);
    }
}
