/*
 * Runs a Bullet world behind the game's components and keeps the two in step. Registration gives a
 * collider, body or joint a slot in a record array and marks it dirty; Flush later builds the
 * Bullet objects from these records, colliders first, then bodies, then joints. A step flushes,
 * pushes changed transforms in, simulates, writes poses back, turns contact manifolds into enter
 * and exit events and delivers those last. Slots are reused, so a serial tells whether a record
 * still holds the same component, and a zero serial marks a free one.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using namespace physics_detail;

namespace {

// The world that the free functions in Physics work on: the one constructed last, until it is
// destroyed.
PhysicsWorld* s_current = nullptr;

// A pair counts as touching from this depth on, and keeps touching until its
// points drift beyond the breaking distance; the gap stops resting contacts
// from flickering between enter and exit.
constexpr float kTriggerEnterDistance = 0.f;
// Distances are signed, negative when the shapes overlap. A solid pair starts below 0.002 and,
// once listed, lasts while it stays below 0.02, so a gap of 0.01 neither starts nor ends a
// contact.
constexpr float kSolidEnterDistance = 0.002f;
constexpr float kStayDistance = 0.02f;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Sizes and centre offsets use the magnitude of the scale, since extents and radii must not be
// negative: a scale of (-2, 1, 1) counts as (2, 1, 1).
Vector3 AbsScale(const Transform& t) {
    Vector3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Takes the place of Bullet's own group and mask test, which is why that test is repeated here
// before PairAllowed adds the rules that layers cannot express. Bullet asks when a pair is about
// to form, not while it lasts, so a later change of rules must remove the pair or go through
// RefreshFilter.
struct FilterCallback : btOverlapFilterCallback {
    explicit FilterCallback(const PhysicsWorld::Impl& i) : impl(i) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        return impl.PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld::Impl& impl;
};

}  // namespace

// ---------------------------------------------------------------------------
// Impl: construction

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static and sleeping objects keep their bounds; moved ones are updated by hand.
    world.setForceUpdateAllAabbs(false);
    // The pair cache keeps a raw pointer to the callback, so it is owned here and lives with the
    // world.
    filter = std::make_unique<FilterCallback>(*this);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // All bits set: every layer meets every other until IgnoreLayerCollision clears some.
    for (auto& m : layerMasks) m = 0xFFFFFFFFu;
    colliders.reserve(256);
    bodies.reserve(256);
}

// The world holds raw pointers to what the records own, so everything leaves it before the records
// are freed. Constraints go first, because they refer to bodies.
PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints)
        if (j.c) world.removeConstraint(j.c.get());
    for (auto& b : bodies)
        if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
    for (auto& c : colliders)
        if (c.object) world.removeCollisionObject(c.object.get());
}

// ---------------------------------------------------------------------------
// Registration

void PhysicsWorld::Impl::MarkColliderDirty(int slot) {
    ColliderRec& r = colliders[slot];
    // The flag keeps a slot from being listed twice between builds, however often the collider
    // changes.
    if (!r.dirty) {
        r.dirty = true;
        dirtyColliders.push_back(slot);
    }
    anyDirty = true;
}

void PhysicsWorld::Impl::MarkBodyDirty(int slot) {
    BodyRec& b = bodies[slot];
    if (!b.dirty) {
        b.dirty = true;
        dirtyBodies.push_back(slot);
    }
    anyDirty = true;
}

// Works on two levels: a rebuild makes the constraint anew, while a parameter change only updates
// the existing one. A pending rebuild covers parameter changes, so these are not listed then. The
// other way round the slot is listed a second time, and Flush takes the rebuild when both flags
// are set.
void PhysicsWorld::Impl::MarkJointDirty(int slot, bool rebuild) {
    JointRec& j = joints[slot];
    if (rebuild) {
        if (!j.dirty) {
            j.dirty = true;
            dirtyJoints.push_back(slot);
        }
    } else if (!j.paramsDirty && !j.dirty) {
        j.paramsDirty = true;
        dirtyJoints.push_back(slot);
    }
    anyDirty = true;
}

// Takes a freed slot or grows the array. Records refer to each other by index and not by pointer,
// since growth may move them. The new serial tells this collider from an earlier holder of the
// slot. No Bullet object is made here; that waits for the next Flush. A second call finds m_slot
// set and does nothing.
void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.m_slot >= 0) return;
    int slot;
    if (!freeColliders.empty()) {
        slot = freeColliders.back();
        freeColliders.pop_back();
    } else {
        slot = (int)colliders.size();
        colliders.emplace_back();
    }
    ColliderRec& r = colliders[slot];
    r = ColliderRec{};
    r.c = &c;
    if (ignores.count(&c)) ignoresChanged.push_back(&c);  // its group is found at the next flush
    r.serial = nextSerial++;
    c.m_world = &owner;
    c.m_slot = slot;
    MarkColliderDirty(slot);
}

// Unbuilding must come first, because it reads the record to leave the world and the body. The
// slot may still stand in dirtyColliders; the zero serial of the emptied record makes Flush pass
// over it.
void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    const int slot = c.m_slot;
    if (slot < 0) return;
    UnbuildCollider(slot);
    colliders[slot] = ColliderRec{};
    freeColliders.push_back(slot);
    c.m_slot = -1;
}

// Registers as AddCollider does, then marks whatever the new body affects. Colliders below it that
// were static or belonged to a body higher up are built again, so that ResolveOwner finds this
// one. Those without a slot need nothing, as they look for their owner when they are first built.
void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    if (rb.m_slot >= 0) return;
    int slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = (int)bodies.size();
        bodies.emplace_back();
    }
    BodyRec& b = bodies[slot];
    b = BodyRec{};
    b.rb = &rb;
    b.xf = &rb.transform();
    b.serial = nextSerial++;
    rb.m_world = &owner;
    rb.m_slot = slot;
    MarkBodyDirty(slot);
    orderDirty = true;
    // Colliders below may now belong to this body.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
        if (c->m_world == &owner && c->m_slot >= 0) MarkColliderDirty(c->m_slot);
    // Joints waiting for this body (on its object or connected to it).
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i].serial && !joints[i].c) MarkJointDirty((int)i, true);
}

// Takes the body out in an order that leaves no user behind: joints first, since constraints refer
// to the body, then its colliders, then the body itself. The colliders stay registered and dirty,
// so the next Flush builds them again under a body higher up or as static ones.
void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    const int slot = rb.m_slot;
    if (slot < 0) return;
    BodyRec& b = bodies[slot];
    // A copy, so that the loop holds even if UnbuildJoint edits the body's own list.
    std::vector<int> js = b.joints;
    for (int j : js) {
        UnbuildJoint(j);
        MarkJointDirty(j, true);
    }
    for (int c : b.solids)
        if (colliders[c].serial) MarkColliderDirty(c);
    for (int c : b.triggers)
        if (colliders[c].serial) MarkColliderDirty(c);
    // The colliders' shapes stay alive until they are rebuilt; only the body goes now.
    for (int c : b.childColliders)
        if (colliders[c].serial) colliders[c].childIndex = -1;
    for (int c : b.triggers)
        if (colliders[c].serial && colliders[c].object) {
            // A trigger has an object of its own that is placed by the body, so it leaves the
            // world at once instead of lingering at its last pose.
            world.removeCollisionObject(colliders[c].object.get());
            colliders[c].object.reset();
            colliders[c].built = false;
        }
    for (int c : b.solids)
        if (colliders[c].serial) {
            // Must be cleared now: UnbuildCollider looks the slot up in bodies[r.body], and by the
            // time of the rebuild another body may have taken that number.
            colliders[c].body = -1;
            colliders[c].onBodyObject = false;
            colliders[c].built = false;
        }
    stepCollidersDirty = true;
    for (int c : b.triggers)
        if (colliders[c].serial) colliders[c].body = -1;
    // The world has a raw pointer to the body, so it must leave before the reset below frees it.
    RemoveBodyFromWorld(b);
    b = BodyRec{};
    freeBodies.push_back(slot);
    rb.m_slot = -1;
    rb.m_world = nullptr;
    orderDirty = true;
}

// Registers the joint even when its bodies are not there yet; AddBody marks joints without a
// constraint for another try.
void PhysicsWorld::Impl::AddJoint(ConfigurableJoint& j) {
    if (j.m_slot >= 0) return;
    int slot;
    if (!freeJoints.empty()) {
        slot = freeJoints.back();
        freeJoints.pop_back();
    } else {
        slot = (int)joints.size();
        joints.emplace_back();
    }
    JointRec& r = joints[slot];
    r = JointRec{};
    r.j = &j;
    r.serial = nextSerial++;
    j.m_world = &owner;
    j.m_slot = slot;
    MarkJointDirty(slot, true);
}

void PhysicsWorld::Impl::RemoveJoint(ConfigurableJoint& j) {
    const int slot = j.m_slot;
    if (slot < 0) return;
    UnbuildJoint(slot);
    joints[slot] = JointRec{};
    freeJoints.push_back(slot);
    j.m_slot = -1;
    j.m_world = nullptr;
}

// Climbs from the collider's own object to the root and takes the nearest Rigidbody registered
// with this world. One without a slot is passed over and the search goes on above it. The result
// -1 means a static collider.
int PhysicsWorld::Impl::ResolveOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->m_world == &owner && rb->m_slot >= 0) return rb->m_slot;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Poses

btTransform PhysicsWorld::Impl::BodyFrameFromObject(const BodyRec& b) const {
    // Bullet's body origin is the centre of mass, which need not be the object's origin. com is in
    // world lengths along the object's axes, so it is turned but not scaled. An unrotated object
    // at (5, 0, 0) with com (0, 1, 0) has its body at (5, 1, 0).
    const Transform& t = b.rb->transform();
    const Quaternion q = t.rotation();
    return ToBt(t.position() + q * b.com, q);
}

// The reverse of BodyFrameFromObject: a body at (5, 1, 0) with com (0, 1, 0) puts the unrotated
// object back at (5, 0, 0). Normalizing keeps rounding errors out of the stored rotation.
void PhysicsWorld::Impl::SetObjectFromBody(BodyRec& b) {
    const btTransform& wt = b.body->getWorldTransform();
    const Quaternion q = glm::normalize(FromBt(wt.getRotation()));
    SetObjectPose(b, FromBt(wt.getOrigin()) - q * b.com, q);
}

void PhysicsWorld::Impl::SetObjectPose(BodyRec& b, const Vector3& position, const Quaternion& rotation) {
    // As Transform::SetPositionAndRotation, with the parent's inverse kept
    // for its siblings: the parts of one ragdoll share a parent.
    Transform& t = *b.xf;
    Transform* parent = t.parent();
    if (!parent) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        return;
    }
    const unsigned v = parent->version();
    // The version is compared too, because the parent may have moved since the inverse was taken,
    // and a stale inverse would misplace the child.
    if (parent != writeParent || v != writeParentVersion) {
        writeParent = parent;
        writeParentVersion = v;
        // Two inverses are kept: the matrix includes the parent's scale, which a local position
        // needs and a rotation must not have.
        writeParentInverse = glm::inverse(parent->localToWorldMatrix());
        writeParentInverseRotation = glm::inverse(parent->rotation());
    }
    t.SetLocalPosition(Vector3(writeParentInverse * Vector4(position, 1.f)));
    t.SetLocalRotation(writeParentInverseRotation * rotation);
}

// The scale moves the centre but is not part of the result, as BuildShape puts it into the shape's
// sizes. For an unrotated object at the origin with scale 2, a centre of (1, 0, 0) lands at x = 2.
btTransform PhysicsWorld::Impl::ColliderWorld(const ColliderRec& r) const {
    const Transform& t = r.c->transform();
    const Quaternion q = t.rotation();
    return ToBt(t.position() + q * (r.c->center() * AbsScale(t)), q);
}

// Measured from the body's centre of mass, not from its object's origin, so offsets must be taken
// again whenever com changes.
btTransform PhysicsWorld::Impl::ColliderOffsetInBody(const ColliderRec& r, const BodyRec& b) const {
    return BodyFrameFromObject(b).inverse() * ColliderWorld(r);
}

// ---------------------------------------------------------------------------
// Building

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(ColliderRec& r, Vector3* centreLocal,
                                                                 float* volume) {
    // Builds the shape with the scale already in its sizes, as the transforms given to Bullet have
    // none. A bad size is replaced with a warning, but a mesh without usable triangles gives null,
    // and BuildCollider then puts nothing into the world.
    const Collider::Shape s = r.c->shape();
    const Vector3 sc = AbsScale(r.c->transform());
    const std::string& name = r.c->gameObject().name;
    auto positive = [&](float v, const char* what) {
        // Written as a negated test so that NaN is caught along with zero and negative sizes;
        // infinity needs the second test.
        if (!(v > 0.f) || !std::isfinite(v)) {
            Log::Warn("physics: collider on '{}' has a bad {} ({}); using 0.01", name, what, v);
            return 0.01f;
        }
        return v;
    };
    float vol = 0.f;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case Collider::Shape::Box: {
            // Bullet takes half extents: size (2, 4, 6) at scale 1 gives (1, 2, 3), and the volume
            // is 8 * 1 * 2 * 3 = 48.
            Vector3 he = s.size * 0.5f * sc;
            he = {positive(he.x, "size"), positive(he.y, "size"), positive(he.z, "size")};
            shape = std::make_unique<btBoxShape>(ToBt(he));
            vol = 8.f * he.x * he.y * he.z;
            break;
        }
        case Collider::Shape::Sphere: {
            // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1,
            // 3, 2) gives 1.5.
            const float rad = positive(s.radius * std::max({sc.x, sc.y, sc.z}), "radius");
            shape = std::make_unique<btSphereShape>(rad);
            vol = 4.18879f * rad * rad * rad;
            break;
        }
        case Collider::Shape::Capsule:
        case Collider::Shape::Cylinder: {
            const int d = s.direction;
            // The two axes across the length share one radius, so the larger of their scales
            // counts. For direction 1 they are (1 + 1) % 3 = 2 and (1 + 2) % 3 = 0, that is Z and
            // X.
            const float radial = std::max(sc[(d + 1) % 3], sc[(d + 2) % 3]);
            const float rad = positive(s.radius * radial, "radius");
            const float h = positive(s.height * sc[d], "height");
            if (s.kind == Collider::Shape::Capsule) {
                // Our height includes both caps, while Bullet wants the distance between the cap
                // centres. Height 2 with radius 0.5 gives 1; height 1 with radius 1 gives 0, which
                // is a plain sphere.
                const float cyl = std::max(0.f, h - 2.f * rad);
                if (d == 0)
                    shape = std::make_unique<btCapsuleShapeX>(rad, cyl);
                else if (d == 2)
                    shape = std::make_unique<btCapsuleShapeZ>(rad, cyl);
                else
                    shape = std::make_unique<btCapsuleShape>(rad, cyl);
                vol = 3.14159f * rad * rad * cyl + 4.18879f * rad * rad * rad;
            } else {
                // Half extents again: the radius across the axis and half the height along it.
                btVector3 he(rad, rad, rad);
                he[d] = h * 0.5f;
                if (d == 0)
                    shape = std::make_unique<btCylinderShapeX>(he);
                else if (d == 2)
                    shape = std::make_unique<btCylinderShapeZ>(he);
                else
                    shape = std::make_unique<btCylinderShape>(he);
                vol = 3.14159f * rad * rad * h;
            }
            break;
        }
        case Collider::Shape::Mesh: {
            const auto* v = s.vertices;
            const auto* ix = s.indices;
            if (!v || !ix || v->empty() || ix->size() < 3 || ix->size() % 3 != 0) {
                Log::Warn("physics: mesh collider on '{}' has no usable triangles ({} vertices, {} indices)", name,
                          v ? v->size() : 0, ix ? ix->size() : 0);
                return nullptr;
            }
            // Bullet does not check indices against the vertex count, so a single bad one refuses
            // the whole mesh.
            for (std::uint32_t i : *ix)
                if (i >= v->size()) {
                    Log::Warn("physics: mesh collider on '{}' has index {} beyond its {} vertices", name, i,
                              v->size());
                    return nullptr;
                }
            // Bullet reads the triangles in place, so these scaled copies, the indices and the
            // array that describes them must live as long as the shape. UnbuildCollider retires
            // all of them together.
            r.meshVerts.resize(v->size() * 3);
            for (std::size_t i = 0; i < v->size(); ++i) {
                const Vector3 p = (*v)[i] * sc;
                r.meshVerts[i * 3 + 0] = p.x;
                r.meshVerts[i * 3 + 1] = p.y;
                r.meshVerts[i * 3 + 2] = p.z;
            }
            r.meshIndices.assign(ix->begin(), ix->end());
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                (int)(r.meshIndices.size() / 3), r.meshIndices.data(), 3 * (int)sizeof(int), (int)v->size(),
                r.meshVerts.data(), 3 * (int)sizeof(float));
            shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
            vol = 0.f;
            break;
        }
    }
    if (centreLocal) *centreLocal = r.c->center() * sc;
    if (volume) *volume = vol;
    return shape;
}

// Group bits say which layers an object is on, mask bits which layers it meets. A trigger or
// static collider has one layer; a body has the union of its parts, so parts on layers 0 and 3
// give group 1 | 8 = 9. Both stay zero, and the object meets nothing, when its body has
// detectCollisions off or has no parts.
void PhysicsWorld::Impl::ApplyFilter(btCollisionObject* o, int& group, int& mask) const {
    group = 0;
    mask = 0;
    if (o->getUserIndex() == kColliderObject) {
        const ColliderRec& r = colliders[o->getUserIndex2()];
        if (r.body >= 0 && !bodies[r.body].rb->detectCollisions()) return;
        group = (int)(1u << r.layer);
        mask = (int)layerMasks[r.layer];
    } else if (o->getUserIndex() == kBodyObject) {
        const BodyRec& b = bodies[o->getUserIndex2()];
        if (!b.rb->detectCollisions()) return;
        std::uint32_t g = 0, m = 0;
        // The union is coarser than the single parts, so ExtractContacts tests the layers again
        // for each collider pair before it reports one.
        for (int c : b.childColliders) {
            g |= 1u << colliders[c].layer;
            m |= layerMasks[colliders[c].layer];
        }
        group = (int)g;
        mask = (int)m;
    }
}

// Undoes BuildCollider but leaves the slot registered. Taking away a solid part marks its body
// dirty, since the body's shape still refers to that part; a trigger is no part of the body's
// shape, so its body is left alone.
void PhysicsWorld::Impl::UnbuildCollider(int slot) {
    ColliderRec& r = colliders[slot];
    if (r.object) {
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.body >= 0) {
        BodyRec& b = bodies[r.body];
        if (b.serial) {
            const bool wasSolid = std::find(b.solids.begin(), b.solids.end(), slot) != b.solids.end();
            EraseValue(b.solids, slot);
            EraseValue(b.triggers, slot);
            if (wasSolid) MarkBodyDirty(r.body);
        }
    }
    r.body = -1;
    r.onBodyObject = false;
    r.childIndex = -1;
    r.built = false;
    stepCollidersDirty = true;
    // A body may still use the shape until its rebuild: keep it until the next flush.
    if (r.shape) graveyardShapes.push_back(std::move(r.shape));
    // The buffers are moved, not copied, so their addresses hold and a retired mesh shape can
    // still read its triangles.
    if (r.meshArray) graveyardMeshes.push_back(std::move(r.meshArray));
    if (!r.meshVerts.empty()) graveyardVerts.push_back(std::move(r.meshVerts));
    if (!r.meshIndices.empty()) graveyardIndices.push_back(std::move(r.meshIndices));
    r.meshVerts.clear();
    r.meshIndices.clear();
}

// A solid collider under a body gets no object of its own: it joins the body's list of solids and
// BuildBody uses its shape. A trigger gets its own object, which follows its body if there is one,
// and a solid without a body becomes a static object. If no shape could be made, built stays false
// and PushTransforms ignores the collider.
void PhysicsWorld::Impl::BuildCollider(int slot) {
    ColliderRec& r0 = colliders[slot];
    r0.dirty = false;
    if (!r0.serial) return;
    UnbuildCollider(slot);
    ColliderRec& r = colliders[slot];
    Collider& c = *r.c;
    Transform& t = c.transform();
    // The layer indexes layerMasks and shifts a 32-bit mask, so it must stay in range.
    r.layer = std::clamp(c.gameObject().layer(), 0, kLayerCount - 1);
    r.trigger = c.isTrigger();
    // PushTransforms compares the parent and the version kept here to notice reparenting and
    // moves.
    r.parent = t.parent();
    r.body = ResolveOwner(c);
    r.onBodyObject = r.body >= 0 && &bodies[r.body].rb->gameObject() == &c.gameObject();
    r.shape = BuildShape(r, nullptr, nullptr);
    r.version = t.version();
    r.ignored = false;
    stepCollidersDirty = true;
    if (!r.shape) return;
    if (r.body >= 0 && !r.trigger) {
        bodies[r.body].solids.push_back(slot);
        MarkBodyDirty(r.body);
        r.built = true;
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setUserIndex(kColliderObject);
    obj->setUserIndex2(slot);
    obj->setFriction(c.friction());
    obj->setRestitution(c.bounciness());
    int flags = 0;
    // Bullet still finds the contacts of such an object but lets them push nothing.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.body >= 0) {
        BodyRec& b = bodies[r.body];
        // PushTransforms moves this object along with its body, and Bullet calls an object moved
        // from outside kinematic.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r.offset = ColliderOffsetInBody(r, b);
        b.triggers.push_back(slot);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(ColliderWorld(r));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    r.object = std::move(obj);
    int group, mask;
    ApplyFilter(r.object.get(), group, mask);
    world.addCollisionObject(r.object.get(), group, mask);
    // Triggers look every step (they must see resting and kinematic bodies);
    // plain static colliders sleep and keep their bounds.
    r.object->forceActivationState(r.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.built = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
    if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
    int group, mask;
    ApplyFilter(b.body.get(), group, mask);
    world.addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
    b.kinBox = false;  // a new proxy, with tight bounds
    if (b.kinematic) {
        // A kinematic body gets no simulated motion that could wake it, so it is not allowed to
        // sleep.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        UpdateKinematicAabb(b);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
    }
}

// Makes or remakes the Bullet body: picks the solid parts, finds the centre of mass, chooses a
// shape, sets mass and flags, places the body and puts it back into the world. It is taken out
// first, because Bullet sorts static from moving bodies and reads the filter bits when a body is
// added. An existing btRigidBody is reused, so a body that stays dynamic keeps its velocities.
void PhysicsWorld::Impl::BuildBody(int slot) {
    BodyRec& b = bodies[slot];
    b.dirty = false;
    if (!b.serial) return;
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    const bool wasKinematic = b.kinematic;
    const bool existed = (bool)b.body;
    RemoveBodyFromWorld(b);

    const bool kinematic = rb.isKinematic();
    // Solid colliders that take part.
    std::vector<int> parts;
    std::vector<Vector3> centres;
    std::vector<float> volumes;
    EraseValue(b.solids, -1);
    for (int c : b.solids) {
        ColliderRec& r = colliders[c];
        if (!r.serial || r.body != slot || !r.shape) continue;
        r.childIndex = -1;
        // Bullet's triangle meshes have no inertia and cannot be driven by forces. The ignored
        // flag remembers the warning, so rebuilding the body alone does not repeat it.
        if (!kinematic && r.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            if (!r.ignored)
                Log::Warn("physics: mesh collider on '{}' cannot move with a dynamic body; left out",
                          r.c->gameObject().name);
            r.ignored = true;
            continue;
        }
        r.ignored = false;
        parts.push_back(c);
    }
    // Centre of mass: volume-weighted centre of the parts, in the object's frame.
    const btTransform objFrame = ToBt(t.position(), t.rotation());
    const btTransform objInv = objFrame.inverse();
    Vector3 com(0.f);
    float totalVol = 0.f;
    for (int c : parts) {
        ColliderRec& r = colliders[c];
        const Vector3 centreWorld = FromBt(ColliderWorld(r).getOrigin());
        const Vector3 centreObj = FromBt(objInv * ToBt(centreWorld));
        // The weight is the volume of the part's bounding box, not that of the shape itself. Boxes
        // of volume 1 at x = 0 and volume 3 at x = 4 give (0 + 12) / 4 = 3. The floor keeps a flat
        // part from weighing nothing.
        btVector3 mn, mx;
        r.shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 ext = mx - mn;
        const float vol = std::max(1e-6f, ext.x() * ext.y() * ext.z());
        com += centreObj * vol;
        totalVol += vol;
    }
    if (totalVol > 0.f) com /= totalVol;
    if (glm::length(com - b.com) > 1e-6f || !existed) {
        b.com = com;
        ++b.frameVersion;
        // Constraint frames are measured from the centre of mass, so joints made for the old one
        // no longer fit.
        for (int j : b.joints) MarkJointDirty(j, true);
    }

    // Shape: a single part centred on the body is used as is; otherwise a compound.
    b.childColliders = parts;
    btCollisionShape* shape = nullptr;
    // An existing body points to the old compound until setCollisionShape gives it the new shape,
    // so the old one is held until the end.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    // A part on the body's own object shares its rotation and, as com is then its centre, has
    // practically no offset. A part on a child object may move by itself later and so needs a
    // compound.
    if (parts.size() == 1 && &colliders[parts[0]].c->transform() == &t) {
        ColliderRec& r = colliders[parts[0]];
        const btTransform off = ColliderOffsetInBody(r, b);
        if (off.getOrigin().length2() < 1e-10f) {
            shape = r.shape.get();
            r.childIndex = 0;
            r.offset = btTransform::getIdentity();
        }
    }
    if (!shape && !parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, (int)parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ColliderRec& r = colliders[parts[i]];
            r.offset = ColliderOffsetInBody(r, b);
            // The same index as in childColliders, by which ColliderOf turns the child index of a
            // contact back into a collider.
            r.childIndex = (int)i;
            b.compound->addChildShape(r.offset, r.shape.get());
        }
        shape = b.compound.get();
    }
    if (!shape) {
        // A Bullet body needs some shape. Without parts ApplyFilter gives it group 0, so this
        // sphere collides with nothing and only supplies an inertia.
        if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.1f);
        shape = b.empty.get();
    }
    b.usedShape = shape;
    {
        // Bounds of the shape in the body frame, for kinematic moves.
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        b.localCenter = (mn + mx) * 0.5f;
        b.localHalfExtents = (mx - mn) * 0.5f;
    }

    // Bullet takes a mass of zero as static, so a dynamic body gets at least this much.
    const float mass = std::max(1e-4f, rb.mass());
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    b.localInertia = inertia;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.f : mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyObject);
        b.body->setUserIndex2(slot);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    // The flags are read before setMassProps and written after it, because that call sets or
    // clears the static flag by itself, depending on the mass. What is put together here must win.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) {
        body.setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        body.setMassProps(mass, inertia);
        flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    // Sleep by speed at the body's rim rather than raw angular speed, so that
    // small parts (hands, feet) that barely tremble may rest too.
    if (!kinematic) {
        // Gyration is the distance from the centre at which the mass would have the same inertia.
        // A solid sphere of radius 0.1 has 0.004 * mass on each axis, so about 0.063, and may
        // sleep below 0.3 / 0.063 = 4.7 rad/s. For radius 1 the quotient is 0.47, which is raised
        // to 1.
        const float gyration = std::sqrt(std::max(1e-8f, (inertia.x() + inertia.y() + inertia.z()) / (3.f * mass)));
        body.setSleepingThresholds(0.5f, std::clamp(0.3f / gyration, 1.f, 8.f));
    }
    const btTransform frame = BodyFrameFromObject(b);
    body.setWorldTransform(frame);
    body.setInterpolationWorldTransform(frame);
    if (kinematic || (existed && wasKinematic != kinematic)) {
        // A kinematic body's velocities come from its moves, so it starts with none. A body that
        // has changed kind also starts at rest, or the speed of its last kinematic move would
        // throw it.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    if (kinematic) {
        b.kinRot = t.rotation();
        // Makes the present pose the previous one too, so that the first step does not take the
        // placement for a fast move. It needs kinRot, which is set just before.
        TeleportKinematic(b);
        b.kinVelocity = false;
    }
    if (!parts.empty()) {
        // Bullet keeps one friction and one bounciness for the whole body, so those of the first
        // part serve for all.
        body.setFriction(colliders[parts[0]].c->friction());
        body.setRestitution(colliders[parts[0]].c->bounciness());
    }
    // Per-second drag as Bullet's per-step damping: (1 - d)^dt = 1 / (1 + drag dt).
    auto damping = [&](float drag) {
        // Until a step has set lastDt, 0.02 is assumed; Step marks the bodies dirty when the
        // length changes. For drag 1 at 0.02, f = 1 / 1.02 = 0.9804 and the damping is 1 - f^50 =
        // 0.628, from which Bullet gets 0.372^0.02 = 0.9804 for each step again.
        const float dt = lastDt > 0.f ? lastDt : 0.02f;
        const float f = 1.f / (1.f + std::max(0.f, drag) * dt);
        return std::clamp(1.f - std::pow(f, 1.f / dt), 0.f, 1.f);
    };
    body.setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    const auto c = rb.constraints();
    body.setLinearFactor(btVector3((c & FreezePositionX) ? 0.f : 1.f, (c & FreezePositionY) ? 0.f : 1.f,
                                   (c & FreezePositionZ) ? 0.f : 1.f));
    body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0.f : 1.f, (c & FreezeRotationY) ? 0.f : 1.f,
                                    (c & FreezeRotationZ) ? 0.f : 1.f));
    // Without the flag Bullet would hand this body the world's gravity when it is added or when
    // that gravity changes.
    if (rb.useGravity())
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    if (rb.collisionDetectionMode() == CollisionDetectionMode::Continuous) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 ext = (mx - mn) * 0.5f;
        // Half the thinnest side sets the limit: half extents (1, 0.1, 0.5) give 0.1. Moving
        // further than that in one step starts Bullet's swept test, with a sphere of 0.08 that
        // fits inside the body.
        const float r = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
        body.setCcdMotionThreshold(r);
        body.setCcdSweptSphereRadius(r * 0.8f);
    } else {
        body.setCcdMotionThreshold(0.f);
    }
    b.kinematic = kinematic;
    AddBodyToWorld(b);
    if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
    b.version = t.version();
    int depth = 0;
    // Counts the ancestors. Flush sorts bodyOrder by this number, so that a parent's body is
    // handled before those below it.
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    b.depth = depth;
    orderDirty = true;

    // Trigger offsets are measured from the centre of mass, which may just have moved, and
    // detectCollisions may have changed, so pose and filter bits are both renewed.
    for (int tr : b.triggers) {
        ColliderRec& r = colliders[tr];
        if (!r.serial || !r.object) continue;
        r.offset = ColliderOffsetInBody(r, b);
        r.object->setWorldTransform(frame * r.offset);
        RefreshFilter(r.object.get());
    }
    oldCompound.reset();
}

// For callers that need the Bullet body at once: pending changes are built first, since before
// that it may be absent or out of date. Gives null for a negative slot and for a body that is not
// in the world.
btRigidBody* PhysicsWorld::Impl::BuiltBody(int slot) {
    if (slot < 0) return nullptr;
    if (anyDirty) Flush();
    BodyRec* b = Body(slot);
    return b && b->inWorld ? b->body.get() : nullptr;
}

// Bullet stores group and mask with the broadphase proxy, so new ones take effect by leaving the
// world and entering it again, which also drops the old pairs. A dynamic body comes back awake,
// since what it rested on may no longer hold it; other objects get their former activation state
// back.
void PhysicsWorld::Impl::RefreshFilter(btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) {
        BodyRec& b = bodies[o->getUserIndex2()];
        if (!b.inWorld) return;
        const int state = o->getActivationState();
        RemoveBodyFromWorld(b);
        AddBodyToWorld(b);
        if (!b.rb->useGravity()) b.body->setGravity(btVector3(0, 0, 0));
        if (state == ISLAND_SLEEPING && !b.kinematic) o->forceActivationState(ACTIVE_TAG);
    } else if (o->getBroadphaseHandle()) {
        const int state = o->getActivationState();
        world.removeCollisionObject(o);
        int group, mask;
        ApplyFilter(o, group, mask);
        world.addCollisionObject(o, group, mask);
        o->forceActivationState(state);
    }
}

// Brings Bullet in line with all records marked dirty. Colliders go before bodies, which use their
// shapes, and bodies before joints, which need both ends. While the first two still make new work,
// joints wait for the next round, so that none is built on a body about to change.
void PhysicsWorld::Impl::Flush() {
    // Building one thing can dirty another (a collider its body, a body its
    // joints): loop until settled.
    for (int guard = 0; anyDirty && guard < 8; ++guard) {
        anyDirty = false;
        std::vector<int> cs;
        // The list is taken away before the loop, because building can append to the member list.
        cs.swap(dirtyColliders);
        for (int s : cs)
            if (colliders[s].serial && colliders[s].dirty) BuildCollider(s);
        std::vector<int> bs;
        bs.swap(dirtyBodies);
        for (int s : bs)
            if (bodies[s].serial && bodies[s].dirty) BuildBody(s);
        if (!dirtyColliders.empty() || !dirtyBodies.empty()) {
            anyDirty = true;
            continue;
        }
        std::vector<int> js;
        js.swap(dirtyJoints);
        for (int s : js) {
            JointRec& j = joints[s];
            if (!j.serial) continue;
            if (j.dirty)
                BuildJoint(s);
            else if (j.paramsDirty && j.c)
                ApplyJointParams(j);
            j.paramsDirty = false;
        }
        if (!dirtyColliders.empty() || !dirtyBodies.empty() || !dirtyJoints.empty()) anyDirty = true;
    }
    if (!anyDirty) {
        // Once all is settled the bodies have their new shapes, and nothing refers to the retired
        // ones. Shapes go before the mesh arrays they read from.
        graveyardShapes.clear();
        graveyardMeshes.clear();
        graveyardVerts.clear();
        graveyardIndices.clear();
    }
    RefreshIgnoreGroups();
    if (orderDirty) {
        orderDirty = false;
        bodyOrder.clear();
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].serial) bodyOrder.push_back((int)i);
        // Ancestors come before descendants, as WriteBack needs. The stable sort keeps slot order
        // among equal depths, so the order does not vary between runs of the sort.
        std::stable_sort(bodyOrder.begin(), bodyOrder.end(),
                         [&](int a, int b) { return bodies[a].depth < bodies[b].depth; });
    }
}

// ---------------------------------------------------------------------------
// Stepping

void PhysicsWorld::Impl::MoveKinematic(BodyRec& b, const btTransform& frame, const Quaternion& rot) {
    b.body->setWorldTransform(frame);
    b.kinRot = rot;
    // KinematicVelocities reads and clears this at the next step, so several moves before one step
    // count as a single move.
    b.kinMoved = true;
    UpdateKinematicAabb(b);
}

void PhysicsWorld::Impl::TeleportKinematic(BodyRec& b) {
    const btTransform& wt = b.body->getWorldTransform();
    b.body->setInterpolationWorldTransform(wt);
    b.kinPrevPos = wt.getOrigin();
    b.kinPrevRot = b.kinRot;
    b.kinMoved = false;
}

// Turns the move since the last step into velocities, so that the body pushes and drags what it
// touches instead of appearing there. The first step without a move sets them back to zero; after
// that kinVelocity is off and nothing is written.
void PhysicsWorld::Impl::KinematicVelocities(BodyRec& b, float dt) {
    btRigidBody& body = *b.body;
    if (b.kinMoved && dt > 0.f) {
        // What Bullet's saveKinematicState computes, from the rotations we already have.
        const btTransform& wt = body.getWorldTransform();
        const btVector3 lin = (wt.getOrigin() - b.kinPrevPos) / dt;
        Quaternion dq = b.kinRot * glm::conjugate(b.kinPrevRot);
        // q and -q are the same rotation; a non-negative w picks the shorter way round, at most
        // half a turn.
        if (dq.w < 0.f) dq = -dq;
        const Vector3 axis(dq.x, dq.y, dq.z);
        const float sine = glm::length(axis);  // sin(angle / 2)
        // angle / sine, by its series where the step turns little.
        const float k = sine < 0.05f ? 2.f * (1.f + sine * sine * (1.f / 6.f)) : 2.f * std::atan2(sine, dq.w) / sine;
        // The axis is sine long, so k stretches it to the angle and the division by dt gives
        // rad/s. A quarter turn in 0.02 s has sine 0.7071 and k = 2 * 0.7854 / 0.7071 = 2.221,
        // which gives 1.571 rad and 78.5 rad/s.
        const btVector3 ang = ToBt(axis * (k / dt));
        body.setLinearVelocity(lin);
        body.setAngularVelocity(ang);
        body.setInterpolationLinearVelocity(lin);
        body.setInterpolationAngularVelocity(ang);
        body.setInterpolationWorldTransform(wt);
        b.kinPrevPos = wt.getOrigin();
        b.kinPrevRot = b.kinRot;
        b.kinMoved = false;
        b.kinVelocity = true;
    } else if (b.kinVelocity) {
        const btVector3 zero(0, 0, 0);
        body.setLinearVelocity(zero);
        body.setAngularVelocity(zero);
        body.setInterpolationLinearVelocity(zero);
        body.setInterpolationAngularVelocity(zero);
        b.kinVelocity = false;
    }
}

// Gives the broadphase a box that is a margin larger than the body and leaves it alone until the
// body grows out of it, so small moves cost only a few comparisons. Without a proxy the body is
// not in the world and there is nothing to update.
void PhysicsWorld::Impl::UpdateKinematicAabb(BodyRec& b) {
    btRigidBody& body = *b.body;
    btBroadphaseProxy* p = body.getBroadphaseHandle();
    if (!p) return;
    btVector3 mn, mx;
    if (b.compound && b.usedShape == b.compound.get()) {
        body.getCollisionShape()->getAabb(body.getWorldTransform(), mn, mx);  // its parts may move
    } else {
        // The shape's box turned with the body, as Bullet's convex shapes
        // bound themselves, without a visit to the shape.
        const btTransform& t = body.getWorldTransform();
        // Each world half size is the sum of the local ones weighted by the absolute values of a
        // matrix row. Half extents (2, 1, 1) turned by 90 degrees about Z become (1, 2, 1).
        const btMatrix3x3 a = t.getBasis().absolute();
        const btVector3& h = b.localHalfExtents;
        const btVector3 c = t * b.localCenter;
        const btVector3 e(a[0].dot(h), a[1].dot(h), a[2].dot(h));
        mn = c - e;
        mx = c + e;
    }
    // Bullet widens its own bounds by the same distance, so that pairs exist before the shapes
    // touch.
    const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    mn -= contact;
    mx += contact;
    // Our copy of the bounds the broadphase has (its proxy lies elsewhere in memory).
    const btVector3& pmn = b.kinBoxMin;
    const btVector3& pmx = b.kinBoxMax;
    if (b.kinBox && mn.x() >= pmn.x() && mn.y() >= pmn.y() && mn.z() >= pmn.z() && mx.x() <= pmx.x() &&
        mx.y() <= pmx.y() && mx.z() <= pmx.z())
        return;  // still inside
    // The negated test also catches NaN, for which every ordered comparison is false.
    if (!((mx - mn).length2() < btScalar(1e12))) {
        world.updateSingleAabb(&body);  // Bullet's own handling of a body gone astray
        b.kinBox = false;
        return;
    }
    const btVector3 margin(kKinematicAabbMargin, kKinematicAabbMargin, kKinematicAabbMargin);
    b.kinBoxMin = mn - margin;
    b.kinBoxMax = mx + margin;
    b.kinBox = true;
    broadphase.setAabb(p, b.kinBoxMin, b.kinBoxMax, &dispatcher);
}

// Collects the colliders that PushTransforms must look at one by one: static ones, those on child
// objects, and triggers. Solids on the body's own object are left out. The list is made again only
// after a collider was built or unbuilt.
void PhysicsWorld::Impl::RefreshStepColliders() {
    if (!stepCollidersDirty) return;
    stepCollidersDirty = false;
    stepColliders.clear();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const ColliderRec& r = colliders[i];
        if (r.serial && r.built && (!r.onBodyObject || r.trigger)) stepColliders.push_back((int)i);
    }
}

// Carries poses from the game into Bullet. While stepping it also saves the velocities of dynamic
// bodies and sets those of kinematic ones. From SyncTransforms it updates the bounds of moved
// objects itself, since no simulation follows that would do so.
void PhysicsWorld::Impl::PushTransforms(bool stepping) {
    const std::size_t n = bodyOrder.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Bodies lie all over memory: ask for the ones a few steps ahead.
        if (k + 4 < n)
            if (const btRigidBody* ahead = bodies[bodyOrder[k + 4]].body.get()) {
                __builtin_prefetch(&ahead->getWorldTransform());
                __builtin_prefetch(&ahead->getLinearVelocity());
            }
        BodyRec& b = bodies[bodyOrder[k]];
        if (!b.serial || !b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (stepping && !b.kinematic) {  // contacts of kinematic bodies use their set velocities
            // Saved before the solver changes them; ExtractContacts needs the speed at which
            // bodies met, not the one they bounced off with.
            b.prevLinVel = body.getLinearVelocity();
            b.prevAngVel = body.getAngularVelocity();
        }
        Vector3 objPos;
        Quaternion rot;
        bool move = false;
        if (b.hasMove || b.hasMoveRot) {
            const btTransform& cur = body.getWorldTransform();
            const Quaternion curRot = b.hasMove && b.hasMoveRot ? b.moveRot : FromBt(cur.getRotation());
            rot = b.hasMoveRot ? b.moveRot : curRot;
            // The part that was not asked for comes from the body's present pose. With a new
            // rotation alone the object's origin stays where it is and the centre of mass swings
            // round it.
            objPos = b.hasMove ? b.movePos : FromBt(cur.getOrigin()) - curRot * b.com;
            move = true;
        } else {
            const unsigned v = b.rb->transform().version();
            if (v != b.version) {
                b.version = v;
                const Transform& t = b.rb->transform();
                rot = t.rotation();
                objPos = t.position();
                move = true;
            }
        }
        if (move) {
            const btTransform target = ToBt(objPos + rot * b.com, rot);
            if (b.kinematic) {
                MoveKinematic(b, target, rot);
                // Written back to the object after the step.
                if (b.hasMove || b.hasMoveRot) {
                    // Both parts are filled in, as WriteBack sets position and rotation together
                    // even if only one was asked for.
                    b.movePos = objPos;
                    b.moveRot = rot;
                }
            } else {
                body.setWorldTransform(target);
                body.setInterpolationWorldTransform(target);
                // The game has moved it, so it must not sleep on in a place where nothing may hold
                // it up.
                body.activate(true);
                if (!stepping) world.updateSingleAabb(&body);
                b.hasMove = b.hasMoveRot = false;
            }
        }
        if (stepping && b.kinematic) KinematicVelocities(b, lastDt);
    }
    // A layer change rebuilds the collider and its body.
    if (GameObject::layerChanges() != seenLayerChanges) {
        // One counter for all objects spares a look at each collider's layer in steps where no
        // layer changed.
        seenLayerChanges = GameObject::layerChanges();
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& r = colliders[i];
            if (!r.serial || r.dirty || r.c->gameObject().layer() == r.layer) continue;
            MarkColliderDirty((int)i);
            if (r.body >= 0) MarkBodyDirty(r.body);
        }
    }
    // Colliders on their body's own object move with it and need nothing here.
    RefreshStepColliders();
    for (int i : stepColliders) {
        ColliderRec& r = colliders[i];
        if (!r.serial || r.dirty || !r.built) continue;
        Collider& c = *r.c;
        if (!r.onBodyObject) {
            Transform& t = c.transform();
            const unsigned v = t.version();
            if (v != r.version) {
                r.version = v;
                // A new version may come from a move or from a new parent. Another parent or owner
                // needs a rebuild; a mere move only needs a new pose below.
                if (t.parent() != r.parent || ResolveOwner(c) != r.body) {
                    MarkColliderDirty(i);
                    continue;
                }
                if (r.body < 0) {
                    r.object->setWorldTransform(ColliderWorld(r));
                    world.updateSingleAabb(r.object.get());
                } else {
                    r.offset = ColliderOffsetInBody(r, bodies[r.body]);
                    BodyRec& b = bodies[r.body];
                    if (!r.trigger && b.compound && r.childIndex >= 0 && b.usedShape == b.compound.get()) {
                        // The part moved within its body, so its child transform is replaced and
                        // the compound's bounds are worked out again. Mass and centre of mass stay
                        // as BuildBody set them.
                        b.compound->updateChildTransform(r.childIndex, r.offset, true);
                        if (b.kinematic && b.inWorld) UpdateKinematicAabb(b);  // the step leaves its bounds to us
                    }
                }
            }
        }
        if (r.trigger && r.body >= 0 && r.object) {
            const BodyRec& b = bodies[r.body];
            // A trigger has its own object, so it must be placed again as its body moves, even
            // when its offset has not changed.
            if (b.inWorld) r.object->setWorldTransform(b.body->getWorldTransform() * r.offset);
            if (!stepping) world.updateSingleAabb(r.object.get());
        }
    }
    // Rebuilds caused by the layer and parent changes found above must be done before the world is
    // simulated or queried.
    if (anyDirty) Flush();
}

// Copies the poses of awake dynamic bodies to their objects and puts requested kinematic moves on
// theirs. It follows bodyOrder, parents first, because writing a parent after its child would
// carry the child away from its body.
void PhysicsWorld::Impl::WriteBack() {
    // The parent kept from the last step may be gone, and another object may have its address by
    // now, so the cache starts empty.
    writeParent = nullptr;
    const std::size_t n = bodyOrder.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k + 4 < n) __builtin_prefetch(bodies[bodyOrder[k + 4]].xf, 1);
        BodyRec& b = bodies[bodyOrder[k]];
        if (!b.serial || !b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (!b.kinematic) {
            // A sleeping body has not moved, so its object already has the right pose.
            if (!body.isActive()) continue;
            const float maxW = b.rb->maxAngularVelocity();
            const btVector3 w = body.getAngularVelocity();
            // Scales the spin without turning its axis: 10 rad/s under a limit of 7 is multiplied
            // by 0.7. A negative limit means none. The next step starts from the reduced value.
            if (maxW >= 0.f && w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
            SetObjectFromBody(b);
        } else if (b.hasMove || b.hasMoveRot) {
            SetObjectPose(b, b.movePos, b.moveRot);
            b.hasMove = b.hasMoveRot = false;
            b.version = b.xf->version();
        }
    }
    // Record versions after every write, so that only changes made by game
    // code count as moves next step. Kinematic bodies keep theirs: a moved
    // parent must carry them along.
    for (int s : bodyOrder) {
        BodyRec& b = bodies[s];
        if (b.serial && b.inWorld && !b.kinematic) b.version = b.xf->version();
    }
    RefreshStepColliders();
    for (int i : stepColliders) {
        ColliderRec& r = colliders[i];
        // Moving a body's object also changes the versions of the objects below it; without this,
        // their colliders would count as moved by the game at the next step.
        if (r.serial && r.built && r.body >= 0 && !r.onBodyObject) r.version = r.c->transform().version();
    }
}

// Turns one side of a contact into a collider slot. The child index counts only for a compound;
// with another shape it may be something else, such as a triangle's number. An index out of range
// falls back to the first part, and -1 means an unknown object or a body without parts.
int PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
    const int kind = o->getUserIndex();
    if (kind == kColliderObject) return o->getUserIndex2();
    if (kind != kBodyObject) return -1;
    const BodyRec& b = bodies[o->getUserIndex2()];
    if (b.childColliders.empty()) return -1;
    if (b.compound && b.usedShape == b.compound.get()) {
        if (childIndex < 0 || childIndex >= (int)b.childColliders.size()) return b.childColliders[0];
        return b.childColliders[childIndex];
    }
    return b.childColliders[0];
}

// The exact answer from the map. Each pair is stored under both colliders, so one lookup is
// enough, and the lists are sorted for the binary search.
bool PhysicsWorld::Impl::Ignored(const Collider* a, const Collider* b) const {
    const auto it = ignores.find(a);
    return it != ignores.end() && std::binary_search(it->second.begin(), it->second.end(), b, std::less<>());
}

// The quick form for pair and contact tests: colliders without a group or in different groups
// cannot ignore each other, which takes only two comparisons to see. While changes still wait for
// RefreshIgnoreGroups the groups may be out of date, so the map is asked instead.
bool PhysicsWorld::Impl::Ignored(const ColliderRec& a, const ColliderRec& b) const {
    if (!ignoresChanged.empty()) return Ignored(a.c, b.c);
    if (!a.ignoreGroup || a.ignoreGroup != b.ignoreGroup) return false;
    return std::binary_search(a.ignorePartners->begin(), a.ignorePartners->end(), b.c, std::less<>());
}

void PhysicsWorld::Impl::AddIgnore(const Collider* a, const Collider* b) {
    if (Ignored(a, b)) return;
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        auto& v = ignores[x];
        // Inserted at its place to keep the list sorted, as Ignored relies on that.
        v.insert(std::upper_bound(v.begin(), v.end(), y, std::less<>()), y);
        ignoresChanged.push_back(x);
    }
}

void PhysicsWorld::Impl::RemoveIgnore(const Collider* a, const Collider* b) {
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        const auto it = ignores.find(x);
        if (it == ignores.end()) continue;
        std::erase(it->second, y);
        // Empty lists are not kept, so that ignores.empty() lets PairAllowed finish early. A
        // record may still point to the erased list, but the change queued below keeps Ignored
        // from using that pointer until RefreshIgnoreGroups has renewed it.
        if (it->second.empty()) ignores.erase(it);
        ignoresChanged.push_back(x);
    }
}

// Removes every pair that names this collider, from its own entry and from those of its partners,
// and queues the partners, whose groups may fall apart without it.
void PhysicsWorld::Impl::ForgetIgnores(const Collider* c) {
    const auto it = ignores.find(c);
    if (it == ignores.end()) return;
    // Moved out first, since erasing the entry frees the list that the loop goes through.
    const std::vector<const Collider*> partners = std::move(it->second);
    ignores.erase(it);
    for (const Collider* p : partners) {
        const auto pt = ignores.find(p);
        if (pt == ignores.end()) continue;
        std::erase(pt->second, c);
        if (pt->second.empty()) ignores.erase(pt);
        ignoresChanged.push_back(p);
    }
}

// Joins colliders that are linked by ignored pairs, directly or through others, into groups and
// stores group and partner list in their records. If A ignores B and B ignores C, all three form
// one group; A and C still collide, because the partner list has the last word. The lowest address
// in a group serves as its name.
void PhysicsWorld::Impl::RefreshIgnoreGroups() {
    if (ignoresChanged.empty()) return;
    // A change can join or split the groups of its colliders' partners too.
    std::vector<const Collider*> todo;
    todo.swap(ignoresChanged);
    const std::size_t changed = todo.size();
    // The bound is fixed beforehand because the loop appends to the same vector. Direct partners
    // are enough, as the walk below reaches the rest of each group from them.
    for (std::size_t i = 0; i < changed; ++i)
        if (const auto it = ignores.find(todo[i]); it != ignores.end())
            todo.insert(todo.end(), it->second.begin(), it->second.end());
    std::unordered_set<const Collider*> seen;
    std::vector<const Collider*> group;
    for (const Collider* start : todo) {
        // One that went away since may still be listed (its partners no longer name it).
        if (!known.count(const_cast<Collider*>(start)) || !seen.insert(start).second) continue;
        group.assign(1, start);
        // The group grows while it is walked, so it serves as the queue of the search as well as
        // its result; seen keeps a collider from entering twice.
        for (std::size_t i = 0; i < group.size(); ++i)
            if (const auto it = ignores.find(group[i]); it != ignores.end())
                for (const Collider* p : it->second)
                    if (seen.insert(p).second) group.push_back(p);
        const Collider* name = *std::min_element(group.begin(), group.end(), std::less<>());
        for (const Collider* c : group) {
            // A collider without a slot has no record to fill; AddCollider queues it again when it
            // gets one.
            if (c->m_world != &owner || c->m_slot < 0) continue;
            ColliderRec& r = colliders[c->m_slot];
            const auto it = ignores.find(c);
            r.ignoreGroup = it != ignores.end() ? name : nullptr;
            r.ignorePartners = it != ignores.end() ? &it->second : nullptr;
        }
    }
}

// Refuses pairs within one body, pairs of static objects, pairs of solids of which neither can be
// pushed, and pairs whose colliders all ignore each other. A trigger against a kinematic body
// passes, since it has to be reported. Objects that are not ours are let through.
bool PhysicsWorld::Impl::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
    auto info = [&](const btCollisionObject* o, int& body, bool& trigger, bool& dynamic) {
        body = -1;
        trigger = false;
        dynamic = false;
        if (o->getUserIndex() == kBodyObject) {
            body = o->getUserIndex2();
            dynamic = !bodies[body].kinematic;
        } else if (o->getUserIndex() == kColliderObject) {
            const ColliderRec& r = colliders[o->getUserIndex2()];
            body = r.body;
            trigger = r.trigger;
            dynamic = false;
        } else {
            return false;
        }
        return true;
    };
    int b0, b1;
    bool t0, t1, d0, d1;
    if (!info(o0, b0, t0, d0) || !info(o1, b1, t1, d1)) return true;
    if (b0 >= 0 && b0 == b1) return false;  // parts of one body
    if (b0 < 0 && b1 < 0) return false;     // static meets static: nothing to report
    if (!t0 && !t1 && !d0 && !d1) return false;  // no one to push
    if (ignores.empty()) return true;
    // Left out when every collider of one side ignores every one of the other.
    auto parts = [&](const btCollisionObject* o, int& one) -> std::pair<const int*, std::size_t> {
        if (o->getUserIndex() == kColliderObject) {
            one = o->getUserIndex2();
            return {&one, 1};
        }
        const std::vector<int>& v = bodies[o->getUserIndex2()].childColliders;
        return {v.data(), v.size()};
    };
    int one0, one1;
    const auto [p0, n0] = parts(o0, one0);
    const auto [p1, n1] = parts(o1, one1);
    if (n0 == 0 || n1 == 0) return true;
    // One collider pair that is not ignored keeps the object pair. If a body has parts A and B and
    // only A ignores C, the pair stays because of B and C, and ExtractContacts leaves out A and C.
    for (std::size_t i = 0; i < n0; ++i)
        for (std::size_t k = 0; k < n1; ++k)
            if (!Ignored(colliders[p0[i]], colliders[p1[k]])) return true;
    return false;
}

// Reduces the manifolds to one entry for each touching collider pair and compares them with the
// last step's list to find what began and what ended. The events are only collected here; Deliver
// calls the components afterwards, as their callbacks may change the records that are read here.
void PhysicsWorld::Impl::ExtractContacts() {
    curPairs.clear();
    events.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int nc = m->getNumContacts();
        if (nc == 0) continue;
        float minD = 1e30f;
        int i0 = -1, i1 = -1;
        for (int k = 0; k < nc; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // The deepest point gives the distance of the pair and also says which part of a
            // compound body is meant.
            if (p.getDistance() < minD) {
                minD = p.getDistance();
                i0 = p.m_index0;
                i1 = p.m_index1;
            }
        }
        if (minD >= kStayDistance) continue;
        int a = ColliderOf(m->getBody0(), i0);
        int b = ColliderOf(m->getBody1(), i1);
        if (a < 0 || b < 0 || a == b) continue;
        const ColliderRec& ra = colliders[a];
        const ColliderRec& rb = colliders[b];
        if (!(layerMasks[ra.layer] & (1u << rb.layer)) || !(layerMasks[rb.layer] & (1u << ra.layer))) continue;
        if (!ignores.empty() && Ignored(ra, rb)) continue;
        std::uint32_t sa = ra.serial, sb = rb.serial;
        bool swapped = false;
        // The lower serial goes first, so a pair has the same key whichever way round Bullet lists
        // it: serials 7 and 3 give 3 in the upper half and 7 in the lower. swapped records that
        // normals and impulses must then change sign.
        if (sa > sb) {
            std::swap(a, b);
            std::swap(sa, sb);
            swapped = true;
        }
        curPairs.push_back(Pair{(std::uint64_t(sa) << 32) | sb, a, b, minD, m, swapped, ra.trigger || rb.trigger});
    }
    // Within one key the deepest entry comes first, and unique keeps the first, so the deepest
    // manifold stands for the pair.
    std::sort(curPairs.begin(), curPairs.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.minDistance < y.minDistance;
    });
    // One entry per collider pair (compound parts can give several manifolds).
    curPairs.erase(std::unique(curPairs.begin(), curPairs.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   curPairs.end());

    auto valid = [&](int slot, std::uint32_t serial) {
        // The slot may have passed to another collider since the last step, which the serial
        // shows.
        return slot >= 0 && slot < (int)colliders.size() && colliders[slot].serial == serial;
    };
    auto velocityAt = [&](const ColliderRec& r, const btVector3& p) {
        // A static collider does not move. A dynamic body's present velocity already includes the
        // bounce, so the one saved in PushTransforms is used; a kinematic body still has the
        // velocity that was set for this step.
        if (r.body < 0) return btVector3(0, 0, 0);
        const BodyRec& b = bodies[r.body];
        if (!b.body) return btVector3(0, 0, 0);
        if (b.kinematic) return b.body->getVelocityInLocalPoint(p - b.body->getCenterOfMassPosition());
        return b.prevLinVel + b.prevAngVel.cross(p - b.body->getCenterOfMassPosition());
    };
    auto enter = [&](const Pair& p) {
        Event e{};
        e.a = p.a;
        e.b = p.b;
        e.serialA = colliders[p.a].serial;
        e.serialB = colliders[p.b].serial;
        if (p.trigger) {
            e.type = EventType::TriggerEnter;
            events.push_back(e);
            return;
        }
        e.type = EventType::CollisionEnter;
        const btPersistentManifold* m = p.manifold;
        // Bullet's normal points from its second object towards its first, which is the way the
        // first is pushed. After a swap our a is Bullet's second object, so the sign turns.
        const float sign = p.swapped ? -1.f : 1.f;
        btVector3 normal(0, 0, 0), impulse(0, 0, 0), mid(0, 0, 0);
        int count = 0;
        // A manifold may hold more points than an event has room for; points beyond kStayDistance
        // are skipped and take no room.
        for (int k = 0; k < m->getNumContacts() && count < Collision::kMaxContacts; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() >= kStayDistance) continue;
            const btVector3 pos = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            e.points[count] = FromBt(pos);
            e.separations[count] = pt.getDistance();
            normal += pt.m_normalWorldOnB * sign;
            impulse += pt.m_normalWorldOnB * (pt.getAppliedImpulse() * sign);
            mid += pos;
            ++count;
        }
        e.contactCount = count;
        // The normals of the points are added and brought back to length one. With no point there
        // is no direction, and up is given to keep the vector valid.
        e.normalOnA = count ? FromBt(normal.normalized()) : Vector3(0, 1, 0);
        e.impulseOnA = FromBt(impulse);
        if (count) mid /= (float)count;
        e.relativeVelocity = FromBt(velocityAt(colliders[p.a], mid) - velocityAt(colliders[p.b], mid));
        events.push_back(e);
    };
    auto exit = [&](const Pair& p) {
        // A pair whose collider went away (disabled, destroyed) ends silently.
        if (!valid(p.a, std::uint32_t(p.key >> 32)) || !valid(p.b, std::uint32_t(p.key & 0xFFFFFFFFu))) return;
        Event e{};
        e.type = p.trigger ? EventType::TriggerExit : EventType::CollisionExit;
        e.a = p.a;
        e.b = p.b;
        e.serialA = colliders[p.a].serial;
        e.serialB = colliders[p.b].serial;
        events.push_back(e);
    };

    nextPairs.clear();
    std::size_t i = 0, j = 0;
    // Both lists are sorted by key, so one walk through them is enough: a key only in the old list
    // has ended, one only in the new list may begin, one in both goes on. Old keys 3 and 5 with
    // new keys 5 and 8 end 3, keep 5 and try 8.
    while (i < prevPairs.size() || j < curPairs.size()) {
        if (j == curPairs.size() || (i < prevPairs.size() && prevPairs[i].key < curPairs[j].key)) {
            exit(prevPairs[i++]);
        } else if (i == prevPairs.size() || curPairs[j].key < prevPairs[i].key) {
            const Pair& p = curPairs[j++];
            // A new pair that is not close enough yet is not listed, so the next step judges it by
            // the enter distance again.
            if (p.minDistance < (p.trigger ? kTriggerEnterDistance : kSolidEnterDistance)) {
                enter(p);
                nextPairs.push_back(p);
            }
        } else if (prevPairs[i].trigger != curPairs[j].trigger) {
            // A collider switched between trigger and solid: the old contact ends, a new one may begin.
            exit(prevPairs[i++]);
            const Pair& p = curPairs[j++];
            if (p.minDistance < (p.trigger ? kTriggerEnterDistance : kSolidEnterDistance)) {
                enter(p);
                nextPairs.push_back(p);
            }
        } else {
            // The present entry is kept instead of the old one, whose manifold pointer belongs to
            // an earlier step.
            nextPairs.push_back(curPairs[j]);
            ++i;
            ++j;
        }
    }
    prevPairs.swap(nextPairs);
    stats.touchingPairs = (int)prevPairs.size();
}

// Calls one event on the active components of the collider's object and then on those of its
// body's object, when also names one. Objects and components are checked again before the calls,
// because each callback may disable or destroy something.
void PhysicsWorld::Impl::Deliver(GameObject* target, GameObject* also, EventType type, Collider& other,
                                 Collision* collision) {
    GameObject* objs[2] = {target, also};
    for (GameObject* o : objs) {
        if (!o || o->isDestroyRequested() || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        // Goes by index and reads the size anew each time, as a callback may add or remove
        // components and so move the array.
        for (std::size_t k = 0; k < comps.size(); ++k) {
            Component* c = comps[k].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (type) {
                case EventType::TriggerEnter: c->OnTriggerEnter(other); break;
                case EventType::TriggerExit: c->OnTriggerExit(other); break;
                case EventType::CollisionEnter: c->OnCollisionEnter(*collision); break;
                case EventType::CollisionExit: c->OnCollisionExit(*collision); break;
            }
            // The callback may have switched off either side.
            if (other.m_slot < 0 || o->isDestroyRequested() || !o->activeInHierarchy()) break;
        }
    }
}

// Tells both sides of each event, a first and then b, so each gets the other as the one it
// touched.
void PhysicsWorld::Impl::Deliver() {
    delivering = true;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A copy, so that the second side gets the same data whatever the first side's callbacks
        // do to the list.
        const Event e = events[i];
        for (int side = 0; side < 2; ++side) {
            const int self = side == 0 ? e.a : e.b;
            const int other = side == 0 ? e.b : e.a;
            const std::uint32_t selfSerial = side == 0 ? e.serialA : e.serialB;
            const std::uint32_t otherSerial = side == 0 ? e.serialB : e.serialA;
            // Checked for each side, because the callbacks of an earlier event or of the first
            // side may have removed either collider. Then the rest of this event is dropped.
            if (colliders[self].serial != selfSerial || colliders[other].serial != otherSerial) break;
            const ColliderRec& rs = colliders[self];
            const ColliderRec& ro = colliders[other];
            Collider& cs = *rs.c;
            Collider& co = *ro.c;
            GameObject* target = &cs.gameObject();
            GameObject* also = rs.body >= 0 ? &bodies[rs.body].rb->gameObject() : nullptr;
            if (also == target) also = nullptr;
            if (e.type == EventType::TriggerEnter || e.type == EventType::TriggerExit) {
                Deliver(target, also, e.type, co, nullptr);
                continue;
            }
            Collision col;
            col.collider = &co;
            col.rigidbody = ro.body >= 0 ? bodies[ro.body].rb : nullptr;
            col.gameObject = &co.gameObject();
            col.transform = &co.transform();
            // Stored values are as seen from a, so b gets them reversed: a normal of (0, 1, 0) for
            // a is (0, -1, 0) for b.
            const float sign = side == 0 ? 1.f : -1.f;
            col.relativeVelocity = e.relativeVelocity * sign;
            col.impulse = e.impulseOnA * sign;
            col.contactCount = e.contactCount;
            for (int k = 0; k < e.contactCount; ++k) {
                col.contacts[k].point = e.points[k];
                col.contacts[k].normal = e.normalOnA * sign;
                col.contacts[k].separation = e.separations[k];
                col.contacts[k].thisCollider = &cs;
                col.contacts[k].otherCollider = &co;
            }
            Deliver(target, also, e.type, co, &col);
        }
    }
    delivering = false;
}

// Callbacks come last, when poses are written back and the pair list is complete. Whatever they
// change is marked dirty and built by the next Flush. The time stamps between the phases only feed
// the statistics.
void PhysicsWorld::Impl::Step(float dt) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    if (dt != lastDt && dt > 0.f) {
        // A length of zero or less does not get here, so lastDt stays usable as a divisor.
        lastDt = dt;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].serial) MarkBodyDirty((int)i);  // drag depends on the step length
    }
    Flush();
    PushTransforms(true);
    if (anyLimitedJoint)
        for (auto& j : joints)
            if (j.serial && j.c && j.limitedForce) UpdateLimitedDrives(j);
    const auto t1 = Clock::now();
    // With zero substeps Bullet makes one step of exactly dt, instead of cutting the time into
    // fixed steps and interpolating the rest.
    world.stepSimulation(dt, 0, dt);
    const auto t2 = Clock::now();
    WriteBack();
    const auto t3 = Clock::now();
    ExtractContacts();
    const auto t4 = Clock::now();
    Deliver();
    const auto t5 = Clock::now();
    stats.syncSeconds = Seconds(t0, t1);
    stats.simulateSeconds = Seconds(t1, t2);
    stats.writeBackSeconds = Seconds(t2, t3);
    stats.contactSeconds = Seconds(t3, t4);
    stats.deliverSeconds = Seconds(t4, t5);
    int nb = 0, nk = 0, na = 0, ns = 0, nt = 0, nj = 0;
    for (auto& b : bodies)
        if (b.serial && b.inWorld) {
            ++nb;
            // A sleeping dynamic body adds to the total only, neither to the kinematic nor to the
            // awake count.
            if (b.kinematic) ++nk;
            else if (b.body->isActive()) ++na;
        }
    for (auto& c : colliders)
        if (c.serial && c.built) {
            if (c.trigger) ++nt;
            else if (c.body < 0) ++ns;
        }
    for (auto& j : joints) nj += j.serial && j.c;
    stats.bodies = nb;
    stats.kinematicBodies = nk;
    stats.awakeBodies = na;
    stats.staticColliders = ns;
    stats.triggers = nt;
    stats.joints = nj;
}

// ---------------------------------------------------------------------------
// Public face

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>(*this)) { s_current = this; }

// Runs while m_impl still exists, so the records can still name their components. With slot and
// world cleared, those components no longer hold a pointer to a world that is gone.
PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world forget it.
    for (auto& c : m_impl->colliders)
        if (c.serial) {
            c.c->m_slot = -1;
            c.c->m_world = nullptr;
        }
    for (auto& b : m_impl->bodies)
        if (b.serial) {
            b.rb->m_slot = -1;
            b.rb->m_world = nullptr;
        }
    for (auto& j : m_impl->joints)
        if (j.serial) {
            j.j->m_slot = -1;
            j.j->m_world = nullptr;
        }
    // This set can also hold colliders without a slot, added by IgnoreCollision, which the loop
    // over the records misses.
    for (Collider* c : m_impl->known) c->m_world = nullptr;
    if (s_current == this) s_current = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return s_current; }

void PhysicsWorld::OnFixedStep(float dt) { Step(dt); }
void PhysicsWorld::Step(float dt) { m_impl->Step(dt); }

Vector3 PhysicsWorld::gravity() const { return FromBt(m_impl->world.getGravity()); }
void PhysicsWorld::SetGravity(const Vector3& g) {
    m_impl->world.setGravity(ToBt(g));
    // Bodies that opted out stay at zero gravity whatever the world's value becomes.
    for (auto& b : m_impl->bodies)
        if (b.serial && b.body && !b.rb->useGravity()) b.body->setGravity(btVector3(0, 0, 0));
}

// Changes both masks together, so they stay symmetric and the order of the layers does not matter.
// Ignoring 2 and 5 clears bit 5 of mask 2 and bit 2 of mask 5. Calls that change nothing return
// before the costly part, in which the affected objects leave the world and enter it again.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Warn("physics: IgnoreLayerCollision({}, {}): layers are 0..31", a, b);
        return;
    }
    auto& m = m_impl->layerMasks;
    const std::uint32_t beforeA = m[a], beforeB = m[b];
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    if (m[a] == beforeA && m[b] == beforeB) return;
    // Refilter what is on either layer.
    Impl& im = *m_impl;
    for (std::size_t i = 0; i < im.colliders.size(); ++i) {
        auto& r = im.colliders[i];
        if (!r.serial || !r.built || (r.layer != a && r.layer != b)) continue;
        // A solid part of a body has no object of its own, so its body is filtered anew instead.
        if (r.object)
            im.RefreshFilter(r.object.get());
        else if (r.body >= 0 && im.bodies[r.body].body)
            im.RefreshFilter(im.bodies[r.body].body.get());
    }
}

// A layer out of range counts as not ignored, without a warning.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !(m_impl->layerMasks[a] & (1u << b));
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_impl->layerMasks[layer] : 0u;
}

// Stores or removes the pair even if a collider has no slot yet, then deals with a broadphase pair
// that may already exist, since Bullet does not ask the filter about it again. A collider paired
// with itself is not stored.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& im = *m_impl;
    // Set even for colliders that were never added; known remembers them so that the destructor
    // can clear the pointer.
    a.m_world = this;
    b.m_world = this;
    im.known.insert(&a);
    im.known.insert(&b);
    if (&a == &b) return;
    if (ignore)
        im.AddIgnore(&a, &b);
    else
        im.RemoveIgnore(&a, &b);
    // Drop or re-find the pair of objects now.
    auto objectOf = [&](Collider& c) -> btCollisionObject* {
        if (c.m_slot < 0) return nullptr;
        auto& r = im.colliders[c.m_slot];
        if (r.object) return r.object.get();
        if (r.body >= 0 && im.bodies[r.body].inWorld) return im.bodies[r.body].body.get();
        return nullptr;
    };
    btCollisionObject* oa = objectOf(a);
    btCollisionObject* ob = objectOf(b);
    if (!oa || !ob || oa == ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
    if (ignore) {
        // The objects may have other parts that still collide, so their pair goes only if
        // PairAllowed now refuses it as a whole.
        if (!im.PairAllowed(oa, ob))
            im.broadphase.getOverlappingPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(),
                                                                          ob->getBroadphaseHandle(), &im.dispatcher);
    } else {
        // Entering the broadphase again makes it look for overlaps afresh; doing so with one of
        // the two objects is enough to find the pair.
        im.RefreshFilter(oa);
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return m_impl->Ignored(&a, &b);
}

// Lets the game see its changes in Bullet between steps: builds what is dirty, then pushes poses
// and updates bounds. Nothing is simulated and no events arise.
void PhysicsWorld::SyncTransforms() {
    m_impl->Flush();
    m_impl->PushTransforms(false);
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return m_impl->stats; }

namespace Physics {
// Without a current world there is nothing to hit: the result is false and hit is left as it was.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
             QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}
int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits, float maxDistance,
               std::uint32_t layerMask) {
    // Cleared here, so that the caller's list is empty even when there is no world to fill it.
    hits.clear();
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->RaycastAll(origin, direction, hits, maxDistance, layerMask) : 0;
}
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                std::uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}
int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out, std::uint32_t layerMask) {
    out.clear();
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->OverlapSphere(centre, radius, out, layerMask) : 0;
}
void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Without a world the call has no effect and is not remembered for a world made later.
    if (PhysicsWorld* w = PhysicsWorld::current()) w->IgnoreCollision(a, b, ignore);
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->IgnoreLayerCollision(a, b, ignore);
}
}  // namespace Physics
