// Cost of animating the units of a large battle: each unit has a body
// animator (walking) and an attack animator on the fifteen-bone skeleton,
// swinging every second or so with its events firing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "common/Figure.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
// Fires the attack trigger now and then, like an attacker component.
class Swinger : public Component {
public:
    // Stays null until Battle assigns it. Update dereferences it unchecked, so the assignment must
    // come before the first frame.
    Animator* attack = nullptr;
    float next = 0.f;
    int events = 0;
    // All nine messages share one counter, so the total shows that events fire but not which. The
    // handlers capture this, so they are valid only while the component lives at the same address.
    Swinger() {
        for (const char* e : {"SetToHitting", "SetToNotHitting", "WeaponHoldingPos", "ShootBow", "ReloadBow",
                              "ThrowTheSpear", "ReloadTheSpear", "ShootStone", "ReloadStone"})
            RegisterMessage(e, [this] { ++events; });
    }
    void Update() override {
        next -= Time::deltaTime();
        // The timer is set back to 1.5 rather than having 1.5 added, so any overshoot is dropped
        // and the interval is never shorter than 1.5 s of game time.
        if (next <= 0.f) {
            attack->SetTrigger(Animator::StringToHash("Attack"));
            next = 1.5f;
        }
    }
};

struct Battle {
    explicit Battle(int units) {
        Time::Reset();
        engine.AddSystem(std::make_unique<AnimationSystem>());
        const HumanoidAttack kinds[] = {HumanoidAttack::Club,  HumanoidAttack::Axe,   HumanoidAttack::Katana,
                                        HumanoidAttack::Bow,   HumanoidAttack::Spear, HumanoidAttack::Stone,
                                        HumanoidAttack::Fists, HumanoidAttack::ShieldBash};
        for (int i = 0; i < units; ++i) {
            GameObject& root = engine.scene().CreateGameObject("Unit");
            // A grid 20 units wide with 2 m spacing: unit 47 is in column 7, row 2, so it stands
            // at x = 14, z = 4.
            root.transform().SetPosition({static_cast<float>(i % 20) * 2.f, 0, static_cast<float>(i / 20) * 2.f});
            HumanoidSkeleton s = HumanoidSkeleton::Build(engine.scene(), &root.transform());
            Animator& body = s.root->gameObject().AddComponent<Animator>();
            body.SetController(UnitAnimatorControllers::Body());
            // Every third unit stands still: of 240 units, 80 idle and 160 walk.
            body.SetBool(Animator::StringToHash("Walk"), i % 3 != 0);
            Animator& attack = s.root->gameObject().AddComponent<Animator>();
            attack.SetController(UnitAnimatorControllers::Attack(kinds[i % 8]));
            attack.updateOrder = UnitAnimatorControllers::kAttackAnimatorOrder;
            auto& sw = s.root->gameObject().AddComponent<Swinger>();
            sw.attack = &attack;
            // First swings are spread from 0 to 1.4 s in steps of 0.1 s, so 240 units swing in
            // groups of 16 instead of all in one frame.
            sw.next = static_cast<float>(i % 15) * 0.1f;
            swingers.push_back(&sw);
        }
        // These frames run before a caller starts timing, so first-frame work stays out of the
        // measurement.
        for (int i = 0; i < 5; ++i) engine.Frame(1.f / 60.f);
    }
    Engine engine;
    // Non-owning pointers to components in the engine's scene, valid only as long as engine is.
    std::vector<Swinger*> swingers;
};

void BM_AnimateUnits(benchmark::State& state) {
    Battle b(static_cast<int>(state.range(0)));
    for (auto _ : state) b.engine.Frame(1.f / 60.f);
    state.counters["units"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimateUnits)->Arg(240)->Unit(benchmark::kMillisecond);

FrameTimes Frames(Battle& b, int frames) { return TimeFrames(frames, [&] { b.engine.Frame(1.f / 60.f); }); }
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The same frames with and without animators: what the animation itself costs.
    Battle units(240);
    // No units means no animators and no Swingers; the loop below adds bare skeletons, so the
    // difference also includes the Swingers' updates.
    Battle empty(0);
    for (int i = 0; i < 240; ++i) {
        GameObject& root = empty.engine.scene().CreateGameObject("Unit");
        HumanoidSkeleton::Build(empty.engine.scene(), &root.transform());
    }
    const FrameTimes withT = Frames(units, 300);
    const double with = withT.median(), without = Frames(empty, 300).median();
    PrintFrameFigure("anim_240_units_ms_per_frame", withT);
    // Milliseconds to microseconds, shared over the units: a difference of 2.4 ms gives 10 us
    // each.
    PrintFigure("anim_us_per_unit", (with - without) * 1000.0 / 240.0, "us (body + attack animator, 15 bones)");
    int events = 0;
    // Counts run from construction, so they cover the five warm-up frames as well as the 300 timed
    // ones.
    for (auto* s : units.swingers) events += s->events;
    PrintFigure("anim_events_fired", events);
    benchmark::Shutdown();
    return 0;
}
