// Cost per physics step of 240 humanoid puppets: all standing or walking
// unhit, then 40 of them knocked down at once, against bare Bullet stepping
// the same number of awake ragdolls (same shapes, masses and driven 6-DOF
// joints) with nothing else around.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "common/Figure.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBuilder.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace {
// Battle and BareRagdolls both advance by this step, so their milliseconds per step compare like
// with like. Fifty steps make one simulated second.
constexpr float kStep = 0.02f;
constexpr int kRagdollLayer = 9;

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Two armies of 120 in ranks, facing each other; two thirds walk in place.
struct Battle {
    // Builds the scene in dependency order: systems first, then the ground, whose top lies at y =
    // 0 where the units stand, then the units. Even numbers form the side at negative z, odd
    // numbers the side at positive z.
    explicit Battle(int units) {
        Time::Reset();
        world = &engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        puppets = &engine.AddSystem(std::make_unique<PuppetSystem>());
        GameObject& ground = engine.scene().CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
        for (int i = 0; i < units; ++i) {
            const bool self = i % 2 == 0;
            const int k = i / 2;
            GameObject& root = engine.scene().CreateGameObject("Unit");
            // Ranks hold 20 units, 1.6 apart, and lie 1.8 behind each other. Unit 45 is odd with k
            // = 22, so it stands third in the second rank: x = 2 * 1.6 - 16 = -12.8, z = 3 + 1.8 =
            // 4.8. BattlePlace repeats this formula, so change both together.
            root.transform().SetPosition({static_cast<float>(k % 20) * 1.6f - 16.f, 0, (self ? -3.f : 3.f) + (self ? -1.f : 1.f) * static_cast<float>(k / 20) * 1.8f});
            root.transform().SetEulerAngles({0, self ? 0.f : 180.f, 0});
            HumanoidSkeleton s = HumanoidSkeleton::Build(engine.scene(), &root.transform());
            Animator& a = s.root->gameObject().AddComponent<Animator>();
            a.SetController(UnitAnimatorControllers::Body());
            // Sides alternate by 2 and walking by 3, so both armies get the same mix: of units 0
            // to 5, 0 and 3 stand, one on each side.
            a.SetBool(Animator::StringToHash("Walk"), i % 3 != 0);
            PuppetBuilder::Settings ps;
            ps.layer = kRagdollLayer;
            Puppet& p = PuppetBuilder::Humanoid(engine.scene(), s, ps);
            p.pinWeight = 0.5f;  // the units' standing pin weight
            // Kept in unit order, because Knock and the free function Knocked both treat the index
            // as the unit's number.
            all.push_back(&p);
        }
        // Ten untimed frames, 0.2 s of simulated time, so that no caller measures the first frames
        // after the build.
        for (int i = 0; i < 10; ++i) engine.Frame(kStep);
    }
    // Average milliseconds of one frame that runs exactly one physics step (each kept in frames).
    double MsPerStep(int steps) {
        // Every call starts afresh and overwrites the averages and the frame list, so a caller
        // that wants the earlier ones must copy them first. steps must be above zero, since every
        // total is divided by it.
        physicsMs = syncMs = simulateMs = writeBackMs = 0.0;
        frames.ms.clear();
        double total = 0.0;
        for (int i = 0; i < steps; ++i) {
            const auto t0 = Clock::now();
            engine.Frame(kStep);
            // The clock is read before push_back runs, so neither the growth of the vector nor the
            // reading of the stats below counts as frame time.
            frames.ms.push_back(Ms(t0, Clock::now()));
            total += frames.ms.back();
            const PhysicsWorld::Stats& st = world->stats();
            // Contacts and delivery are counted only in this sum, so sync, simulate and write-back
            // together can come to less than physicsMs.
            physicsMs += (st.syncSeconds + st.simulateSeconds + st.writeBackSeconds + st.contactSeconds + st.deliverSeconds) * 1000.0;
            syncMs += st.syncSeconds * 1000.0;
            simulateMs += st.simulateSeconds * 1000.0;
            writeBackMs += st.writeBackSeconds * 1000.0;
        }
        physicsMs /= steps;
        syncMs /= steps;
        simulateMs /= steps;
        writeBackMs /= steps;
        return total / steps;
    }
    double physicsMs = 0.0, syncMs = 0.0, simulateMs = 0.0, writeBackMs = 0.0;
    FrameTimes frames;
    void Knock(int n) {
        for (int i = 0; i < n; ++i) {
            // Spreads the n picks evenly over the units. With 240 units and n = 40 it takes every
            // sixth: 0, 6, 12 up to 234. Those numbers are all even and divisible by 3, so the
            // fallen are standing units of the negative-z side. With n equal to the number of
            // units, each is taken once.
            Puppet& p = *all[static_cast<size_t>(i * static_cast<int>(all.size()) / n)];
            p.pinWeight = 0.f;  // lose balance, as a unit does after a hit
            // The vector is (36, 48, -120), the same as the impulse in BareRagdolls::AddRagdoll.
            // The two have to stay equal for the comparison to hold.
            p.AddForce(0, Vector3(0.3f, 0.4f, -1.f) * 120.f);
            knocked.push_back(&p);
        }
    }
    Engine engine;
    // world and puppets are borrowed: the engine received both systems as unique_ptr and owns
    // them.
    PhysicsWorld* world = nullptr;
    PuppetSystem* puppets = nullptr;
    std::vector<Puppet*> all;
    std::vector<Puppet*> knocked;
};

