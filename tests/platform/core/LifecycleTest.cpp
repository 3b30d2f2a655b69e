/*
 * Checks the life of scene objects and components, mostly by comparing the hooks they log with an
 * expected sequence. Probe components append their id and hook name to one global log, which the
 * fixture clears before each test, and the frames run by the environment drive Start, Update and
 * deferred destruction. Further tests cover references that read as empty after destruction,
 * delayed destruction, parenting with a kept world pose, messages to components and the bounds of
 * the random generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace {
std::vector<std::string> g_log;

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i) : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

struct Idle : Component {};

// Creates its probe from inside an update pass, once only, so the log shows in which frame the
// newcomer first starts.
struct Spawner : Component {
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        scene().CreateGameObject("late").AddComponent<Probe>("late");
    }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    CoreTestEnv env;
};

TEST_F(Lifecycle, HooksRunInDocumentedOrder) {
    auto& go = env.scene().CreateGameObject("a");
    go.AddComponent<Probe>("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    env.Frames(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
    g_log.clear();
    Destroy(go);
    EXPECT_TRUE(g_log.empty()) << "destruction waits for the end of the frame";
    env.Frames(1);
    // The object still gets its update in the frame that ends with its destruction.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenActivatedParentsFirstAndDisablesChildrenFirst) {
    auto& parent = env.scene().CreateGameObject("p");
    // With the parent off first, adding the probes wakes neither, so the whole wake order is
    // logged by one SetActive call.
    parent.SetActive(false);
    auto& child = env.scene().CreateGameObject("c", &parent.transform());
    parent.AddComponent<Probe>("p");
    child.AddComponent<Probe>("c");
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    g_log.clear();
    parent.SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable", "p.OnDisable"}));
    g_log.clear();
    env.Frames(1);
    EXPECT_TRUE(g_log.empty()) << "inactive components neither start nor update";
    Destroy(parent);
    env.Frames(1);
    // OnDisable is not logged again, since both components were already disabled when the
    // destruction came.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDestroy", "p.OnDestroy"}));
    EXPECT_EQ(env.scene().objectCount(), 0u);
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    env.scene().CreateGameObject("s").AddComponent<Spawner>();
    env.Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    env.Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(Lifecycle, DisabledComponentStopsUpdatingAndRestartsWithoutSecondStart) {
    auto& p = env.scene().CreateGameObject("a").AddComponent<Probe>("a");
    env.Frames(1);
    p.SetEnabled(false);
    env.Frames(1);
    p.SetEnabled(true);
    env.Frames(1);
    // The frame spent disabled adds nothing to the log, and Start stays absent after the second
    // OnEnable.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable",
                                               "a.OnEnable", "a.Update"}));
}

TEST_F(Lifecycle, OnlyComponentsWithUpdateAreDispatched) {
    auto& go = env.scene().CreateGameObject("a");
    for (int i = 0; i < 50; ++i) go.AddComponent<Idle>();
    go.AddComponent<Probe>("p");
    // Of the 51 components only the probe overrides Update, so the count is 1.
    EXPECT_EQ(env.scene().updateCount(), 1u);
}

TEST_F(Lifecycle, RefReadsAsNoneAfterDestroy) {
    auto& go = env.scene().CreateGameObject("a");
    auto& probe = go.AddComponent<Probe>("a");
    Ref<GameObject> objRef(go);
    Ref<Probe> compRef(probe);
    Ref<Component> baseRef = compRef;
    Destroy(go);
    EXPECT_TRUE(objRef) << "still there until the end of the frame";
    env.Frames(1);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(compRef.get(), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyFollowsGameTime) {
    auto& go = env.scene().CreateGameObject("a");
    Ref<GameObject> r(go);
    Destroy(go, 0.5f);
    // After 25 frames the object must still exist and after 35 it must be gone, which fits a frame
    // step between about 0.0143 and 0.02 seconds (0.5 / 35 and 0.5 / 25).
    env.Frames(25);
    EXPECT_TRUE(r);
    env.Frames(10);
    EXPECT_FALSE(r);
}

TEST_F(Lifecycle, TransformHierarchyKeepsWorldPose) {
    auto& a = env.scene().CreateGameObject("a");
    auto& b = env.scene().CreateGameObject("b");
    a.transform().SetPosition({1, 2, 3});
    a.transform().SetRotation(Quat::Euler(0, 90, 0));
    b.transform().SetPosition({1, 2, 4});
    // b sits at world offset (0, 0, 1) from a. The quarter turn of a maps its local -X to world
    // +Z, so keeping the world pose gives the local position (-1, 0, 0).
    b.transform().SetParent(&a.transform(), true);
    EXPECT_NEAR(glm::length(b.transform().position() - Vector3(1, 2, 4)), 0.f, 1e-5f);
    // One unit ahead of a, which faces +X after a 90 degree turn.
    EXPECT_NEAR(glm::length(b.transform().localPosition() - Vector3(-1, 0, 0)), 0.f, 1e-5f);
    a.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(b.transform().position() - Vector3(0, 0, 1)), 0.f, 1e-5f);
    EXPECT_EQ(a.transform().Find("b"), &b.transform());
    Vector3 e = Quat::ToEuler(Quat::Euler(30, 45, 60));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);
    EXPECT_NEAR(glm::length(Quat::Euler(0, 90, 0) * Vector3(0, 0, 1) - Vector3(1, 0, 0)), 0.f, 1e-5f);
}

struct Receiver : Component {
    int falls = 0;
    void Awake() override { RegisterMessage("OnFall", [this] { ++falls; }); }
};

TEST_F(Lifecycle, SendMessageReachesHandlersAndIgnoresMissingReceivers) {
    auto& go = env.scene().CreateGameObject("a");
    auto& r1 = go.AddComponent<Receiver>();
    auto& r2 = go.AddComponent<Receiver>();
    go.AddComponent<Idle>();
    // The return value counts the handlers reached: two receivers on one object give 2, while Idle
    // registers nothing and adds none.
    EXPECT_EQ(go.SendMessage("OnFall"), 2);
    EXPECT_EQ(go.SendMessage("OnGetUp"), 0);
    EXPECT_EQ(r1.falls + r2.falls, 2);
}

TEST(Random, RangesFollowTheirConventions) {
    Random::InitState(7);
    bool sawFour = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        // 3 is the largest integer allowed, as the upper bound 4 is excluded; for floats the upper
        // bound itself may be returned.
        sawFour |= v == 3;
        float f = Random::Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 2.f);
    }
    EXPECT_TRUE(sawFour);
    // Equal bounds yield that bound for both types, even though an integer range otherwise
    // excludes its upper end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
    Random::InitState(7);
    int a = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), a);
}
}  // namespace
