// The libraries alone, set up as the game sets them up (see PhysicsWorld,
// PuppetBuilder, ConfigurableJoint and NavMeshSystem): what the battle frame
// would cost with no game code between them.
#include "battle/BareBattle.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
constexpr float kFixedStep = 1.f / 50.f;
constexpr float kFrame = 1.f / 60.f;
constexpr float kDeg = 0.0174532925f;
constexpr float kUnitMass = 60.f;
constexpr float kWalkSpeed = 1.5f;  // bodies pushing into the other army
constexpr int kPerRow = 15;

// The humanoid of 1.8 m standing at the origin facing +Z, in the order of the
// game's muscles (a parent always before its children).
enum class Shape { Box, Sphere, Capsule };
struct Part {
    int parent;
    btVector3 bone;    // the bone's origin, where the joint to the parent sits
    Shape shape;
    btVector3 size;    // box half extents; sphere or capsule: radius, full height
    float centerY;     // the shape's centre below or above the bone's origin
    float massShare;
    float lowX, highX, limitY, limitZ;  // degrees
};
const Part kParts[11] = {
    {-1, {0.f, 0.98f, 0.f}, Shape::Box, {0.15f, 0.10f, 0.10f}, 0.f, 0.15f, 0, 0, 0, 0},
    {0, {0.f, 1.08f, 0.f}, Shape::Box, {0.17f, 0.21f, 0.10f}, 0.22f, 0.20f, -30, 45, 30, 25},
    {1, {0.f, 1.55f, 0.f}, Shape::Sphere, {0.12f, 0.f, 0.f}, 0.12f, 0.07f, -40, 50, 60, 30},
    {1, {-0.20f, 1.48f, 0.f}, Shape::Capsule, {0.055f, 0.29f, 0.f}, -0.145f, 0.05f, -170, 80, 60, 100},
    {3, {-0.20f, 1.19f, 0.f}, Shape::Capsule, {0.045f, 0.36f, 0.f}, -0.18f, 0.04f, -150, 5, 15, 10},
    {1, {0.20f, 1.48f, 0.f}, Shape::Capsule, {0.055f, 0.29f, 0.f}, -0.145f, 0.05f, -170, 80, 60, 100},
    {5, {0.20f, 1.19f, 0.f}, Shape::Capsule, {0.045f, 0.36f, 0.f}, -0.18f, 0.04f, -150, 5, 15, 10},
    {0, {-0.10f, 0.93f, 0.f}, Shape::Capsule, {0.075f, 0.43f, 0.f}, -0.215f, 0.12f, -110, 45, 30, 45},
    {7, {-0.10f, 0.50f, 0.f}, Shape::Capsule, {0.06f, 0.50f, 0.f}, -0.25f, 0.08f, -5, 150, 5, 5},
    {0, {0.10f, 0.93f, 0.f}, Shape::Capsule, {0.075f, 0.43f, 0.f}, -0.215f, 0.12f, -110, 45, 30, 45},
    {9, {0.10f, 0.50f, 0.f}, Shape::Capsule, {0.06f, 0.50f, 0.f}, -0.25f, 0.08f, -5, 150, 5, 5},
};

// Bullet's per-step damping for a per-second drag, as the game converts it.
float Damping(float drag) { return 1.f - std::pow(1.f / (1.f + drag * kFixedStep), 1.f / kFixedStep); }

btVector3 PartCenter(int i) { return kParts[i].bone + btVector3(0, kParts[i].centerY, 0); }

// Where a unit stands: rows of 15, 2 m apart, the armies 8 m apart facing each other.
btTransform UnitPlace(int slot, bool east) {
    const float x = -14.f + static_cast<float>(slot % kPerRow) * 2.f;
    const float row = static_cast<float>(slot / kPerRow) * 2.f;
    return btTransform(btQuaternion(btVector3(0, 1, 0), east ? SIMD_PI : 0.f),
                       btVector3(x, 0, east ? 4.f + row : -4.f - row));
}

// A unit's parts never meet each other, as the game ignores a puppet's
// internal pairs.
struct UnitFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const int u0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        const int u1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        return u0 < 0 || u0 != u1;
    }
};

struct Physics {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btCollisionShape* partShapes[11] = {};
    UnitFilter filter;
    int units = 0;

    struct Walker {  // an awake ragdoll and where its army walks
        std::vector<btRigidBody*> parts;
        btVector3 forward;
        btQuaternion facing;
    };
    struct Carried {  // a kinematic unit moved as one piece
        std::vector<btRigidBody*> parts;
        btTransform home;
        float phase;
    };
    std::vector<Walker> walkers;
    std::vector<Carried> carried;
    float time = 0.f;