constexpr float kDeg = 0.0174533f;
// Joint limits of the puppet's muscles (low X, high X, Y, Z), after the pelvis.
constexpr float kLimits[10][4] = {
    {-30, 45, 30, 25},  {-40, 50, 60, 30}, {-170, 80, 60, 100}, {-150, 5, 15, 10}, {-170, 80, 60, 100},
    {-150, 5, 15, 10},  {-110, 45, 30, 45}, {-5, 150, 5, 5},     {-110, 45, 30, 45}, {-5, 150, 5, 5},
};

// Where Battle puts unit i of n, and which n / 40 of them Knock picks.
btVector3 BattlePlace(int i) {
    const bool self = i % 2 == 0;
    const int k = i / 2;
    // Must give the same place as Battle's constructor, or the bare scene would have other
    // neighbours touching the fallen. Unit 40 has k = 20 and opens the second rank of its side: x
    // = -16, z = -3 - 1.8 = -4.8.
    return {static_cast<float>(k % 20) * 1.6f - 16.f, 0,
            (self ? -3.f : 3.f) + (self ? -1.f : 1.f) * static_cast<float>(k / 20) * 1.8f};
}
bool Knocked(int i, int units, int knocked) {
    // Replays the index formula of Battle::Knock and looks for i among the results. With 240 and
    // 40, unit 12 is found at j = 2, while 13 is never hit. With knocked at 0 the loop does not
    // run, so nothing is divided by zero.
    for (int j = 0; j < knocked; ++j)
        if (j * units / knocked == i) return true;
    return false;
}

