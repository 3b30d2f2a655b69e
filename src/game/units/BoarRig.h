#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

class AnimatorController;
class Scene;
class Transform;

// The boar a rider sits on: a body with head, tail and four legs, and a
// "Saddle" point for the rider. Faces +Z; stands on its local origin. Its
// controller has the bools "Run" and "Hit" and the trigger "Die"; the hit clip
// carries "BoarAttackStart", "HitNow" (the impact) and "BoarAttackDone".
class BoarRig {
public:
    enum Bone { Body, Head, Tail, FrontLeftLeg, FrontRightLeg, BackLeftLeg, BackRightLeg, Saddle, kBoneCount };
    static const char* BoneName(Bone b);

    // scale 1 is a boar about 1.3 long with its back at 0.8.
    static BoarRig Build(Scene& scene, Transform* parent, float scale = 1.f, const std::string& rootName = "Boar");

    Transform* root = nullptr;
    std::array<Transform*, kBoneCount> bones{};
    float scale = 1.f;
    Transform* bone(Bone b) const { return bones[static_cast<size_t>(b)]; }

    static std::shared_ptr<const AnimationClip> IdleClip();
    static std::shared_ptr<const AnimationClip> RunClip();
    static std::shared_ptr<const AnimationClip> HitClip();
    static std::shared_ptr<const AnimationClip> DieClip();
    static std::shared_ptr<const AnimatorController> Controller();
};
