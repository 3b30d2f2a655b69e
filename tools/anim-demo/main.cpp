// Headless animation demo: a row of one unit of every kind plays its attack
// (the animation events are logged with their game times), then a puppet is
// knocked down, lies for two seconds and gets up again (its tilt is logged).
//   anim-demo [log file]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "game/units/HumanoidClips.h"
#include "game/units/BoarRig.h"
#include "game/units/CatapultRig.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/PuppetBuilder.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace {
// Both the event handlers and the knock-down write here, so main redirects it before it creates
// any of them.
FILE* g_out = stdout;


// Logs every animation event that reaches its object.
class EventLogger : public Component {
public:
    // Registers one handler per event name. Each captures the name as a bare pointer, so the
    // strings in kUnitAnimationEvents must outlive the component, and each captures this to reach
    // the unit's name.
    explicit EventLogger(std::string unit) : m_unit(std::move(unit)) {
        for (const char* e : kUnitAnimationEvents)
            RegisterMessage(e, [this, e] { std::fprintf(g_out, "%6.2f  %-16s %s\n", Time::time(), m_unit.c_str(), e); });
    }

private:
    std::string m_unit;
};

struct UnitKind {
    const char* name;
    HumanoidAttack attack;
    float height, girth;
};

// The knock-down cycle of a unit: lose balance past 60 degrees, get up after
// two seconds, weapons back once upright.
class KnockDown : public PuppetBehaviour {
public:
    // Set by main before the first frame of the second part; OnFixedStep uses it without a null
    // check.
    CenterOfMassTracker* com = nullptr;
    float t0 = 0.f;
    bool fallen = false;
    bool gotUp = false;
    // Progress towards getting up, from 0 to 1, not a time in seconds.
    float getUpDt = 0.f;
    // Starts the cycle by hand. Marking the puppet as fallen here starts the get-up clock at the
    // blow itself, not when balance is lost, so a blow too weak to tip it over still runs through
    // the whole cycle.
    void Knock(const Vector3& impulse) {
        getUpDt = 0.f;
        gotUp = false;
        puppet()->pinWeight = 0.5f;
        puppet()->AddForce(0, impulse);
        fallen = true;
        std::fprintf(g_out, "%6.2f  puppet knocked (impulse %.0f)\n", Time::time() - t0, glm::length(impulse));
    }
    // Moves through standing, fallen, getting up and back to standing. The pin weight follows: 0.5
    // while standing, 0 once balance is lost, 1 while rising. The checks run in this order so that
    // a puppet that topples by itself is marked fallen and loses its pin in the same step.
    void OnFixedStep(float dt) override {
        Puppet& p = *puppet();
        // Skipped while getting up, because the tilt is still large then and would restart the
        // fall at once.
        if (!fallen && !gotUp && com->angle() > 60.f) {
            fallen = true;  // lost its balance by itself: count again
            gotUp = false;
            getUpDt = 0.f;
        }
        // The pin weight doubles as a latch: once it is 0 this block stays quiet, so the loss of
        // balance is logged once per fall.
        if (fallen && p.pinWeight > 0.f && com->angle() > 60.f) {
            p.pinWeight = 0.f;  // lost its balance
            std::fprintf(g_out, "%6.2f  puppet lost balance (tilt %.0f)\n", Time::time() - t0, com->angle());
        }
        if (fallen) {
            // Halving dt makes 1 stand for two seconds: a 0.02 s step adds 0.01, so about 100
            // steps are needed.
            getUpDt += dt * 0.5f;
            if (getUpDt >= 1.f) {
                fallen = false;
                gotUp = true;
                p.pinWeight = 1.f;
                std::fprintf(g_out, "%6.2f  puppet gets up\n", Time::time() - t0);
            }
        }
        // Keep the animation with the body, so it gets up where it fell.
        if (p.mode() == PuppetMode::Active && p.targetRoot) {
            Vector3 root = p.targetRoot->position();
            const Vector3 body = p.muscles[0].rigidbody->position();
            // Height is left out, so the target follows the body over the ground without sinking
            // to where it lies.
            const Vector3 d(body.x - root.x, 0.f, body.z - root.z);
            // Gaps up to 0.3 m are ignored. Beyond that the target closes a share of the gap: with
            // dt at 0.02 s the share is 0.2, so 1 m shrinks to 0.8 m. The clamp stops a step
            // longer than 0.1 s from overshooting.
            if (glm::length(d) > 0.3f) p.targetRoot->SetPosition(root + d * Mathf::Clamp01(dt / 0.1f));
        }
        // The full pin is held until the body is nearly upright; only then does it drop to the
        // standing value, after which a new fall can be detected.
        if (gotUp && !fallen && com->angle() < 10.f) {
            gotUp = false;
            p.pinWeight = 0.5f;
            std::fprintf(g_out, "%6.2f  puppet fully recovered\n", Time::time() - t0);
        }
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        g_out = std::fopen(argv[1], "w");
        if (!g_out) {
            std::fprintf(stderr, "anim-demo: cannot write '%s'\n", argv[1]);
            return 1;
        }
    }
    // Logged times are read straight from the game clock, so it has to start at zero for the
    // attacks to appear at 0.50 s.
    Time::Reset();
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    PuppetSystem& puppets = engine.AddSystem(std::make_unique<PuppetSystem>());
    Scene& scene = engine.scene();
    GameObject& ground = scene.CreateGameObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the units stand.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});

    const int attackHash = Animator::StringToHash("Attack");
    // The 13 rows stand 2 apart from x = -14 to x = 10, and the catapult takes the next place at
    // 12. The RiderStrike row must stay, since it is the one that sets boarAnim, which the frame
    // loop uses unchecked.
    const UnitKind kinds[] = {
        {"Shield_Man", HumanoidAttack::ShieldBash, 1.8f, 1.1f}, {"Clubber", HumanoidAttack::Club, 1.8f, 1.1f},
        {"Stoner", HumanoidAttack::Stone, 1.7f, 1.f},          {"Potionseller", HumanoidAttack::Potion, 1.7f, 1.f},
        {"Mage", HumanoidAttack::MagicStick, 1.4f, 0.9f},      {"Archer", HumanoidAttack::Bow, 1.8f, 0.95f},
        {"Samurai", HumanoidAttack::Katana, 1.8f, 1.f},        {"Spearman", HumanoidAttack::Spear, 1.8f, 1.f},
        {"Balloon_Shooter", HumanoidAttack::Bow, 1.7f, 1.f},   {"Berserker", HumanoidAttack::Axe, 1.9f, 1.2f},
        {"Bomb_Carrier", HumanoidAttack::Bomb, 1.7f, 1.1f},    {"Boar_Rider", HumanoidAttack::RiderStrike, 1.7f, 1.f},
        {"Giant", HumanoidAttack::GiantSmash, 3.6f, 1.5f},
    };
    std::vector<Animator*> attackers;
    Animator* boarAnim = nullptr;
    float x = -14.f;
    for (const UnitKind& k : kinds) {
        GameObject& unit = scene.CreateGameObject(k.name);
        unit.transform().SetPosition({x, 0, 0});
        x += 2.f;
        Transform* parent = &unit.transform();
        const bool riding = k.attack == HumanoidAttack::RiderStrike;
        if (riding) {
            BoarRig boar = BoarRig::Build(scene, &unit.transform());
            boarAnim = &boar.root->gameObject().AddComponent<Animator>();
            boarAnim->SetController(BoarRig::Controller());
            boar.root->gameObject().AddComponent<EventLogger>("Boar");
            // The rider's skeleton hangs from the saddle bone, so it moves with the boar's
            // animation.
            parent = boar.bone(BoarRig::Saddle);
        }
        HumanoidSkeleton s = HumanoidSkeleton::Build(scene, parent, {k.height, k.girth});
        if (riding) s.root->SetLocalPosition({0, -0.9f, 0});  // hips on the saddle
        // These two attacks are played by the body controller itself. For the other kinds the body
        // gets None and a second animator on the same object plays the attack.
        const bool onBody = k.attack == HumanoidAttack::GiantSmash || k.attack == HumanoidAttack::MagicStick;
        Animator& body = s.root->gameObject().AddComponent<Animator>();
        body.SetController(UnitAnimatorControllers::Body({onBody ? k.attack : HumanoidAttack::None, riding}));
        body.positionScale = s.proportions.scale();
        // Points at whichever animator owns the Attack trigger, so the loop below need not know
        // the difference.
        Animator* attack = &body;
        if (!onBody) {
            attack = &s.root->gameObject().AddComponent<Animator>();
            attack->SetController(UnitAnimatorControllers::Attack(k.attack));
            attack->updateOrder = UnitAnimatorControllers::kAttackAnimatorOrder;
        }
        // Both animators sit on this object, so one logger serves them.
        s.root->gameObject().AddComponent<EventLogger>(k.name);
        attackers.push_back(attack);
    }
    GameObject& catapult = scene.CreateGameObject("Catapult");
    catapult.transform().SetPosition({x, 0, 0});
    CatapultRig cat = CatapultRig::Build(scene, &catapult.transform());
    Animator& catAnim = cat.root->gameObject().AddComponent<Animator>();
    catAnim.SetController(CatapultRig::Controller());
    cat.root->gameObject().AddComponent<EventLogger>("Catapult");
    attackers.push_back(&catAnim);

    std::fprintf(g_out, "== attacks: every unit fires \"Attack\" at 0.50 s (boar \"Hit\" at the same time)\n");
    std::fprintf(g_out, "  time  unit             event\n");
    const float frame = 1.f / 60.f;
    // 240 frames of 1/60 s make 4 s. Frame 30 is 0.5 s, and the boar's Hit stays on until frame
    // 90, at 1.5 s, because a bool, unlike a trigger, has to be cleared by hand.
    for (int f = 0; f < 60 * 4; ++f) {
        if (f == 30) {
            for (Animator* a : attackers) a->SetTrigger(attackHash);
            boarAnim->SetBool(Animator::StringToHash("Hit"), true);
        }
        if (f == 90) boarAnim->SetBool(Animator::StringToHash("Hit"), false);
        engine.Frame(frame);
    }

    std::fprintf(g_out, "\n== knock-down: a standing puppet is knocked at 1.00 s; tilt every 0.25 s\n");
    GameObject& unit = scene.CreateGameObject("Puppet unit");
    unit.transform().SetPosition({0, 0, 8});
    HumanoidSkeleton s = HumanoidSkeleton::Build(scene, &unit.transform());
    s.root->gameObject().AddComponent<Animator>().SetController(UnitAnimatorControllers::Body());
    auto& knock = unit.AddComponent<KnockDown>();
    Puppet& puppet = PuppetBuilder::Humanoid(scene, s);
    puppet.pinWeight = 0.5f;
    auto& com = unit.AddComponent<CenterOfMassTracker>();
    com.puppet = &puppet;
    com.Initiate(LayerMask::kEverything);
    knock.com = &com;
    // The clock carries on from the attack part, so the second part's times are taken relative to
    // this moment.
    const float t0 = Time::time();
    knock.t0 = t0;
    int awakeSteps = 0, steps = 0;
    for (int f = 0; f < 50 * 8; ++f) {
        const float t = Time::time() - t0;
        // Frame 50 at 0.02 s is 1.00 s. The logged impulse is the vector's length, about 490.
        if (f == 50) knock.Knock({0, 100, -480});  // a body-to-body blow
        // The largest distance between a muscle's body and its animation target, showing how far
        // physics has pulled the puppet off its pose.
        float worst = 0.f;
        for (const Muscle& m : puppet.muscles) worst = std::max(worst, glm::length(m.rigidbody->position() - m.targetPosition));
        // Printed before the engine steps, so each row shows the state at the start of its frame;
        // 12 frames are 0.24 s.
        if (f % 12 == 0)
            std::fprintf(g_out, "%6.2f  tilt %5.1f  off %.2f m  head %.2f m  pin %.2f  %s\n", t, com.angle(), worst,
                         s.bone(HumanBodyBone::Head)->position().y, puppet.pinWeight,
                         puppet.isAwake() ? "ragdoll" : "kinematic");
        engine.Frame(0.02f);
        ++steps;
        awakeSteps += puppet.isAwake();
    }
    std::fprintf(g_out, "ragdoll awake for %d of %d steps; %zu puppets awake at the end\n", awakeSteps, steps,
                 puppets.awakeCount());
    if (g_out != stdout) std::fclose(g_out);
    return 0;
}
