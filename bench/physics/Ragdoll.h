/*
 * Builds a humanoid of rigid bodies from a table of bones and hands back pointers to its parts.
 * Each bone becomes a child object of its parent bone with one collider and one body, and on
 * request a joint to the parent's body. The scene holds the objects; a Ragdoll only points at them
 * and must not be used after they are destroyed.
 */
#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// A 15-body humanoid ragdoll (boxes, capsules, a sphere) with driven 6-DOF
// joints holding its pose, as a unit of the game would have.
struct Ragdoll {
    // In the order of the bone table, so a bone's row number is also its index here.
    std::vector<Rigidbody*> bodies;
    // Empty when built without joints; otherwise entry i ties bone i + 1 to its parent, as the
    // hips have none.
    std::vector<ConfigurableJoint*> joints;
    Rigidbody* hips = nullptr;
};

inline Ragdoll BuildRagdoll(Scene& scene, const Vector3& at, bool withJoints) {
    struct Bone {
        const char* name;
        int parent;
        Vector3 local;
        int shape;  // 0 box, 1 capsule, 2 sphere
        Vector3 size;  // box size, or (radius, height, direction)
        Vector3 center;
        float mass;
    };
    // A parent must come before its children, because the loop looks it up among the objects
    // already made. Positions are relative to the parent, and each bone's origin is where it joins
    // it, with the collider set off by its center. The heights add up to soles on the ground: 1.0
    // - 0.08 - 0.44 - 0.42 puts the foot's origin at 0.06, and its box reaches 0.06 below that.
    const Bone bones[15] = {
        {"Hips", -1, {0, 1.0f, 0}, 0, {0.3f, 0.2f, 0.2f}, {0, 0, 0}, 3},
        {"Spine", 0, {0, 0.2f, 0}, 0, {0.32f, 0.3f, 0.2f}, {0, 0.15f, 0}, 3},
        {"Head", 1, {0, 0.35f, 0}, 2, {0.12f, 0, 0}, {0, 0.12f, 0}, 2},
        {"LeftUpperArm", 1, {-0.22f, 0.25f, 0}, 1, {0.06f, 0.3f, 0}, {-0.15f, 0, 0}, 1.5f},
        {"LeftLowerArm", 3, {-0.3f, 0, 0}, 1, {0.05f, 0.28f, 0}, {-0.14f, 0, 0}, 1.2f},
        {"LeftHand", 4, {-0.28f, 0, 0}, 0, {0.1f, 0.05f, 0.08f}, {-0.05f, 0, 0}, 0.8f},
        {"RightUpperArm", 1, {0.22f, 0.25f, 0}, 1, {0.06f, 0.3f, 0}, {0.15f, 0, 0}, 1.5f},
        {"RightLowerArm", 6, {0.3f, 0, 0}, 1, {0.05f, 0.28f, 0}, {0.14f, 0, 0}, 1.2f},
        {"RightHand", 7, {0.28f, 0, 0}, 0, {0.1f, 0.05f, 0.08f}, {0.05f, 0, 0}, 0.8f},
        {"LeftUpperLeg", 0, {-0.12f, -0.08f, 0}, 1, {0.08f, 0.45f, 1}, {0, -0.22f, 0}, 2.5f},
        {"LeftLowerLeg", 9, {0, -0.44f, 0}, 1, {0.07f, 0.42f, 1}, {0, -0.21f, 0}, 2},
        {"LeftFoot", 10, {0, -0.42f, 0}, 0, {0.1f, 0.06f, 0.22f}, {0, -0.03f, 0.05f}, 1},
        {"RightUpperLeg", 0, {0.12f, -0.08f, 0}, 1, {0.08f, 0.45f, 1}, {0, -0.22f, 0}, 2.5f},
        {"RightLowerLeg", 12, {0, -0.44f, 0}, 1, {0.07f, 0.42f, 1}, {0, -0.21f, 0}, 2},
        {"RightFoot", 13, {0, -0.42f, 0}, 0, {0.1f, 0.06f, 0.22f}, {0, -0.03f, 0.05f}, 1},
    };
    Ragdoll r;
    // The root carries no body or collider, only the layer and the place where the ragdoll stands.
    GameObject& root = scene.CreateGameObject("Ragdoll");
    root.SetLayer(9);
    root.transform().SetPosition(at);
    std::vector<GameObject*> objs;
    for (const Bone& b : bones) {
        Transform* parent = b.parent < 0 ? &root.transform() : &objs[b.parent]->transform();
        GameObject& o = scene.CreateGameObject(b.name, parent);
        o.SetLayer(9);
        o.transform().SetLocalPosition(b.local);
        if (b.shape == 0) {
            auto& c = o.AddComponent<BoxCollider>();
            c.SetSize(b.size);
            c.SetCenter(b.center);
        } else if (b.shape == 1) {
            auto& c = o.AddComponent<CapsuleCollider>();
            c.SetRadius(b.size.x);
            c.SetHeight(b.size.y);
            // For capsules size.z is a flag for the axis: 1 along y for the legs, 0 along x for
            // the outstretched arms.
            c.SetDirection(b.size.z > 0.5f ? 1 : 0);
            c.SetCenter(b.center);
        } else {
            auto& c = o.AddComponent<SphereCollider>();
            c.SetRadius(b.size.x);
            c.SetCenter(b.center);
        }
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(b.mass);
        rb.SetAngularDrag(0.5f);
        r.bodies.push_back(&rb);
        objs.push_back(&o);
        if (withJoints && b.parent >= 0) {
            auto& j = o.AddComponent<ConfigurableJoint>();
            using M = ConfigurableJointMotion;
            j.SetConnectedBody(r.bodies[b.parent]);
            // Locked linear motion keeps the bones attached at their origins, while the limited
            // angles let them bend. The drives below work against that bending to hold the pose.
            j.SetXMotion(M::Locked);
            j.SetYMotion(M::Locked);
            j.SetZMotion(M::Locked);
            j.SetAngularXMotion(M::Limited);
            j.SetAngularYMotion(M::Limited);
            j.SetAngularZMotion(M::Limited);
            j.SetLowAngularXLimit({-60});
            j.SetHighAngularXLimit({60});
            j.SetAngularYLimit({30});
            j.SetAngularZLimit({30});
            j.SetAngularXDrive({400, 20});
            j.SetAngularYZDrive({400, 20});
            r.joints.push_back(&j);
        }
    }
    // The hips are the table's first row. The constraints set below leave x and z free, so a body
    // can still be pushed along the ground; a caller that wants the ragdoll to fall has to clear
    // them.
    r.hips = r.bodies[0];
    // The hips are held upright at standing height, as a standing unit's are.
    // Without joints every body is held so, to keep the same pose and contacts.
    for (Rigidbody* b : r.bodies)
        if (b == r.hips || !withJoints) b->SetConstraints(FreezeRotation | FreezePositionY);
    return r;
}
