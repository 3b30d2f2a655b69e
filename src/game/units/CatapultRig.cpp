/*
 * Builds the catapult's bone hierarchy and supplies the clips and the state machine for firing and
 * reloading. The clips drive bones by name, so their strings must match the name table. The arm
 * angles are shared constants: Build starts at the loaded angle, and the fire clip ends on the
 * angle where the reload clip begins. Clips and controller are made once, on first use, and
 * shared.
 */
#include "game/units/CatapultRig.h"

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
constexpr const char* kNames[CatapultRig::kBoneCount] = {"Base",           "Arm",           "Bucket",
                                                         "WheelFrontLeft", "WheelFrontRight", "WheelBackLeft",
                                                         "WheelBackRight"};
// The bucket hangs on the arm (index 1), so it swings with it, while the wheels hang on the base.
// Parents must come before children, since Build looks them up in the slots already filled.
constexpr int kParent[CatapultRig::kBoneCount] = {-1, 0, 1, 0, 0, 0, 0};
// The arm pivots on the frame and points back, bucket end down (loaded).
const Vector3 kRest[CatapultRig::kBoneCount] = {
    {0, 0.45f, 0},      {0, 0.45f, 0.3f},   {0, 0, -1.6f},     {-0.6f, -0.15f, 0.7f},
    {0.6f, -0.15f, 0.7f}, {-0.6f, -0.15f, -0.7f}, {0.6f, -0.15f, -0.7f},
};
// Arm pitch: loaded lies back at 20 degrees below level, fired stands up past vertical.
constexpr float kLoaded = -20.f;
// With the bucket 1.6 behind the pivot, -20 degrees puts it about 0.55 below the pivot and 110
// degrees about 1.5 above and 0.55 in front of it.
constexpr float kFired = 110.f;
}  // namespace

const char* CatapultRig::BoneName(Bone b) { return kNames[b]; }

CatapultRig CatapultRig::Build(Scene& scene, Transform* parent, float scale, const std::string& rootName) {
    CatapultRig r;
    r.scale = scale;
    r.root = &scene.CreateGameObject(rootName, parent).transform();
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* up = kParent[i] < 0 ? r.root : r.bones[static_cast<size_t>(kParent[i])];
        Transform& t = scene.CreateGameObject(kNames[i], up).transform();
        t.SetLocalPosition(kRest[i] * scale);
        r.bones[static_cast<size_t>(i)] = &t;
    }
    // The rest table leaves the arm level, so it is laid back here to look loaded before any clip
    // plays.
    r.bone(Arm)->SetLocalEulerAngles({kLoaded, 0, 0});
    return r;
}

std::shared_ptr<const AnimationClip> CatapultRig::IdleClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        auto c = std::make_shared<AnimationClip>("CatapultIdle", 1.f, true);
        c->Rotate("Arm", 0.f, {kLoaded, 0, 0});
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimationClip> CatapultRig::FireClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        auto c = std::make_shared<AnimationClip>("CatapultFire", 0.9f, false);
        // The arm first dips from -20 to -25 as a wind-up, then whips to 110 by 0.4, falls back to
        // 100 and settles at 105.
        c->Rotate("Arm", 0.f, {kLoaded, 0, 0}).Rotate("Arm", 0.15f, {kLoaded - 5.f, 0, 0});
        c->Rotate("Arm", 0.4f, {kFired, 0, 0}).Rotate("Arm", 0.55f, {kFired - 10.f, 0, 0}).Rotate("Arm", 0.9f, {kFired - 5.f, 0, 0});
        c->Rotate("Base", 0.f, {0, 0, 0}).Rotate("Base", 0.4f, {-4, 0, 0}).Rotate("Base", 0.6f, {1, 0, 0}).Rotate("Base", 0.9f, {0, 0, 0});
        // The stone leaves during the upswing: at 0.32 the arm is about two thirds of the way from
        // -25 to 110.
        c->AddEvent(0.32f, "ShootStone");
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimationClip> CatapultRig::ReloadClip() {
    static const std::shared_ptr<const AnimationClip> c = [] {
        auto c = std::make_shared<AnimationClip>("CatapultReload", 1.4f, false);
        // The arm starts at 105, where firing left it, and is down at 1.2, so the event at 1.25
        // finds the bucket back in its loaded place.
        c->Rotate("Arm", 0.f, {kFired - 5.f, 0, 0}).Rotate("Arm", 1.2f, {kLoaded, 0, 0}).Rotate("Arm", 1.4f, {kLoaded, 0, 0});
        for (const char* w : {"WheelFrontLeft", "WheelFrontRight", "WheelBackLeft", "WheelBackRight"})
            c->Rotate(w, 0.f, {0, 0, 0}).Rotate(w, 1.4f, {0, 0, 0});
        c->AddEvent(1.25f, "ReloadStone");
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> CatapultRig::Controller() {
    static const std::shared_ptr<const AnimatorController> ctl = [] {
        auto c = std::make_shared<AnimatorController>("Catapult");
        const int attack = c->AddTrigger("Attack");
        c->AddTrigger("Dead");
        const int idle = c->AddState("Idle", IdleClip());
        const int fire = c->AddState("Fire", FireClip());
        const int reload = c->AddState("Reload", ReloadClip());
        // Attack is taken from idle only. The next two transitions have no condition and wait for
        // the clip's end, so a shot and its reload run 0.9 + 1.4 = 2.3 seconds of animation.
        c->AddTransition(idle, fire).If(attack);
        c->AddTransition(fire, reload).ExitTime(1.f);
        c->AddTransition(reload, idle).ExitTime(1.f);
        return c;
    }();
    return ctl;
}