    Physics() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        for (int i = 0; i < 11; ++i) {
            const Part& p = kParts[i];
            std::unique_ptr<btCollisionShape> s;
            if (p.shape == Shape::Box) s = std::make_unique<btBoxShape>(p.size);
            else if (p.shape == Shape::Sphere) s = std::make_unique<btSphereShape>(p.size.x());
            else s = std::make_unique<btCapsuleShape>(p.size.x(), std::max(0.01f, p.size.y() - 2.f * p.size.x()));
            partShapes[i] = s.get();
            shapes.push_back(std::move(s));
        }
        // The level's ground: a box 160 x 200 m, its top at 0.
        auto ground = std::make_unique<btBoxShape>(btVector3(80.f, 0.5f, 100.f));
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, ground.get());
        info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        info.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(-1);
        world.addRigidBody(body.get());
        body->forceActivationState(ISLAND_SLEEPING);
        shapes.push_back(std::move(ground));
        bodies.push_back(std::move(body));
    }
    ~Physics() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    btRigidBody* AddPart(int i, const btTransform& unit, bool kinematic) {
        const float mass = kinematic ? 0.f : kUnitMass * kParts[i].massShare;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) partShapes[i]->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, partShapes[i], inertia);
        info.m_startWorldTransform = unit * btTransform(btQuaternion::getIdentity(), PartCenter(i));
        info.m_friction = 0.7f;
        info.m_angularDamping = Damping(0.5f);
        auto b = std::make_unique<btRigidBody>(info);
        b->setUserIndex(units);
        if (kinematic) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        else b->setSleepingThresholds(0.5f, 1.f);
        world.addRigidBody(b.get());
        // Awake throughout, as the game's count of awake bodies was at the time.
        b->forceActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }

    // The game's joint: child A to parent B at the child's bone, linear axes
    // locked, angular limits, and springs toward the rest pose capped as the
    // game caps them.
    void Join(int i, btRigidBody& a, btRigidBody& b, const btTransform& unit) {
        const Part& p = kParts[i];
        const btTransform at = unit * btTransform(btQuaternion::getIdentity(), p.bone);
        auto j = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, a.getWorldTransform().inverse() * at,
                                                                  b.getWorldTransform().inverse() * at, RO_XYZ);
        for (int k = 0; k < 3; ++k) j->setLimit(k, 0, 0);
        j->setLimit(3, std::max(p.lowX * kDeg, -SIMD_PI), std::min(p.highX * kDeg, SIMD_PI));
        j->setLimit(4, -std::min(p.limitY, 89.f) * kDeg, std::min(p.limitY, 89.f) * kDeg);
        j->setLimit(5, -p.limitZ * kDeg, p.limitZ * kDeg);
        const float mass = a.getInvMass() > 0 && b.getInvMass() > 0
                               ? std::min(1.f / a.getInvMass(), 1.f / b.getInvMass())
                               : 0.f;
        if (mass > 0.f) {
            const btMatrix3x3 axes = a.getWorldTransform().getBasis() * j->getFrameOffsetA().getBasis();
            for (int k = 0; k < 3; ++k) {
                // The moment about the axis each side, as the game's stiffness cap sees it.
                auto moment = [&](const btRigidBody& r, const btTransform& f) {
                    const float inv = (r.getInvInertiaTensorWorld() * axes.getColumn(k)).length();
                    return f.getOrigin().length2() / r.getInvMass() + (inv > 0 ? 1.f / inv : 0.f);
                };
                const float ma = moment(a, j->getFrameOffsetA()), mb = moment(b, j->getFrameOffsetB());
                const float m = ma * mb / (ma + mb);
                j->enableSpring(3 + k, true);
                j->setDamping(3 + k, 6.f * mass);
                j->setStiffness(3 + k, std::min(300.f * mass, m / (4.f * kFixedStep * kFixedStep)), false);
                j->setEquilibriumPoint(3 + k, 0.f);
            }
        }
        world.addConstraint(j.get(), true);
        joints.push_back(std::move(j));
    }

    // Parts are dealt over the humanoids in the muscles' order, so any first
    // few of them make a jointed tree.
    void Build(const BareCounts& n) {
        const int ragdolls = std::max(n.ragdolls, (n.awakeBodies + 10) / 11);
        const int kinematicUnits = (n.kinematicBodies + 10) / 11;
        int jointsLeft = n.joints;
        int slot[2] = {0, 0};
        auto unit = [&](int i) {
            const bool east = i % 2 == 1;
            return std::make_pair(east, UnitPlace(slot[east]++, east));
        };
        for (int r = 0; r < ragdolls; ++r) {
            const int parts = n.awakeBodies / ragdolls + (r < n.awakeBodies % ragdolls ? 1 : 0);
            if (parts == 0) continue;
            const auto [east, place] = unit(r);
            Walker w;
            w.forward = btVector3(0, 0, east ? -1.f : 1.f);
            w.facing = place.getRotation();
            for (int i = 0; i < parts; ++i) {
                w.parts.push_back(AddPart(i, place, false));
                if (kParts[i].parent >= 0 && jointsLeft > 0) {
                    Join(i, *w.parts[i], *w.parts[kParts[i].parent], place);
                    --jointsLeft;
                }
            }
            walkers.push_back(std::move(w));
            ++units;
        }
        int kinematicLeft = n.kinematicBodies;
        for (int u = 0; u < kinematicUnits; ++u) {
            const auto [east, place] = unit(u);
            Carried c{{}, place, static_cast<float>(u) * 0.7f};
            const int parts = std::min(11, kinematicLeft);
            kinematicLeft -= parts;
            for (int i = 0; i < parts; ++i) c.parts.push_back(AddPart(i, place, true));
            // Joints the game keeps on resting bodies.
            for (int i = 1; i < parts && jointsLeft > 0; ++i, --jointsLeft)
                Join(i, *c.parts[i], *c.parts[kParts[i].parent], place);
            carried.push_back(std::move(c));
            ++units;
        }
    }

    // Before each step: each awake part is pulled toward its place in a
    // standing body walking on (bounded, so a body blocked by the other army
    // pushes rather than flies), and each kinematic unit walks to and fro.
    void Step() {
        time += kFixedStep;
        for (Walker& w : walkers) {
            const btVector3 hips = w.parts[0]->getCenterOfMassPosition();
            const btVector3 base(hips.x(), 0.f, hips.z());
            // Each army walks to a line a metre into the other: the fronts press together.
            const float ahead = 1.f - w.forward.dot(base);
            const btVector3 walk = w.forward * std::clamp(ahead * kWalkSpeed, -kWalkSpeed, kWalkSpeed);
            for (std::size_t i = 0; i < w.parts.size(); ++i) {
                btRigidBody& b = *w.parts[i];
                const btVector3 target = base + quatRotate(w.facing, PartCenter(static_cast<int>(i)));
                btVector3 a = 60.f * (target - b.getCenterOfMassPosition()) + 10.f * (walk - b.getLinearVelocity());
                if (a.length2() > 15.f * 15.f) a *= 15.f / a.length();
                b.applyCentralForce(a / b.getInvMass());
            }
        }
        for (Carried& c : carried) {
            const float s = std::sin(time * 2.5f + c.phase);
            btTransform t = c.home;
            t.setOrigin(t.getOrigin() + quatRotate(t.getRotation(), btVector3(0.3f * s, 0, 0.8f * s)));
            t.setRotation(t.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.3f * s));
            for (std::size_t i = 0; i < c.parts.size(); ++i) {
                const btVector3 at = PartCenter(static_cast<int>(i));
                c.parts[i]->setWorldTransform(t * btTransform(btQuaternion::getIdentity(), at));
            }
        }
        world.stepSimulation(kFixedStep, 0, kFixedStep);
    }
};

