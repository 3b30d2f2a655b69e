/*
 * Turns fixed tables of body measurements into a tree of scene objects, or fills the same bone
 * array from a tree that already exists. Names, parent indices and rest measurements all use the
 * enum value as their index, so a change in bone order must be made in the enum and in the three
 * tables together. Positions, lengths and radii are worked out from the stored proportions on each
 * call, so changing the proportions later alters the answers but does not move bones already
 * built.
 */
#include "platform/anim/HumanoidSkeleton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
using B = HumanBodyBone;
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",         "Spine",        "Head",         "LeftUpperArm", "LeftLowerArm",
    "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",   "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot",     "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
// A parent's index must be lower than its child's, because Build looks up the parent object while
// it creates the child. LeftLowerArm at index 4 has parent 3, made one step earlier.
constexpr int kParents[kHumanBoneCount] = {-1, 0, 1, 1, 3, 4, 1, 6, 7, 0, 9, 10, 0, 12, 13};

// Proportions of a 1.8 m body: hips at 0.98, shoulders at 1.50, head top at 1.80.
struct Rest {
    Vector3 position;  // under the parent bone
    float length;
    float radius;
    bool widens;  // x offset follows girth
};
// The leg entries must add up to the hip height for the feet to meet the ground: 0.98 - 0.05 -
// 0.43 - 0.42 leaves the ankle at 0.08, which is the foot's length.
constexpr Rest kRest[kHumanBoneCount] = {
    {{0.f, 0.98f, 0.f}, 0.10f, 0.14f, false},     // Hips: pelvis block
    {{0.f, 0.10f, 0.f}, 0.44f, 0.15f, false},     // Spine: to the neck
    {{0.f, 0.47f, 0.f}, 0.25f, 0.12f, false},     // Head: neck to crown
    {{-0.20f, 0.40f, 0.f}, 0.29f, 0.055f, true},  // LeftUpperArm, from the shoulder
    {{0.f, -0.29f, 0.f}, 0.26f, 0.045f, false},
    {{0.f, -0.26f, 0.f}, 0.10f, 0.04f, false},
    {{0.20f, 0.40f, 0.f}, 0.29f, 0.055f, true},
    {{0.f, -0.29f, 0.f}, 0.26f, 0.045f, false},
    {{0.f, -0.26f, 0.f}, 0.10f, 0.04f, false},
    {{-0.10f, -0.05f, 0.f}, 0.43f, 0.075f, true},  // LeftUpperLeg, from the hip joint
    {{0.f, -0.43f, 0.f}, 0.42f, 0.06f, false},
    {{0.f, -0.42f, 0.f}, 0.08f, 0.05f, false},  // Foot: ankle to sole
    {{0.10f, -0.05f, 0.f}, 0.43f, 0.075f, true},
    {{0.f, -0.43f, 0.f}, 0.42f, 0.06f, false},
    {{0.f, -0.42f, 0.f}, 0.08f, 0.05f, false},
};
}  // namespace

const char* HumanBoneName(HumanBodyBone bone) { return kNames[static_cast<int>(bone)]; }

int HumanoidSkeleton::Parent(HumanBodyBone b) { return kParents[static_cast<int>(b)]; }

Vector3 HumanoidSkeleton::RestPosition(HumanBodyBone b) const {
    const Rest& r = kRest[static_cast<int>(b)];
    Vector3 p = r.position * proportions.scale();
    // Girth moves the shoulders and hip joints sideways and leaves heights alone: at height 1.8
    // and girth 1.5 the left shoulder goes from x -0.20 to -0.30.
    if (r.widens) p.x *= proportions.girth;
    return p;
}

float HumanoidSkeleton::Length(HumanBodyBone b) const { return kRest[static_cast<int>(b)].length * proportions.scale(); }

float HumanoidSkeleton::Radius(HumanBodyBone b) const {
    return kRest[static_cast<int>(b)].radius * proportions.scale() * proportions.girth;
}

Vector3 HumanoidSkeleton::Direction(HumanBodyBone b) {
    switch (b) {
        case B::Hips:
        case B::Spine:
        case B::Head: return {0, 1, 0};
        default: return {0, -1, 0};
    }
}

bool HumanoidSkeleton::complete() const {
    if (!root) return false;
    for (Transform* t : bones)
        if (!t) return false;
    return true;
}

HumanoidSkeleton HumanoidSkeleton::Build(Scene& scene, Transform* parent, const HumanoidProportions& p,
                                         const std::string& rootName) {
    HumanoidSkeleton s;
    s.proportions = p;
    s.root = &scene.CreateGameObject(rootName, parent).transform();
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* up = kParents[i] < 0 ? s.root : s.bones[static_cast<size_t>(kParents[i])];
        Transform& t = scene.CreateGameObject(kNames[i], up).transform();
        t.SetLocalPosition(s.RestPosition(static_cast<HumanBodyBone>(i)));
        s.bones[static_cast<size_t>(i)] = &t;
    }
    return s;
}

HumanoidSkeleton HumanoidSkeleton::Find(Transform& root, const HumanoidProportions& p) {
    HumanoidSkeleton s;
    s.proportions = p;
    s.root = &root;
    for (int i = 0; i < kHumanBoneCount; ++i) s.bones[static_cast<size_t>(i)] = root.FindDeep(kNames[i]);
    return s;
}