// Bare Bullet: ragdolls of the same eleven bodies and ten driven 6-DOF joints.
struct BareRagdolls {
    // An empty tag whose only job is to select the second constructor.
    struct BattleScene {};
    // The knocked ragdolls alone, in rows of 20 far enough apart not to touch.
    explicit BareRagdolls(int count) {
        Init();
        // Rows lie 6 apart: ragdoll 25 goes to x = 5 * 1.6 - 16 = -8, z = 6. With 40 ragdolls this
        // has the same spacing as Battle(40), whose two ranks stand at z = -3 and 3.
        for (int r = 0; r < count; ++r) AddRagdoll(btVector3(static_cast<float>(r % 20) * 1.6f - 16.f, 0, static_cast<float>(r / 20) * 6.f), false);
    }
    // The battle's scene: the knocked ragdolls where the battle has them, the
    // others as kinematic bodies swaying in the standing pose (moved by hand
    // every step, as an animation would).
    BareRagdolls(BattleScene, int units, int knocked) {
        Init();
        // With 240 and 40 this makes 40 dynamic ragdolls (440 bodies, 400 joints) and 200
        // kinematic ones (2200 bodies, no joints).
        for (int i = 0; i < units; ++i) AddRagdoll(BattlePlace(i), !Knocked(i, units, knocked));
    }
    // Has to run before the first AddRagdoll, which adds its bodies to the world made here. The
    // world keeps plain pointers to the dispatcher, broadphase, solver and configuration, so these
    // members must outlive it.
    void Init() {
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
        world->setGravity({0, -9.81f, 0});
        auto ground = std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100));
        // Mass 0 makes the body static. Bullet takes half extents, so this box is 1 thick and its
        // top lies at y = 0. Without a motion state, the start transform set below is what places
        // it.
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, ground.get());
        gi.m_startWorldTransform.setOrigin({0, -0.5f, 0});
        bodies.push_back(std::make_unique<btRigidBody>(gi));
        // A pair collides only if each side's mask holds the other's group. The ground is group 1,
        // dynamic ragdolls 2, kinematic ones 4. The ground accepts everything, but kinematic
        // bodies accept only group 2, so those two never make a pair.
        world->addRigidBody(bodies.back().get(), 1, -1);
        // Only ownership moves. The box keeps its address, so the pointer the body already holds
        // stays good.
        shapes.push_back(std::move(ground));
    }
    struct Part {
        btCollisionShape* shape;
        // Measured from the ragdoll's own place: AddRagdoll adds at to it when it sets a body's
        // transform.
        btVector3 pivot;   // bone origin, world
        btVector3 centre;  // shape centre relative to the pivot
        float mass;
        // Index into parts, or -1 for the pelvis. A parent must come before its children, because
        // the joint looks up the parent's body in made.
        int parent;
    };
    void AddRagdoll(btVector3 at, bool kinematic) {
        // Total mass of a ragdoll: the fractions in the table below add up to 1.
        const float m = 60.f;
        auto capsule = [&](float rad, float len) {
            // Bullet's capsule height leaves out the round ends, so they are taken off the full
            // length: the upper arm, 0.29 long with radius 0.055, gets 0.18. The lower bound keeps
            // the height positive if a limb were shorter than its two caps.
            shapes.push_back(std::make_unique<btCapsuleShape>(rad, std::max(len - 2 * rad, 0.01f)));
            return shapes.back().get();
        };
        auto box = [&](btVector3 half) {
            shapes.push_back(std::make_unique<btBoxShape>(half));
            return shapes.back().get();
        };
        shapes.push_back(std::make_unique<btSphereShape>(0.12f));
        btCollisionShape* head = shapes.back().get();
        // Limbs are laid end to end. A thigh hangs from 0.93 with its centre 0.215 lower, so it
        // ends at 0.5, where the shin starts, and the shin's 0.5 ends at the ground. The order
        // also sets which row of kLimits a part gets.
        std::vector<Part> parts = {
            {box({0.15f, 0.1f, 0.1f}), {0, 0.98f, 0}, {0, 0, 0}, 0.15f * m, -1},
            {box({0.17f, 0.21f, 0.1f}), {0, 1.08f, 0}, {0, 0.22f, 0}, 0.2f * m, 0},
            {head, {0, 1.55f, 0}, {0, 0.12f, 0}, 0.07f * m, 1},
            {capsule(0.055f, 0.29f), {-0.2f, 1.48f, 0}, {0, -0.145f, 0}, 0.05f * m, 1},
            {capsule(0.045f, 0.36f), {-0.2f, 1.19f, 0}, {0, -0.18f, 0}, 0.04f * m, 3},
            {capsule(0.055f, 0.29f), {0.2f, 1.48f, 0}, {0, -0.145f, 0}, 0.05f * m, 1},
            {capsule(0.045f, 0.36f), {0.2f, 1.19f, 0}, {0, -0.18f, 0}, 0.04f * m, 5},
            {capsule(0.075f, 0.43f), {-0.1f, 0.93f, 0}, {0, -0.215f, 0}, 0.12f * m, 0},
            {capsule(0.06f, 0.5f), {-0.1f, 0.5f, 0}, {0, -0.25f, 0}, 0.08f * m, 7},
            {capsule(0.075f, 0.43f), {0.1f, 0.93f, 0}, {0, -0.215f, 0}, 0.12f * m, 0},
            {capsule(0.06f, 0.5f), {0.1f, 0.5f, 0}, {0, -0.25f, 0}, 0.08f * m, 9},
        };
        std::vector<btRigidBody*> made;
        if (kinematic) {
            for (const Part& p : parts) {
                btRigidBody::btRigidBodyConstructionInfo ci(0.f, nullptr, p.shape);
                ci.m_startWorldTransform.setOrigin(at + p.pivot + p.centre);
                bodies.push_back(std::make_unique<btRigidBody>(ci));
                btRigidBody* b = bodies.back().get();
                // Kinematic bodies are placed by Step and push the ragdolls without being pushed
                // back.
                b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                world->addRigidBody(b, 4, 2);  // kinematic bodies meet only the ragdolls
                // Keeps the body from falling asleep, so its moves go on counting for the ragdolls
                // it touches.
                b->forceActivationState(DISABLE_DEACTIVATION);
                // The phase grows per body, not per ragdoll: the first body gets 0, the second
                // 0.37, the twelfth 4.07 radians. Neighbouring parts therefore sway out of step
                // with each other.
                standing.push_back({b, b->getWorldTransform(), static_cast<float>(standing.size()) * 0.37f});
            }
            return;
        }
        for (const Part& p : parts) {
            btVector3 inertia;
            // Bullet reads a zero inertia as one that cannot be turned, so the inertia must be
            // worked out from shape and mass before the body is made.
            p.shape->calculateLocalInertia(p.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(p.mass, nullptr, p.shape, inertia);
            ci.m_startWorldTransform.setOrigin(at + p.pivot + p.centre);
            ci.m_angularDamping = 0.4f;
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            btRigidBody* b = bodies.back().get();
            // The same knock as the puppets get: an impulse on the pelvis.
            if (p.parent < 0) b->applyCentralImpulse(btVector3(0.3f, 0.4f, -1.f) * 120.f);
            // The pelvis enters the world already moving: its mass is 0.15 * 60 = 9, so the
            // impulse gives it a velocity of about (4, 5.3, -13.3).
            world->addRigidBody(b, 2, 1 | 2 | 4);
            made.push_back(b);
            if (p.parent >= 0) {
                const Part& q = parts[static_cast<size_t>(p.parent)];
                btTransform fa, fb;
                fa.setIdentity();
                fb.setIdentity();
                // Both frames must name the same point, the bone's pivot, each measured from its
                // own body's centre. For the shin, fa is 0.25 above its centre at 0.25, and fb is
                // 0.5 - 0.715 = -0.215 from the thigh's centre: both give y = 0.5. Plain
                // subtraction is enough because every body starts unrotated.
                fa.setOrigin(-p.centre);
                fb.setOrigin(p.pivot - (q.pivot + q.centre));
                auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*b, *made[static_cast<size_t>(p.parent)], fa, fb);
                // Equal lower and upper limits lock the three linear axes, so the bones can turn
                // at the pivot but not come apart.
                c->setLinearLowerLimit(btVector3(0, 0, 0));
                c->setLinearUpperLimit(btVector3(0, 0, 0));
                // The puppet's limits and its muscles: springs toward the rest pose.
                const float* lim = kLimits[made.size() - 2];
                // The body was added to made before this, so the chest, second in the table, reads
                // row 0 and the eleventh part row 9. Only X has separate ends; Y and Z are
                // symmetric, so the chest turns from -30 to 45 about X but 30 either way about Y.
                c->setAngularLowerLimit(btVector3(lim[0], -lim[2], -lim[3]) * kDeg);
                c->setAngularUpperLimit(btVector3(lim[1], lim[2], lim[3]) * kDeg);
                // Springs scale with the lighter of the two bodies. A forearm of 2.4 on an upper
                // arm of 3 gets stiffness 720 and damping 14.4.
                const float mass = std::min(p.mass, q.mass);
                // Axes 0 to 2 are the linear ones, 3 to 5 the angular ones.
                for (int axis = 3; axis < 6; ++axis) {
                    c->enableSpring(axis, true);
                    // false tells Bullet to use the stiffness as given instead of capping it for
                    // the step length; the damping below keeps the default cap.
                    c->setStiffness(axis, 300.f * mass, false);
                    c->setDamping(axis, 6.f * mass);
                    c->setEquilibriumPoint(axis, 0.f);
                }
                // true turns off collisions between the two jointed bodies, whose shapes meet at
                // the pivot and would otherwise push each other apart.
                world->addConstraint(c.get(), true);
                constraints.push_back(std::move(c));
            }
        }
    }
    void Step() {
        // Standing bodies sway a few centimetres and turn a few degrees, at walking pace.
        time += kStep;
        // The standing bodies move before the world steps, because Bullet takes a kinematic body's
        // velocity from the change of its transform since the last step.
        for (const Standing& s : standing) {
            const float a = std::sin(time * 6.f + s.phase);
            // Each pose is worked out from the rest transform, not from the previous pose, so
            // rounding cannot add up to a drift. The tilt reaches 0.3 rad, about 17 degrees.
            btTransform t = s.rest;
            t.setOrigin(t.getOrigin() + btVector3(0.f, 0.02f * a, 0.08f * a));
            t.setRotation(btQuaternion(btVector3(1, 0, 0), 0.3f * a));
            s.body->setWorldTransform(t);
        }
        // With 0 substeps Bullet makes exactly one step of the length passed in, with no
        // accumulator and no interpolation.
        world->stepSimulation(kStep, 0, kStep);
    }
    // Reads the clock once around the whole loop, so moving the standing bodies is part of the
    // figure, as animation is in Battle's.
    double MsPerStep(int steps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) Step();
        return Ms(t0, Clock::now()) / steps;
    }
    struct Standing {
        btRigidBody* body;
        btTransform rest;
        float phase;
    };
    std::vector<Standing> standing;
    float time = 0.f;
    // Bodies and constraints are members declared after the world and so die before it; they must
    // leave it here, or it would be left holding dead pointers. Constraints go first, while the
    // bodies they join are still there.
    ~BareRagdolls() {
        for (auto& c : constraints) world->removeConstraint(c.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // Declared before the bodies, which are declared before the constraints, so that destruction
    // runs the other way and nothing outlives what it points to.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
};

// The stepping alone, for callgrind's --toggle-collect=ProfiledSteps*.
[[gnu::noinline]] double ProfiledSteps(Battle& b, int steps) { return b.MsPerStep(steps); }
[[gnu::noinline]] double ProfiledSteps(BareRagdolls& b, int steps) { return b.MsPerStep(steps); }

void BM_PuppetsUnhit(benchmark::State& state) {
    Battle b(240);
    for (auto _ : state) b.engine.Frame(kStep);
}
BENCHMARK(BM_PuppetsUnhit)->Unit(benchmark::kMillisecond);

// The constructor has already knocked these ragdolls, so the average covers the fall and whatever
// follows for as long as the library keeps iterating. The figures in main cover a fixed 50 steps
// instead.
void BM_BareBullet40Ragdolls(benchmark::State& state) {
    BareRagdolls r(40);
    for (auto _ : state) r.Step();
}
BENCHMARK(BM_BareBullet40Ragdolls)->Unit(benchmark::kMillisecond);
}  // namespace

