// Cost per physics step of 240 humanoid puppets: all standing or walking
// unhit, then 40 of them knocked down at once, against bare Bullet stepping
// the same number of awake ragdolls (same shapes, masses and driven 6-DOF
// joints) with nothing else around.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <chrono>
#include <memory>
#include <vector>

#include "common/Figure.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "platform/anim/UnitAnimatorControllers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBuilder.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace {
constexpr float kStep = 0.02f;
constexpr int kRagdollLayer = 9;

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Two armies of 120 in ranks, facing each other; two thirds walk in place.
struct Battle {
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
            root.transform().SetPosition({static_cast<float>(k % 20) * 1.6f - 16.f, 0, (self ? -3.f : 3.f) + (self ? -1.f : 1.f) * static_cast<float>(k / 20) * 1.8f});
            root.transform().SetEulerAngles({0, self ? 0.f : 180.f, 0});
            HumanoidSkeleton s = HumanoidSkeleton::Build(engine.scene(), &root.transform());
            Animator& a = s.root->gameObject().AddComponent<Animator>();
            a.SetController(UnitAnimatorControllers::Body());
            a.SetBool(Animator::StringToHash("Walk"), i % 3 != 0);
            PuppetBuilder::Settings ps;
            ps.layer = kRagdollLayer;
            Puppet& p = PuppetBuilder::Humanoid(engine.scene(), s, ps);
            p.pinWeight = 0.5f;  // the units' standing pin weight
            all.push_back(&p);
        }
        for (int i = 0; i < 10; ++i) engine.Frame(kStep);
    }
    // Average milliseconds of one frame that runs exactly one physics step.
    double MsPerStep(int steps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) engine.Frame(kStep);
        return Ms(t0, Clock::now()) / steps;
    }
    void Knock(int n) {
        for (int i = 0; i < n; ++i) {
            Puppet& p = *all[static_cast<size_t>(i * static_cast<int>(all.size()) / n)];
            p.pinWeight = 0.f;  // lose balance, as a unit does after a hit
            p.AddForce(0, Vector3(0.3f, 0.4f, -1.f) * 120.f);
            knocked.push_back(&p);
        }
    }
    Engine engine;
    PhysicsWorld* world = nullptr;
    PuppetSystem* puppets = nullptr;
    std::vector<Puppet*> all;
    std::vector<Puppet*> knocked;
};

// Bare Bullet: ragdolls of the same eleven bodies and ten driven 6-DOF joints.
struct BareRagdolls {
    explicit BareRagdolls(int count) {
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
        world->setGravity({0, -9.81f, 0});
        auto ground = std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100));
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, ground.get());
        gi.m_startWorldTransform.setOrigin({0, -0.5f, 0});
        bodies.push_back(std::make_unique<btRigidBody>(gi));
        world->addRigidBody(bodies.back().get(), 1, -1);
        shapes.push_back(std::move(ground));
        for (int r = 0; r < count; ++r) AddRagdoll(btVector3(static_cast<float>(r % 20) * 1.6f - 16.f, 0, static_cast<float>(r / 20) * 1.8f), r);
    }
    struct Part {
        btCollisionShape* shape;
        btVector3 pivot;   // bone origin, world
        btVector3 centre;  // shape centre relative to the pivot
        float mass;
        int parent;
    };
    void AddRagdoll(btVector3 at, int r) {
        const HumanoidSkeleton ref{};  // proportions only
        (void)ref;
        const float m = 60.f;
        auto capsule = [&](float rad, float len) {
            shapes.push_back(std::make_unique<btCapsuleShape>(rad, std::max(len - 2 * rad, 0.01f)));
            return shapes.back().get();
        };
        auto box = [&](btVector3 half) {
            shapes.push_back(std::make_unique<btBoxShape>(half));
            return shapes.back().get();
        };
        shapes.push_back(std::make_unique<btSphereShape>(0.12f));
        btCollisionShape* head = shapes.back().get();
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
        for (const Part& p : parts) {
            btVector3 inertia;
            p.shape->calculateLocalInertia(p.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(p.mass, nullptr, p.shape, inertia);
            ci.m_startWorldTransform.setOrigin(at + p.pivot + p.centre);
            ci.m_angularDamping = 0.4f;
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            btRigidBody* b = bodies.back().get();
            b->setLinearVelocity(btVector3(0.3f, 0.4f, -1.f) * (r % 2 ? 8.f : 12.f));
            world->addRigidBody(b, 2, 1 | 2);
            made.push_back(b);
            if (p.parent >= 0) {
                const Part& q = parts[static_cast<size_t>(p.parent)];
                btTransform fa, fb;
                fa.setIdentity();
                fb.setIdentity();
                fa.setOrigin(-p.centre);
                fb.setOrigin(p.pivot - (q.pivot + q.centre));
                auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*b, *made[static_cast<size_t>(p.parent)], fa, fb);
                c->setLinearLowerLimit(btVector3(0, 0, 0));
                c->setLinearUpperLimit(btVector3(0, 0, 0));
                c->setAngularLowerLimit(btVector3(-1.5f, -0.5f, -0.7f));
                c->setAngularUpperLimit(btVector3(1.5f, 0.5f, 0.7f));
                for (int axis = 3; axis < 6; ++axis) {
                    c->enableMotor(axis, true);
                    c->setServo(axis, true);
                    c->setServoTarget(axis, 0.f);
                    c->setTargetVelocity(axis, 0.f);
                    c->setMaxMotorForce(axis, 300.f);
                    c->enableSpring(axis, true);
                    c->setStiffness(axis, 300.f * p.mass, false);
                    c->setDamping(axis, 6.f * p.mass, false);
                }
                world->addConstraint(c.get(), true);
                constraints.push_back(std::move(c));
            }
        }
    }
    double MsPerStep(int steps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) world->stepSimulation(kStep, 0, kStep);
        return Ms(t0, Clock::now()) / steps;
    }
    ~BareRagdolls() {
        for (auto& c : constraints) world->removeConstraint(c.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
};

void BM_PuppetsUnhit(benchmark::State& state) {
    Battle b(240);
    for (auto _ : state) b.engine.Frame(kStep);
}
BENCHMARK(BM_PuppetsUnhit)->Unit(benchmark::kMillisecond);

void BM_BareBullet40Ragdolls(benchmark::State& state) {
    BareRagdolls r(40);
    for (auto _ : state) r.world->stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_BareBullet40Ragdolls)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Battle battle(240);
    const double unhit = battle.MsPerStep(150);
    PrintFigure("puppets_240_unhit_ms_per_step", unhit, "ms (physics, puppets, animation; one step per frame)");
    PrintFigure("puppets_240_unhit_physics_ms", battle.world->stats().simulateSeconds * 1000.0, "ms (Bullet's share, last step)");

    battle.Knock(40);
    battle.engine.Frame(kStep);
    const double knocked = battle.MsPerStep(50);  // the first second down
    std::size_t awake = battle.puppets->awakeCount();
    PrintFigure("puppets_240_with_40_knocked_ms_per_step", knocked, "ms");
    PrintFigure("puppets_awake_after_knock", static_cast<double>(awake));

    BareRagdolls bare(40);
    bare.world->stepSimulation(kStep, 0, kStep);
    const double bareMs = bare.MsPerStep(50);
    PrintFigure("bare_bullet_40_ragdolls_ms_per_step", bareMs, "ms");
    PrintFigure("knocked_vs_bare_bullet_ratio", knocked / bareMs, "x");
    benchmark::Shutdown();
    return 0;
}
