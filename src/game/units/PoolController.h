#pragma once
#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class ObjectPool;
class Transform;

// The object pools of every projectile and of the potion splash. Nothing of
// these is built or destroyed during a battle: the loaders reserve what they
// will need before it (Reserve), and a pool that runs dry hands out nothing.
class PoolController : public Component {
public:
    enum Kind { Stone, Poison, PoisonEffect, Arrow, BalloonArrow, Spear, kKindCount };

    Ref<ObjectPool> stonePool, poisonPool, poisonEffectPool, arrowPool, balloonArrowPool, spearPool;

    // The scene's pools, through the registry (null without one).
    static PoolController* Instance();

    void Awake() override;

    ObjectPool* Pool(Kind kind) const;
    // Makes sure `count` more instances can be handed out without building
    // any later (within the pool's capacity). Loaders call it before their first
    // frame, so a battle only reuses.
    void Reserve(Kind kind, int count);
    // Hands out an instance under parent (at its origin), or null when the
    // pool is dry; that is logged once per pool.
    GameObject* Spawn(Kind kind, Transform* parent);
    GameObject* Spawn(Kind kind, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

    static const char* KindName(Kind kind);
    static constexpr std::array<int, kKindCount> kCapacity = {160, 240, 80, 320, 120, 160};

private:
    Ref<ObjectPool>& Slot(Kind kind);
    std::array<int, kKindCount> m_reserved{};
    std::array<bool, kKindCount> m_dryLogged{};
};
