/*
 * Creates one object pool per projectile kind as a child object and lends instances from them.
 * Awake sets up the pools, unit loaders then raise the reservations from their Start, and Spawn
 * serves shots during play. The tables and the Slot switch all depend on the Kind values, so a new
 * kind needs an entry in each. Callers must accept null, since a dry pool gives nothing.
 */
#include "game/units/PoolController.h"

#include "game/flow/Controller.h"
#include "game/units/ProjectileFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/pool/ObjectPool.h"

namespace {
using Factory = GameObject* (*)(Scene&);
// Indexed by Kind, so the entries, like those of the other tables, must keep the enum's order.
constexpr Factory kFactories[PoolController::kKindCount] = {
    ProjectileFactory::Stone,  ProjectileFactory::Poison,       ProjectileFactory::PoisonEffect,
    ProjectileFactory::Arrow,  ProjectileFactory::BalloonArrow, ProjectileFactory::Spear};
// Built when the scene is, so the first loaders find some waiting.
constexpr int kPreload[PoolController::kKindCount] = {4, 4, 2, 4, 2, 4};
}  // namespace

const char* PoolController::KindName(Kind kind) {
    static const char* names[kKindCount] = {"stonePool",   "poisonPool",       "poisonEffectPool",
                                            "arrowPool",   "balloonArrowPool", "spearPool"};
    return kind >= 0 && kind < kKindCount ? names[kind] : "?";
}

PoolController* PoolController::Instance() {
    Controller* c = Controller::self();
    return c ? c->poolController() : nullptr;
}

Ref<ObjectPool>& PoolController::Slot(Kind kind) {
    switch (kind) {
        case Stone: return stonePool;
        case Poison: return poisonPool;
        case PoisonEffect: return poisonEffectPool;
        case Arrow: return arrowPool;
        case BalloonArrow: return balloonArrowPool;
        default: return spearPool;
    }
}

ObjectPool* PoolController::Pool(Kind kind) const { return const_cast<PoolController*>(this)->Slot(kind).get(); }

void PoolController::Awake() {
    for (int k = 0; k < kKindCount; ++k) {
        const Kind kind = static_cast<Kind>(k);
        Ref<ObjectPool>& slot = Slot(kind);
        // A pool assigned beforehand is kept and gets none of the settings below.
        if (slot) continue;
        GameObject& o = scene().CreateGameObject(KindName(kind), &transform());
        auto& pool = o.AddComponent<ObjectPool>();
        pool.capacity = kCapacity[static_cast<size_t>(k)];
        pool.preload = kPreload[k];
        pool.SetFactory(kFactories[k]);
        slot = &pool;
    }
}

void PoolController::Reserve(Kind kind, int count) {
    ObjectPool* pool = Pool(kind);
    if (!pool || count <= 0) return;
    int& reserved = m_reserved[static_cast<size_t>(kind)];
    reserved += count;
    // Reservations add up across loaders, and instances already out are subtracted. Two stoners
    // asking for 3 each make 6; with one stone out, the second call passes 5 to Prewarm.
    pool->Prewarm(reserved - pool->spawnedCount());
}

GameObject* PoolController::Spawn(Kind kind, Transform* parent) {
    // The parent's world pose is passed on so the instance starts exactly there.
    return parent ? Spawn(kind, parent->position(), parent->rotation(), parent) : Spawn(kind, Vector3(0.f), Quat::identity);
}

GameObject* PoolController::Spawn(Kind kind, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    ObjectPool* pool = Pool(kind);
    GameObject* o = pool ? pool->Spawn(position, rotation, parent) : nullptr;
    if (!o && !m_dryLogged[static_cast<size_t>(kind)]) {
        m_dryLogged[static_cast<size_t>(kind)] = true;
        Log::Warn("{} is empty: a shot is skipped", KindName(kind));
    }
    return o;
}