// The first level's walkable field, 100 x 140 m, built by Recast with the
// environment's settings, and a crowd set up as the game's.
struct Crowd {
    dtNavMesh* nav = nullptr;
    dtCrowd* crowd = nullptr;

    Crowd() {
        const float verts[] = {-50, 0, -70, 50, 0, -70, 50, 0, 70, -50, 0, 70};
        const int tris[] = {0, 2, 1, 0, 3, 2};
        rcContext ctx(false);
        rcConfig cfg{};
        cfg.cs = 0.3f;
        cfg.ch = 0.2f;
        cfg.walkableSlopeAngle = 45.f;
        cfg.walkableHeight = static_cast<int>(std::ceil(2.f / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(0.4f / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(0.4f / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = static_cast<int>(2.f / (cfg.cs * cfg.cs));
        cfg.mergeRegionArea = static_cast<int>(20.f / (cfg.cs * cfg.cs));
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cfg.cs * 6.f;
        cfg.detailSampleMaxError = cfg.ch;
        rcCalcBounds(verts, 4, cfg.bmin, cfg.bmax);
        cfg.bmin[1] -= 1.f;
        cfg.bmax[1] += 1.f;
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pm = rcAllocPolyMesh();
        rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
        unsigned char areas[2] = {0, 0};
        bool ok = rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 4, tris, 2, areas);
        ok = ok && rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, cfg.walkableClimb);
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        ok = ok && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
             rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm) &&
             rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
        unsigned char* data = nullptr;
        int size = 0;
        if (ok) {
            for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = 1;
            dtNavMeshCreateParams p{};
            p.verts = pm->verts;
            p.vertCount = pm->nverts;
            p.polys = pm->polys;
            p.polyAreas = pm->areas;
            p.polyFlags = pm->flags;
            p.polyCount = pm->npolys;
            p.nvp = pm->nvp;
            p.detailMeshes = dm->meshes;
            p.detailVerts = dm->verts;
            p.detailVertsCount = dm->nverts;
            p.detailTris = dm->tris;
            p.detailTriCount = dm->ntris;
            p.walkableHeight = 2.f;
            p.walkableRadius = 0.4f;
            p.walkableClimb = 0.4f;
            rcVcopy(p.bmin, pm->bmin);
            rcVcopy(p.bmax, pm->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            ok = dtCreateNavMeshData(&p, &data, &size);
        }
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pm);
        rcFreePolyMeshDetail(dm);
        nav = dtAllocNavMesh();
        if (!ok || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
            if (ok) dtFree(data);
            throw std::runtime_error("bare battle: the field's navigation mesh did not build");
        }
    }
    ~Crowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(nav);
    }

