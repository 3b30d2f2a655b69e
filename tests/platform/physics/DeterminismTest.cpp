/*
 * Runs the same busy scene several times in one process and compares hashes of the final state, so
 * state leaking between worlds or an unstable solving order would show up. RunPile builds and
 * steps the scene, and Hash folds it into one number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/PhysicsTestEnv.h"

namespace {
// Mixes the raw bits of each float, so a difference in the last bit counts, as does the order of
// the objects. Unsigned overflow simply wraps.
std::uint64_t Hash(const std::vector<GameObject*>& objs) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        h = (h ^ u) * 1099511628211ull;
    };
    for (GameObject* o : objs) {
        const Vector3 p = o->transform().position();
        const Quaternion q = o->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
        if (auto* rb = o->GetComponent<Rigidbody>())
            for (float f : {rb->velocity().x, rb->velocity().y, rb->velocity().z}) mix(f);
    }
    return h;
}

// A pile of boxes and a swinging chain, knocked by an impulse; hash after n steps.
std::uint64_t RunPile(int steps) {
    PhysicsTestEnv env;
    env.Ground();
    std::vector<GameObject*> objs;
    // Rows of 5, 4, 3, 2 and 1 boxes, 15 in all, with small gaps so that they settle into contact.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5 - y; ++x)
            objs.push_back(&env.Box("p", {x * 1.05f + y * 0.5f, 0.5f + y * 1.01f, 0}, {1, 1, 1}, true));
    Rigidbody* prev = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject& link = env.Box("link", {-4, 6 - i * 0.6f, 0}, {0.2f, 0.5f, 0.2f}, true);
        link.AddComponent<CapsuleCollider>();
        auto& j = link.AddComponent<ConfigurableJoint>();
        j.SetAnchor({0, 0.3f, 0});
        j.SetXMotion(ConfigurableJointMotion::Locked);
        j.SetYMotion(ConfigurableJointMotion::Locked);
        j.SetZMotion(ConfigurableJointMotion::Locked);
        j.SetAngularXDrive({50, 2});
        // Null for the first link, which pins it to the world; each later link hangs from the one
        // before.
        j.SetConnectedBody(prev);
        prev = link.GetComponent<Rigidbody>();
        objs.push_back(&link);
    }
    env.Steps(10);
    objs[0]->GetComponent<Rigidbody>()->AddForce({3, 2, 1}, ForceMode::Impulse);
    prev->AddForce({8, 0, 3}, ForceMode::VelocityChange);
    env.Steps(steps);
    return Hash(objs);
}
}  // namespace

TEST(Determinism, FreshWorldsGiveTheSameStateAfterNSteps) {
    const std::uint64_t a = RunPile(300);
    const std::uint64_t b = RunPile(300);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, RunPile(299)) << "the hash sees a step's difference";
}