// Best of three runs of each measurement: other work on the machine only adds.
int main(int argc, char** argv) {
    // --profile unhit|knocked [steps]: only the stepping, for perf or callgrind.
    if (argc >= 3 && std::string(argv[1]) == "--profile" &&
        (std::string(argv[2]) == "bare" || std::string(argv[2]) == "scene")) {
        auto bare = std::string(argv[2]) == "bare" ? std::make_unique<BareRagdolls>(40)
                                                   : std::make_unique<BareRagdolls>(BareRagdolls::BattleScene{}, 240, 40);
        // One step outside the profile, matching the frame the battle runs after Knock.
        bare->Step();
        // The count must be a positive number: atoi turns other text into 0, and MsPerStep divides
        // by it.
        const double ms = ProfiledSteps(*bare, argc >= 4 ? std::atoi(argv[3]) : 50);
        std::printf("bare: %.3f ms per step\n", ms);
        // _Exit does not flush stdio, so without this the printed line could be lost when the
        // output goes to a pipe or file.
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (argc >= 3 && std::string(argv[1]) == "--profile") {
        // Any word except knocked, bare and scene runs the unhit battle; the word itself becomes
        // the label of the printed line.
        const bool knock = std::string(argv[2]) == "knocked";
        const int steps = argc >= 4 ? std::atoi(argv[3]) : 500;
        Battle b(240);
        if (knock) {
            b.Knock(40);
            b.engine.Frame(kStep);
        }
        // The difference printed below shows whether each frame really ran one physics step, which
        // the per-step figures rely on.
        const long s0 = b.engine.fixedStepCount();
        const double ms = ProfiledSteps(b, steps);
        std::printf("%ld fixed steps in %d frames\n", b.engine.fixedStepCount() - s0, steps);
        std::printf("%s: %.3f ms per step (physics %.3f: sync %.3f, simulate %.3f, write-back %.3f)\n", argv[2], ms,
                    b.physicsMs, b.syncMs, b.simulateMs, b.writeBackMs);
        std::fflush(stdout);
        std::_Exit(0);  // skip teardown so that it stays out of the profile
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The minima start far above any real measurement, so the first run always replaces them.
    double unhit = 1e9, unhitPhysics = 0, knocked = 1e9, knockedPhysics = 0, bareMs = 1e9, sceneMs = 1e9;
    double knockedSync = 0, knockedSimulate = 0, knockedWriteBack = 0;
    std::size_t awake = 0;
    std::vector<double> runRatios, runSceneRatios;  // each run's battle against its own bare runs
    FrameTimes unhitFrames, knockedFrames;           // every frame of every run
    for (int run = 0; run < 5; ++run) {
        Battle battle(240);
        const double u = battle.MsPerStep(100);
        // Copied now because the next MsPerStep clears the list.
        unhitFrames.ms.insert(unhitFrames.ms.end(), battle.frames.ms.begin(), battle.frames.ms.end());
        // The physics share is taken from the run that gave the best total, so the two figures
        // belong together.
        if (u < unhit) unhit = u, unhitPhysics = battle.physicsMs;
        battle.Knock(40);
        // The frame that takes the knock itself stays out of the average; the bare worlds below
        // skip their first step in the same way.
        battle.engine.Frame(kStep);
        const double k = battle.MsPerStep(50);  // the first second down
        knockedFrames.ms.insert(knockedFrames.ms.end(), battle.frames.ms.begin(), battle.frames.ms.end());
        if (k < knocked) {
            knocked = k, knockedPhysics = battle.physicsMs, awake = battle.puppets->awakeCount();
            knockedSync = battle.syncMs, knockedSimulate = battle.simulateMs, knockedWriteBack = battle.writeBackMs;
        }
        BareRagdolls bare(40);
        bare.Step();
        const double b = bare.MsPerStep(50);
        bareMs = std::min(bareMs, b);
        BareRagdolls scene(BareRagdolls::BattleScene{}, 240, 40);
        scene.Step();
        const double sc = scene.MsPerStep(50);
        sceneMs = std::min(sceneMs, sc);
        // Both numbers come from the same run, so a slow spell of the machine tends to weigh on
        // both sides of the ratio.
        runRatios.push_back(k / b);
        runSceneRatios.push_back(k / sc);
    }
    // Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; for an
    // even count it gives the upper of the two middle values.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    PrintFigure("puppets_240_unhit_ms_per_step", unhit, "ms (physics, puppets and animation; one step per frame)");
    PrintFrameFigure("puppets_240_unhit frame, all runs", unhitFrames);
    PrintFrameFigure("puppets_240_with_40_knocked frame, all runs", knockedFrames);
    PrintFigure("puppets_240_unhit_physics_ms_per_step", unhitPhysics, "ms (of which the physics world)");
    PrintFigure("puppets_240_with_40_knocked_ms_per_step", knocked, "ms");
    PrintFigure("puppets_240_with_40_knocked_physics_ms_per_step", knockedPhysics, "ms (of which the physics world)");
    PrintFigure("puppets_awake_after_knock", static_cast<double>(awake));
    PrintFigure("bare_bullet_40_ragdolls_ms_per_step", bareMs, "ms");
    // Divides one minimum by another, and they may come from different runs; the median below
    // pairs values of the same run.
    PrintFigure("knocked_vs_bare_bullet_ratio", knocked / bareMs, "x (whole battle against the 40 ragdolls alone)");
    PrintFigure("knocked_vs_bare_bullet_ratio_median", median(runRatios),
                "x (median over runs of each run's battle against its own bare run)");
    PrintFigure("knocked_extra_vs_bare_bullet_ratio", (knocked - unhit) / bareMs,
                "x (what knocking 40 adds, against the 40 ragdolls alone)");
    // Where the knocked battle's step goes.
    PrintFigure("knocked_sync_ms", knockedSync, "ms (bodies and colliders into the world)");
    PrintFigure("knocked_simulate_ms", knockedSimulate, "ms (Bullet's step)");
    PrintFigure("knocked_write_back_ms", knockedWriteBack, "ms (bodies back to their objects)");
    PrintFigure("knocked_puppets_and_animation_ms", knocked - knockedPhysics, "ms (puppet steps, animation, mapping)");
    // Bare Bullet with the same scene: the 40 ragdolls where the battle knocks
    // them, among 200 kinematic ragdolls that move every step. What is left is
    // the cost of the platform (sync, puppets, animation) over Bullet's own.
    PrintFigure("bare_bullet_scene_ms_per_step", sceneMs, "ms (40 ragdolls among 200 moving kinematic ones)");
    PrintFigure("knocked_vs_bare_bullet_scene_ratio", knocked / sceneMs, "x (whole battle against the same scene in bare Bullet)");
    PrintFigure("knocked_vs_bare_bullet_scene_ratio_median", median(runSceneRatios), "x (median over runs)");

    // The same 40 ragdolls as puppets with no one else around.
    double alone = 1e9;
    for (int run = 0; run < 3; ++run) {
        Battle b40(40);
        // As many knocks as units, so every puppet falls.
        b40.Knock(40);
        b40.engine.Frame(kStep);
        alone = std::min(alone, b40.MsPerStep(50));
    }
    PrintFigure("puppets_40_knocked_alone_ms_per_step", alone, "ms");
    PrintFigure("puppets_40_knocked_alone_vs_bare_bullet_ratio", alone / bareMs, "x");
    benchmark::Shutdown();
    return 0;
}
