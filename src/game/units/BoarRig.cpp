/*
 * Builds the boar's bone hierarchy and supplies the clips and the state machine that move it.
 * Build creates one object per bone under a new root, and the clips find those bones by name, so
 * the name table and the strings in the clips must stay equal. Each clip and the controller are
 * built on first use and then shared by all boars, which is why they are handed out as const.
 */
#include "game/units/BoarRig.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
// Indexed by Bone, so the order must follow the enum. Head is called "BoarHead" here, and the
// clips use that name.
constexpr const char* kNames[BoarRig::kBoneCount] = {"Body",         "BoarHead",    "Tail",        "FrontLeftLeg",
                                                     "FrontRightLeg", "BackLeftLeg", "BackRightLeg", "Saddle"};
// Index of each bone's parent, with -1 for the root. A parent must come before its children,
// because Build reads its transform from the slots already filled.
constexpr int kParent[BoarRig::kBoneCount] = {-1, 0, 0, 0, 0, 0, 0, 0};
const Vector3 kRest[BoarRig::kBoneCount] = {
    {0, 0.55f, 0},  {0, 0.1f, 0.6f},    {0, 0.1f, -0.6f},  {-0.18f, -0.1f, 0.4f},
    {0.18f, -0.1f, 0.4f}, {-0.18f, -0.1f, -0.4f}, {0.18f, -0.1f, -0.4f}, {0, 0.3f, -0.05f},
};
}  // namespace

const char* BoarRig::BoneName(Bone b) { return kNames[b]; }

BoarRig BoarRig::Build(Scene& scene, Transform* parent, float scale, const std::string& rootName) {
    BoarRig r;
    r.scale = scale;
    r.root = &scene.CreateGameObject(rootName, parent).transform();
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* up = kParent[i] < 0 ? r.root : r.bones[static_cast<size_t>(kParent[i])];
        Transform& t = scene.CreateGameObject(kNames[i], up).transform();
        // Scale stretches the offsets and leaves the transforms' own scale alone: at scale 2 the
        // saddle is 1.7 above the root, while an object attached to it keeps its size.
        t.SetLocalPosition(kRest[i] * scale);
        r.bones[static_cast<size_t>(i)] = &t;
    }
    return r;
}

