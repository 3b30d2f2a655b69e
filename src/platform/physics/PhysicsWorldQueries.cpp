/*
 * Answers ray, sphere-sweep and sphere-overlap queries against the Bullet world. A query flushes
 * pending component changes, validates its input, runs a Bullet test with a callback, and turns
 * the collected collider slots into results. Filtering has two stages: whole objects are turned
 * away by layer group and trigger flag first, then each reported contact is resolved to a collider
 * slot and checked against that collider's own record. Bullet reports ray and sweep hits as
 * fractions of the segment, so the length used for the test must also be the one that converts
 * them to distances.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using namespace physics_detail;

// Gives null for a hit that holds no collider, such as a default-constructed one.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {

using Impl = PhysicsWorld::Impl;

// Collide and Ignore override the world's setting; UseGlobal reads queriesHitTriggers at the
// moment of the query.
bool HitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

// Whether a collider (resolved from an object and child index) passes a query's filter.
bool Accept(const Impl& im, int slot, std::uint32_t mask, bool triggers) {
    if (slot < 0) return false;
    const auto& r = im.colliders[slot];
    if (!r.serial || !r.built || r.ignored) return false;
    if (r.trigger && !triggers) return false;
    // The layer selects the bit: mask 0b101 passes layers 0 and 2 and refuses layer 1.
    return (mask >> r.layer) & 1u;
}

// Early rejection by object, before the costly shape test. It does not replace Accept, because one
// object can stand for several colliders, told apart by child index.
bool ObjectMayPass(const btCollisionObject* o, std::uint32_t mask, bool triggers) {
    if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p || p->m_collisionFilterGroup == 0) return false;
    return (std::uint32_t(p->m_collisionFilterGroup) & mask) != 0;
}

// Serves both ray queries: with all unset it keeps the nearest accepted hit in best, otherwise it
// gathers each accepted hit in hits, unsorted and possibly several per collider.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const Impl& i, std::uint32_t m, bool t, bool a) : im(i), mask(m), triggers(t), all(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For compound shapes Bullet passes the child index in m_triangleIndex; -1 stands for a
        // hit without shape info.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int slot = im.ColliderOf(r.m_collisionObject, child);
        // Returning the unchanged fraction keeps the ray at its present length, so a refused
        // collider does not hide one behind it.
        if (!Accept(im, slot, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{slot, r.m_hitFraction, n};
        // The closest fraction is left alone here; lowering it would make Bullet skip colliders
        // farther along the ray.
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        // Bullet starts this fraction at 1, so a hit exactly at the end of the segment still
        // counts. Storing the smaller value shortens the rest of the search.
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = h;
        }
        return m_closestHitFraction;
    }
    struct Hit {
        int slot = -1;
        float fraction = 1.f;
        btVector3 normal{0, 0, 0};
    };
    const Impl& im;
    std::uint32_t mask;
    bool triggers;
    bool all;
    Hit best;
    std::vector<Hit> hits;
};

// Expects a unit dir and a distance in world units. The point is taken along the ray: origin
// (0,0,0), dir (0,0,1) and distance 5 give (0,0,5).
RaycastHit MakeHit(const Impl& im, int slot, const Vector3& origin, const Vector3& dir, float distance,
                   const btVector3& normal) {
    RaycastHit h;
    const auto& r = im.colliders[slot];
    h.collider = r.c;
    h.rigidbody = r.body >= 0 ? im.bodies[r.body].rb : nullptr;
    h.distance = distance;
    h.point = origin + dir * distance;
    h.normal = Vec3::Normalized(FromBt(normal));
    return h;
}

bool PrepareRay(const Vector3& origin, const Vector3& direction, float& maxDistance, Vector3& dir) {
    dir = Vec3::Normalized(direction);
    if (glm::length(dir) < 0.5f || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    // Written as a negated comparison so that NaN is refused along with zero and negative ranges.
    if (!(maxDistance > 0.f)) return false;
    // Bullet needs a finite segment.
    if (!std::isfinite(maxDistance) || maxDistance > 1e6f) maxDistance = 1e6f;
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Impl& im = *m_impl;
    if (im.anyDirty) im.Flush();
    Vector3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir)) return false;
    RayCallback cb(im, layerMask, HitsTriggers(*this, triggers), false);
    const Vector3 to = origin + dir * maxDistance;
    im.world.rayTest(ToBt(origin), ToBt(to), cb);
    // On a miss the caller's hit is left as it was.
    if (cb.best.slot < 0) return false;
    hit = MakeHit(im, cb.best.slot, origin, dir, cb.best.fraction * maxDistance, cb.best.normal);
    return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before any early return, so a rejected ray does not leave old hits behind.
    hits.clear();
    Impl& im = *m_impl;
    if (im.anyDirty) im.Flush();
    Vector3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir)) return 0;
    RayCallback cb(im, layerMask, HitsTriggers(*this, triggers), true);
    im.world.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    // One hit per collider, the nearest.
    std::sort(cb.hits.begin(), cb.hits.end(), [&](const RayCallback::Hit& a, const RayCallback::Hit& b) {
        // Groups the hits of one collider, nearest first. With A (serial 3) at 0.5 and 0.2 and B
        // (serial 7) at 0.1, the order becomes A 0.2, A 0.5, B 0.1; the loop keeps A 0.2 and B
        // 0.1.
        if (a.slot != b.slot) return im.colliders[a.slot].serial < im.colliders[b.slot].serial;
        return a.fraction < b.fraction;
    });
    for (std::size_t i = 0; i < cb.hits.size(); ++i) {
        if (i > 0 && cb.hits[i].slot == cb.hits[i - 1].slot) continue;
        hits.push_back(MakeHit(im, cb.hits[i].slot, origin, dir, cb.hits[i].fraction * maxDistance, cb.hits[i].normal));
    }
    // Colliders at equal distance keep their serial order, because the sort is stable.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return (int)hits.size();
}

namespace {
// Keeps the nearest accepted contact of the sweep. As with rays, refused hits return the current
// fraction so the sweep carries on past them.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Impl& i, std::uint32_t m, bool t) : im(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int s = im.ColliderOf(r.m_hitCollisionObject, child);
        if (!Accept(im, s, mask, triggers)) return m_closestHitFraction;
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            slot = s;
            point = r.m_hitPointLocal;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
    const Impl& im;
    std::uint32_t mask;
    bool triggers;
    int slot = -1;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

// Collects the slot of each accepted contact. A collider touching at several points is added
// several times, and OverlapSphere removes the repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Impl& i, const btCollisionObject* q, std::uint32_t m, bool t)
        : im(i), query(q), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report points that are close but still apart; a positive distance means no
        // touch.
        if (cp.getDistance() > 0.f) return 0;
        // The query sphere may arrive on either side of the pair, so the other object and its
        // matching child index are picked together.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* o = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        const int s = im.ColliderOf(o, firstIsQuery ? index1 : index0);
        if (Accept(im, s, mask, triggers)) slots.push_back(s);
        return 0;
    }
    const Impl& im;
    const btCollisionObject* query;
    std::uint32_t mask;
    bool triggers;
    std::vector<int> slots;
};
}  // namespace

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Impl& im = *m_impl;
    if (im.anyDirty) im.Flush();
    Vector3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir) || !(radius > 0.f)) return false;
    btSphereShape sphere(radius);
    SweepCallback cb(im, layerMask, HitsTriggers(*this, triggers));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
    im.world.convexSweepTest(&sphere, from, to, cb);
    if (cb.slot < 0) return false;
    // The distance is how far the sphere's centre travelled, not how far away the contact is.
    hit = MakeHit(im, cb.slot, origin, dir, cb.m_closestHitFraction * maxDistance, cb.normal);
    // MakeHit put the point on the centre's path. A sphere of radius 1 swept along +z from the
    // origin to a wall at z = 10 has distance 9 and centre (0,0,9), while the contact is at
    // (0,0,10).
    hit.point = FromBt(cb.point);
    return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    Impl& im = *m_impl;
    if (im.anyDirty) im.Flush();
    if (!(radius > 0.f)) return 0;
    btSphereShape sphere(radius);
    // A temporary object that is not added to the world; it and the sphere need to live only until
    // contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCallback cb(im, &probe, layerMask, HitsTriggers(*this, triggers));
    im.world.contactTest(&probe, cb);
    std::sort(cb.slots.begin(), cb.slots.end(),
              [&](int a, int b) { return im.colliders[a].serial < im.colliders[b].serial; });
    // std::unique drops neighbours only, so the sort by serial must come first. Slots 4, 2, 4 end
    // up as one 4 and one 2, ordered by serial.
    cb.slots.erase(std::unique(cb.slots.begin(), cb.slots.end()), cb.slots.end());
    for (int s : cb.slots) out.push_back(im.colliders[s].c);
    return (int)out.size();
}
