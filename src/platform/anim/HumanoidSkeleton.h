#pragma once
#include <array>
#include <string>

#include "platform/core/Math.h"

class Scene;
class Transform;

// The fifteen bones of a humanoid unit, in a fixed order.
enum class HumanBodyBone {
    Hips,
    Spine,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
inline constexpr int kHumanBoneCount = 15;
// The bone's object name ("Hips", "LeftUpperArm", ...).
const char* HumanBoneName(HumanBodyBone bone);

// Size of a humanoid. Every length follows height; girth widens the body and
// thickens the limbs (a giant is tall and broad, a small mage short and thin).
struct HumanoidProportions {
    float height = 1.8f;
    float girth = 1.f;
    float scale() const { return height / 1.8f; }
};

// A humanoid skeleton of plain GameObjects named as bones, under a root that
// carries the animators. At rest every bone has the identity local rotation:
// the body faces +Z, +X is its right, arms hang down and legs point down, so
// clips are written as rotations away from that pose. Knows nothing of the
// game: unit builders hang meshes, colliders or bodies on the bones.
class HumanoidSkeleton {
public:
    // Builds the bones under a new object `rootName` (child of parent). The
    // root stands on its local origin (feet at y = 0).
    static HumanoidSkeleton Build(Scene& scene, Transform* parent, const HumanoidProportions& p = {},
                                  const std::string& rootName = "Character");
    // Finds the bones by name under an existing root; missing bones stay null.
    static HumanoidSkeleton Find(Transform& root, const HumanoidProportions& p = {});

    Transform* root = nullptr;
    std::array<Transform*, kHumanBoneCount> bones{};
    HumanoidProportions proportions;

    Transform* bone(HumanBodyBone b) const { return bones[static_cast<size_t>(b)]; }
    bool complete() const;

    // Rest-pose geometry, for colliders and bodies. A bone extends from its
    // own origin along `Direction` for `Length`, `Radius` thick.
    float Length(HumanBodyBone b) const;
    float Radius(HumanBodyBone b) const;
    static Vector3 Direction(HumanBodyBone b);
    // Local position of a bone under its parent bone (the Hips under the root).
    Vector3 RestPosition(HumanBodyBone b) const;
    static int Parent(HumanBodyBone b);  // bone index, -1 for the Hips
};
