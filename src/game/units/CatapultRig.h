#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

class AnimatorController;
class Scene;
class Transform;

// A catapult: a base frame on four wheels and a throwing arm with a
// "Bucket" at its end (where the stone sits). Faces +Z. Its controller has the
// trigger "Attack" (fire, then reload) and the trigger "Dead"; the fire clip
// carries "ShootStone" at the release and the reload clip "ReloadStone" once
// the arm is back down.
class CatapultRig {
public:
    enum Bone { Base, Arm, Bucket, WheelFrontLeft, WheelFrontRight, WheelBackLeft, WheelBackRight, kBoneCount };
    static const char* BoneName(Bone b);

    static CatapultRig Build(Scene& scene, Transform* parent, float scale = 1.f,
                             const std::string& rootName = "Catapult");

    Transform* root = nullptr;
    std::array<Transform*, kBoneCount> bones{};
    float scale = 1.f;
    Transform* bone(Bone b) const { return bones[static_cast<size_t>(b)]; }

    static std::shared_ptr<const AnimationClip> IdleClip();
    static std::shared_ptr<const AnimationClip> FireClip();
    static std::shared_ptr<const AnimationClip> ReloadClip();
    static std::shared_ptr<const AnimatorController> Controller();
};
