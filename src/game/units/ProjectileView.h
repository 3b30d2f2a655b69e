#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/pool/IPoolable.h"

class Collider;
class PlayerView;
class Rigidbody;
class WallView;

// What the four projectiles (arrow, spear, stone, potion) share: the thrower,
// the own body and collider, the return to the pool, and the contact pieces
// of their rules (which unit or wall a collider belongs to, knock, damage).
class ProjectileView : public Component, public IPoolable {
public:
    // The thrower; the pool clears it when it takes the projectile back, so a
    // returned projectile belongs to nobody.
    Ref<PlayerView> playerView;
    Ref<Collider> m_Collider;
    Ref<Rigidbody> m_Rigidbody;
    // Released by its thrower.
    bool isShooted = false;

    // Back to the held, unarmed state.
    virtual void ResetWeaponData() = 0;
    // Back to the pool one frame and `delay` seconds of game time from now;
    // nothing when already inactive. The first pending return wins.
    void Deactive(float delay);
    // The thrower died: arrow, spear and potion go back to the pool.
    virtual void PlayerDead() { Deactive(0.f); }

    // Whether `owner` may still launch or drop it: handed out, not yet
    // released and still its own (not returned and handed to someone else).
    bool IsHeldBy(const PlayerView& owner) const;

    void OnSpawn() override;
    void OnDespawn() override;
    // Contacts: the trigger's own, and those a fast flight passed between two
    // physics steps (a ray along the way), each collider once per flight.
    void OnTriggerEnter(Collider& other) final;
    void FixedUpdate() override;

protected:
    // The rules of one contact.
    virtual void OnContact(Collider& other) = 0;
    // Moving on its own and still able to hit something.
    virtual bool InFlight() const { return isShooted; }
    // Forgets the colliders met so far (a new flight).
    void ForgetContacts() { m_met.clear(); }
    // Leaves the holder, keeping the world pose.
    void Detach();
    void SetKinematic(bool kinematic);
    void StopBody();
    // The enemy unit a body part on layer Ragdoll belongs to (an enemy of a
    // known thrower, not the thrower), or null.
    PlayerView* EnemyOf(const Collider& part) const;
    // An opponent wall above a collider on layer Wall hit by a player's
    // projectile, or null.
    WallView* EnemyWallOf(const Collider& c) const;
    // Knock down from the thrower with the vertical part random in [vLo, vHi].
    void Knock(PlayerView& victim, float vLo, float vHi, float force) const;
    // The thrower's damage, unless the victim is already dead.
    void Damage(PlayerView& victim) const;
    void DamageWall(WallView& wall) const;

private:
    Coroutine IE_Deactive(float delay);
    std::vector<const Collider*> m_met;
    Vector3 m_lastPosition{0.f};
    bool m_hasLast = false;
};