    // Two armies in the units' rows, each walking to beyond the other's back
    // rows: the fronts meet and pass through each other with avoidance on.
    void Build(int agents) {
        crowd = dtAllocCrowd();
        crowd->init(std::max(agents, 256), 2.f, nav);
        dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
        const unsigned char divs[5] = {5, 5, 5, 7, 7}, rings[5] = {2, 2, 2, 2, 3}, depth[5] = {1, 1, 2, 3, 3};
        for (int i = 1; i < 5; ++i) {
            oa.velBias = 0.5f;
            oa.adaptiveDivs = divs[i];
            oa.adaptiveRings = rings[i];
            oa.adaptiveDepth = depth[i];
            crowd->setObstacleAvoidanceParams(i, &oa);
        }
        dtCrowdAgentParams p{};
        p.radius = 0.35f;
        p.height = 1.8f;
        p.maxAcceleration = 8.f;
        p.maxSpeed = 4.5f;
        p.pathOptimizationRange = p.radius * 30.f;
        p.collisionQueryRange = p.radius * 12.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 4;
        p.separationWeight = 2.f;
        const float extents[3] = {2.f, 4.f, 2.f};
        const dtNavMeshQuery* q = crowd->getNavMeshQuery();
        const dtQueryFilter* filter = crowd->getFilter(0);
        int slot[2] = {0, 0};
        for (int i = 0; i < agents; ++i) {
            const bool east = i % 2 == 1;
            const btVector3 at = UnitPlace(slot[east]++, east).getOrigin();
            const float pos[3] = {at.x(), 0.f, at.z()};
            const int id = crowd->addAgent(pos, &p);
            const float goal[3] = {at.x(), 0.f, east ? -45.f : 45.f};
            dtPolyRef ref = 0;
            float nearest[3];
            if (id < 0 || dtStatusFailed(q->findNearestPoly(goal, extents, filter, &ref, nearest)) || !ref)
                throw std::runtime_error("bare battle: an agent found no place on the field");
            crowd->requestMoveTarget(id, ref, nearest);
        }
    }
};
}  // namespace

FrameTimes BareBattleFrames(const BareCounts& counts, int frames) {
    Physics physics;
    physics.Build(counts);
    Crowd crowd;
    crowd.Build(counts.agents);
    // Five fixed steps in six frames, due as the game's fixed-step clock has them.
    long frame = 0;
    auto step = [&] {
        const long due = (frame + 1) * 5 / 6 - frame * 5 / 6;
        for (long i = 0; i < due; ++i) physics.Step();
        crowd.crowd->update(kFrame, nullptr);
        ++frame;
    };
    for (int i = 0; i < 180; ++i) step();  // the fronts meet
    return TimeFrames(frames, step);
}
