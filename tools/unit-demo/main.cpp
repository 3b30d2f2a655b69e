// Headless unit demo on the authored content: the Meadow environment with two
// rows of one unit of every template, all swinging their attack clips every
// two seconds; the front shield man is knocked down by an impulse and gets up;
// then a handful of limp ragdolls drop from a height onto the ground. Writes a
// PNG every quarter second and a log of animation events, the knocked
// puppet's tilt and the drop.
//   unit-demo [out dir] [content dir]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GameSystems.h"
#include "game/scene/GameContent.h"
#include "game/scene/ModelParts.h"
#include "game/scene/UnitRig.h"
#include "platform/anim/Animator.h"
#include "game/units/HumanoidClips.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/JointSpace.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"

namespace fs = std::filesystem;

namespace {
FILE* g_log = stdout;
// Set just before the main loop, so logged times count from the first simulated frame and leave
// out loading and setup.
float g_t0 = 0.f;
float Now() { return Time::time() - g_t0; }


// Logs the animation events that reach an animator's object.
class EventLogger : public Component {
public:
    // Registers one handler per known event name. Each handler captures the name as a bare
    // pointer, so the strings in kUnitAnimationEvents must outlive the component.
    explicit EventLogger(std::string unit) : m_unit(std::move(unit)) {
        for (const char* e : kUnitAnimationEvents)
            RegisterMessage(e, [this, e] { std::fprintf(g_log, "%6.2f  event  %-16s %s\n", Now(), m_unit.c_str(), e); });
    }

private:
    std::string m_unit;
};

// The knock-down cycle: pins off once it tilts past 60 degrees, up again
// (pins on) two seconds after the hit, weapons-back pin weight once upright.
class KnockDown : public PuppetBehaviour {
public:
    // Must be set before the first Knock: OnFixedStep reads the tilt through it as soon as fallen
    // is true.
    CenterOfMassTracker* com = nullptr;
    float normalPin = 0.5f;
    // A knock sets fallen; lostBalance latches within that fall so the pins are cut and logged
    // once; gotUp covers the time from getting up until the body is upright again. fallen and
    // gotUp are not left true together.
    bool fallen = false, gotUp = false, lostBalance = false;
    // Progress towards getting up, from 0 to 1, not seconds.
    float getUpDt = 0.f;
    // Clears what an earlier knock left behind, so a second blow in the middle of a recovery
    // restarts the whole cycle with the full two seconds on the ground.
    void Knock(const Vector3& impulse) {
        getUpDt = 0.f;
        gotUp = false;
        lostBalance = false;
        puppet()->pinWeight = normalPin;
        puppet()->AddForce(0, impulse);
        fallen = true;
        std::fprintf(g_log, "%6.2f  puppet knocked down (impulse %.0f N s)\n", Now(), glm::length(impulse));
    }
    void OnFixedStep(float dt) override {
        Puppet& p = *puppet();
        // If the tilt stays at 60 degrees or less, the pins remain at normalPin, and the unit
        // still waits out the two seconds before it counts as up.
        if (fallen && !lostBalance && com->angle() > 60.f) {
            lostBalance = true;
            p.pinWeight = 0.f;
            std::fprintf(g_log, "%6.2f  puppet lost balance (tilt %.0f)\n", Now(), com->angle());
        }
        if (fallen) {
            // Half speed makes 1.0 equal two seconds: with a step of 0.02 s each step adds 0.01,
            // so it takes 100 steps.
            getUpDt += dt * 0.5f;
            if (getUpDt >= 1.f) {
                fallen = false;
                gotUp = true;
                // Full pin weight pulls the body upright harder than in normal play; it lasts
                // until the tilt check at the end of this method lowers it again.
                p.pinWeight = 1.f;
                std::fprintf(g_log, "%6.2f  puppet gets up (pin weight 1)\n", Now());
            }
        }
        // Keep the animation with the body, so it gets up where it fell.
        if (p.mode() == PuppetMode::Active && p.targetRoot) {
            const Vector3 root = p.targetRoot->position();
            const Vector3 body = p.muscles[0].rigidbody->position();
            // Height is left out, so a body lying on the ground doesn't drag the animation root up
            // or down.
            const Vector3 d(body.x - root.x, 0.f, body.z - root.z);
            // Gaps up to 0.3 m are left alone. Beyond that the root closes a share of the gap each
            // step: with dt = 0.02 the share is 0.2, so a 1 m gap shrinks to 0.8 m. The clamp
            // stops it overshooting when a step is longer than 0.1 s.
            if (glm::length(d) > 0.3f) p.targetRoot->SetPosition(root + d * Mathf::Clamp01(dt / 0.1f));
        }
        // Runs after the get-up check, so a unit that is already within 10 degrees when its two
        // seconds end goes straight to normalPin in the same step.
        if (gotUp && !fallen && com->angle() < 10.f) {
            gotUp = false;
            p.pinWeight = normalPin;
            std::fprintf(g_log, "%6.2f  puppet fully recovered (tilt %.1f)\n", Now(), com->angle());
        }
    }
};

// Limp for good: a puppet goes dead; a joint rig turns dynamic with weak
// joints and its hips let go.
void MakeLimp(UnitRig& rig) {
    // Puppet rigs are finished here; the joint code below is only for rigs without a puppet. A rig
    // with neither a puppet nor a ragdoll root is left as it is.
    if (Puppet* p = rig.puppet.get()) {
        p->SetMode(PuppetMode::Active);
        p->SetState(PuppetState::Dead);
        return;
    }
    if (!rig.ragdollRoot) return;
    for (ActiveRagdollAnimationTarget* t : rig.ragdollRoot->GetComponentsInChildren<ActiveRagdollAnimationTarget>())
        t->SetEnabled(false);
    // The animation targets are disabled before the bodies turn dynamic and the drives are
    // weakened.
    JointSpace::SetKinematic(rig.ragdollRoot->transform(), false);
    for (const UnitRig::Bone& b : rig.bones) {
        if (!b.joint) continue;
        JointDrive d;
        // The root bone, which has no parent, gets no spring at all, while the others keep a weak
        // 5 so the limbs have a little resistance. Only the spring is set; the drive's other
        // fields keep their defaults.
        d.positionSpring = b.parent.empty() ? 0.f : 5.f;
        b.joint->SetAngularXDrive(d);
        b.joint->SetAngularYZDrive(d);
    }
}
}  // namespace

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? argv[1] : "unit-demo-out";
    Application::contentPath = argc > 2 ? argv[2] : INKFIELD_CONTENT_DIR;
    Application::isHeadless = true;
    // The final 0 keeps a driver already chosen in the environment. This has to run before the
    // window opens, because SDL reads the variable when it starts its video system.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A failure here is not checked on its own; it shows up as the log file that cannot be opened
    // just below.
    std::error_code ec;
    fs::create_directories(out, ec);
    g_log = std::fopen((out / "unit-demo.log").string().c_str(), "w");
    if (!g_log) {
        std::fprintf(stderr, "unit-demo: cannot write in %s\n", out.string().c_str());
        return 1;
    }
    Log::SetLevel(Log::Level::Warn);

    Window window;
    WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.headless = true;
    std::string error;
    if (!window.Open(wo, &error)) {
        std::fprintf(stderr, "unit-demo: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    Time::Reset();
    {
        // The engine lives in an inner block so that it is destroyed before the window whose GL
        // context it draws with, and before the log file is closed.
        Engine engine;
        GameSystems::Options so;
        so.window = &window;
        AssetCatalogue& catalogue = *GameSystems::AddTo(engine, so).catalogue;
        Scene& scene = engine.scene();

        CatalogueDef index;
        std::vector<ContentError> errors;
        if (!GameContent::LoadIndex(catalogue, index, errors)) {
            for (const ContentError& e : errors) std::fprintf(stderr, "unit-demo: %s\n", e.ToString().c_str());
            return 1;
        }
        // Reports a failed load and returns null; callers decide whether to stop.
        auto load = [&](const std::string& key, const char* kind) -> TemplatePtr {
            LoadResult r = catalogue.LoadNow(AssetReference(key), kind);
            if (!r.ok()) std::fprintf(stderr, "unit-demo: %s does not load\n", key.c_str());
            return r.ok() ? r.result : nullptr;
        };
        TemplatePtr env = load(index.environments.at(0), "environment");
        if (!env) return 1;
        catalogue.Instantiate(*env, scene, Vector3(0.f), Quat::identity);

        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        Camera& camera = cam.AddComponent<Camera>();
        camera.backgroundColor = index.cameraDayColor;
        camera.fieldOfView = 42.f;
        auto frame = [&](const Vector3& at, const Vector3& lookAt) {
            cam.transform().SetPosition(at);
            cam.transform().LookAt(lookAt);
        };
        frame({0.5f, 5.5f, -15.f}, {0.5f, 2.1f, 2.f});

        // Two rows facing the camera: the small units in front, the big ones behind.
        std::vector<UnitRig*> units;
        std::vector<TemplatePtr> templates;
        // Failed loads are kept as null entries, so positions still match index.units, and every
        // failure is printed before the loop below gives up.
        for (size_t i = 0; i < index.units.size(); ++i) templates.push_back(load(index.units[i], "unit"));
        const float front[] = {-7.5f, -5.f, -2.5f, 0.f, 2.5f, 5.f, 7.5f};
        const float back[] = {-8.75f, -6.25f, -3.75f, -1.25f, 1.75f, 5.5f, 10.f};
        for (size_t i = 0; i < templates.size(); ++i) {
            if (!templates[i]) return 1;
            const bool inFront = i < 7;
            // Templates 0 to 6 take the front places at z = 0 and 7 to 13 the back ones at z =
            // 4.5; template 8, for example, uses back[1] and stands at x = -6.25.
            const Vector3 at(inFront ? front[i] : back[i - 7], 0.f, inFront ? 0.f : 4.5f);
            GameObject* o = catalogue.Instantiate(*templates[i], scene, at, Quat::Euler(0, 180, 0));
            UnitRig& rig = *o->GetComponent<UnitRig>();
            PlayerView& pv = *o->GetComponent<PlayerView>();
            // The front row fights for the player: the side's colours.
            if (inFront) {
                pv.self = true;
                pv.SetBodyMaterial(ModelParts::MaterialFor(rig.def.look.selfColour));
                pv.SetOtherMaterial(pv.otherSelfMaterial);
            }
            if (rig.puppet) rig.puppet->SetMode(PuppetMode::Active);
            rig.animatorObject->AddComponent<EventLogger>(o->name);
            // A mount has its own animator object, so it needs its own logger; the suffix tells
            // its events from the rider's.
            if (rig.mountAnimator) rig.mountAnimator->gameObject().AddComponent<EventLogger>(o->name + ".mount");
            units.push_back(&rig);
        }
        // The first unit in the index has to be a puppet rig with a centre of mass and a head,
        // since the setup here and the tilt log use them directly.
        UnitRig& knocked = *units[0];  // the front shield man
        auto& knock = knocked.gameObject().AddComponent<KnockDown>();
        knock.com = knocked.centerOfMass.get();
        knock.normalPin = knocked.def.normalPinWeight;
        knocked.centerOfMass->Initiate(Layers::Mask(Layers::Ground));
        knocked.puppet->AddBehaviour(knock);

        const int attack = Animator::StringToHash("Attack");
        const int boarHit = Animator::StringToHash("Hit");
        auto swing = [&](UnitRig& r) {
            // Units without a separate attack animator swing with the body animator.
            Animator* a = r.attackAnimator ? r.attackAnimator.get() : r.bodyAnimator.get();
            if (a) a->SetTrigger(attack);
            // Unlike the attack trigger, this flag stays set until the loop clears it 50 frames
            // later, about 0.83 s.
            if (r.mountAnimator) r.mountAnimator->SetBool(boarHit, true);
        };

        const float dt = 1.f / 60.f;
        const int frames = 60 * 15;
        int shot = 0;
        std::vector<UnitRig*> dropped;
        g_t0 = Time::time();
        std::fprintf(g_log, "== unit-demo: %zu templates on %s; \"Attack\" every 2 s from 0.5 s\n", units.size(),
                     env->name().c_str());
        std::fprintf(g_log, "   knock-down of the front %s at 4.00 s (camera closes in); ragdolls dropped at 10.00 s\n",
                     knocked.gameObject().name.c_str());
        for (int f = 0; f < frames; ++f) {
            // Frames 30, 150, 270 and so on, which is 0.5 s, 2.5 s, 4.5 s. The knocked unit sits
            // out while fallen: hit at frame 240, it misses the swing at 270 and joins again at
            // 390.
            if (f % 120 == 30)
                for (UnitRig* r : units)
                    if (r != &knocked || !knock.fallen) swing(*r);
            if (f % 120 == 80)
                for (UnitRig* r : units)
                    if (r->mountAnimator) r->mountAnimator->SetBool(boarHit, false);
            if (f == 240) {
                // A close look at the front row's left end; a blow from behind.
                frame({-4.5f, 3.2f, -8.5f}, {-6.f, 0.8f, 0.5f});
                // The units face the camera along negative z, so this pushes the shield man
                // forwards and slightly up. Its length is about 528, the figure Knock logs.
                knock.Knock({0, 90, -520});
            }
            if (f == 600) {
                // The physics demo: limp bodies dropped from 4-7 m beside the rows.
                frame({19, 5.5f, -9}, {19, 1.f, 2.5f});
                const UnitType drops[] = {UnitType::Shield_Man, UnitType::Clubber,  UnitType::Archer,
                                          UnitType::Berserker,  UnitType::Spearman, UnitType::Samurai};
                int k = 0;
                for (UnitType type : drops) {
                    // The bodies are spread so they don't start inside each other: k = 0 starts at
                    // (15, 4, 1) and k = 5 at (23, 7, 2.8).
                    const Vector3 at(15.f + 1.6f * static_cast<float>(k), 4.f + 0.6f * static_cast<float>(k),
                                     1.f + 0.9f * static_cast<float>(k % 3));
                    // UnitType values count from 1 in the same order as index.units, so value 1
                    // picks templates[0]. Reordering either one drops the wrong units.
                    GameObject* o = catalogue.Instantiate(*templates[static_cast<size_t>(type) - 1], scene, at,
                                                          Quat::Euler(25.f * static_cast<float>(k), 60.f * static_cast<float>(k), 15.f));
                    dropped.push_back(o->GetComponent<UnitRig>());
                    ++k;
                }
                engine.Frame(dt);  // their first step sets them up
                for (UnitRig* r : dropped) MakeLimp(*r);
                std::fprintf(g_log, "%6.2f  dropped %zu limp ragdolls from 4-7 m\n", Now(), dropped.size());
                // This pass has already run its engine frame, so skipping the rest keeps the total
                // at one frame per pass. It also means no picture is taken at frame 600.
                continue;
            }
            engine.Frame(dt);
            // Pictures come after the step, at frames 15 to 885 without 600: 58 in all, frame_000
            // to frame_057.
            if (f % 15 == 0 && f > 0) {
                char name[64];
                std::snprintf(name, sizeof name, "frame_%03d.png", shot++);
                // A failed picture is reported and the run goes on; its number is used up either
                // way.
                if (!window.Screenshot((out / name).string(), &error))
                    std::fprintf(stderr, "unit-demo: screenshot: %s\n", error.c_str());
                // From the blow until the drop, each picture's log line carries the knocked
                // puppet's state; frame 240 is frame_015.png.
                if (f >= 240 && f < 600)
                    std::fprintf(g_log, "%6.2f  tilt %5.1f  head %.2f m  pin %.2f  %s  -> %s\n", Now(),
                                 knock.com->angle(), knocked.head->transform().position().y, knocked.puppet->pinWeight,
                                 knocked.puppet->isAwake() ? "ragdoll" : "kinematic", name);
                else
                    std::fprintf(g_log, "%6.2f  frame -> %s\n", Now(), name);
            }
            // The final hip heights show whether the dropped bodies came down and settled near the
            // ground.
            if (f == frames - 1)
                for (UnitRig* r : dropped)
                    std::fprintf(g_log, "%6.2f  %-10s hips at height %.2f m (%s)\n", Now(), r->gameObject().name.c_str(),
                                 r->hips->transform().position().y, r->puppet ? "puppet, dead" : "joint rig, limp");
        }
        const PhysicsWorld::Stats& s = engine.GetSystem<PhysicsWorld>()->stats();
        // The four phase times are in seconds and are summed into milliseconds.
        std::fprintf(g_log, "physics at the end: %d bodies, %d joints; last step %.2f ms\n", s.bodies, s.joints,
                     (s.syncSeconds + s.simulateSeconds + s.writeBackSeconds + s.contactSeconds) * 1000.0);
        std::printf("unit-demo: %d frames in %s, log %s\n", shot, out.string().c_str(),
                    (out / "unit-demo.log").string().c_str());
        engine.scene().ClearForLoad();
    }
    // Closed only after the scene and engine are gone, because the event loggers and the
    // knock-down behaviour write to this file.
    std::fclose(g_log);
    return 0;
}