std::shared_ptr<const AnimationClip> BoarRig::IdleClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        auto c = std::make_shared<AnimationClip>("BoarIdle", 1.5f, true);
        // The last key of each track repeats the first, so the loop closes without a jump.
        c->Rotate("BoarHead", 0.f, {5, 0, 0}).Rotate("BoarHead", 0.75f, {12, 5, 0}).Rotate("BoarHead", 1.5f, {5, 0, 0});
        c->Rotate("Tail", 0.f, {0, -15, 0}).Rotate("Tail", 0.75f, {0, 15, 0}).Rotate("Tail", 1.5f, {0, -15, 0});
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimationClip> BoarRig::RunClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        auto c = std::make_shared<AnimationClip>("BoarRun", 0.5f, true);
        // Gallop: front pair and back pair in opposition.
        for (const char* leg : {"FrontLeftLeg", "FrontRightLeg"})
            c->Rotate(leg, 0.f, {-35, 0, 0}).Rotate(leg, 0.25f, {30, 0, 0}).Rotate(leg, 0.5f, {-35, 0, 0});
        for (const char* leg : {"BackLeftLeg", "BackRightLeg"})
            c->Rotate(leg, 0.f, {30, 0, 0}).Rotate(leg, 0.25f, {-35, 0, 0}).Rotate(leg, 0.5f, {30, 0, 0});
        c->Rotate("Body", 0.f, {-5, 0, 0}).Rotate("Body", 0.25f, {5, 0, 0}).Rotate("Body", 0.5f, {-5, 0, 0});
        // The body lifts twice per half-second cycle, at 0.125 and 0.375, midway between the leg
        // extremes at 0, 0.25 and 0.5.
        c->Offset("Body", 0.f, {0, 0, 0}).Offset("Body", 0.125f, {0, 0.06f, 0}).Offset("Body", 0.25f, {0, 0, 0});
        c->Offset("Body", 0.375f, {0, 0.06f, 0}).Offset("Body", 0.5f, {0, 0, 0});
        c->Rotate("BoarHead", 0.f, {10, 0, 0});
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimationClip> BoarRig::HitClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        // The clip loops, so the strike repeats for as long as "Hit" stays set.
        auto c = std::make_shared<AnimationClip>("BoarHit", 1.f, true);
        // The head is thrown up until 0.35 and comes down hard by 0.45, a swing of 65 degrees in a
        // tenth of a second.
        c->Rotate("BoarHead", 0.f, {5, 0, 0}).Rotate("BoarHead", 0.35f, {-30, 0, 0}).Rotate("BoarHead", 0.45f, {35, 0, 0});
        c->Rotate("BoarHead", 0.7f, {20, 0, 0}).Rotate("BoarHead", 1.f, {5, 0, 0});
        c->Rotate("Body", 0.f, {0, 0, 0}).Rotate("Body", 0.35f, {-12, 0, 0}).Rotate("Body", 0.45f, {10, 0, 0});
        c->Rotate("Body", 1.f, {0, 0, 0});
        for (const char* leg : {"FrontLeftLeg", "FrontRightLeg"})
            c->Rotate(leg, 0.f, {0, 0, 0}).Rotate(leg, 0.35f, {-40, 0, 0}).Rotate(leg, 0.45f, {10, 0, 0}).Rotate(leg, 1.f, {0, 0, 0});
        // "HitNow" shares its time with the lowest head pose at 0.45, so the damage falls on the
        // visible impact. Move the two together.
        c->AddEvent(0.1f, "BoarAttackStart").AddEvent(0.45f, "HitNow").AddEvent(0.9f, "BoarAttackDone");
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimationClip> BoarRig::DieClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        auto c = std::make_shared<AnimationClip>("BoarDie", 1.f, false);
        // The body rolls onto its side and sinks 0.35 as it does, since the root itself is not
        // moved by the clip. It does not loop, so the boar is not stood up again.
        c->Rotate("Body", 0.f, {0, 0, 0}).Rotate("Body", 0.6f, {0, 0, 80}).Rotate("Body", 1.f, {0, 0, 90});
        c->Offset("Body", 0.f, {0, 0, 0}).Offset("Body", 0.6f, {0, -0.25f, 0}).Offset("Body", 1.f, {0, -0.35f, 0});
        for (const char* leg : {"FrontLeftLeg", "FrontRightLeg", "BackLeftLeg", "BackRightLeg"})
            c->Rotate(leg, 0.f, {0, 0, 0}).Rotate(leg, 1.f, {0, 0, -20});
        c->Rotate("BoarHead", 0.f, {0, 0, 0}).Rotate("BoarHead", 1.f, {25, 0, 0});
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> BoarRig::Controller() {
    static const std::shared_ptr<const AnimatorController> ctl = [] {
        auto c = std::make_shared<AnimatorController>("Boar");
        const int run = c->AddBool("Run");
        const int hit = c->AddBool("Hit");
        const int die = c->AddTrigger("Die");
        const int idle = c->AddState("Idle", IdleClip());
        const int running = c->AddState("Run", RunClip());
        const int hitting = c->AddState("Hit", HitClip());
        const int dead = c->AddState("Die", DieClip());
        // A boar leaves the strike only when "Hit" is cleared. The two ways out test "Run" in
        // opposite senses, so exactly one of them fits and the boar goes straight back to running
        // or idling.
        c->AddTransition(idle, running).If(run).Duration(0.15f);
        c->AddTransition(running, idle).IfNot(run).Duration(0.2f);
        c->AddTransition(idle, hitting).If(hit).Duration(0.1f);
        c->AddTransition(running, hitting).If(hit).Duration(0.1f);
        c->AddTransition(hitting, running).IfNot(hit).If(run).Duration(0.15f);
        c->AddTransition(hitting, idle).IfNot(hit).IfNot(run).Duration(0.15f);
        // Death can interrupt any state, and no transition leads out of it.
        c->AddAnyStateTransition(dead).If(die).Duration(0.1f);
        return c;
    }();
    return ctl;
}
