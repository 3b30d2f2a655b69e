/*
 * Checks the asset catalogue from file to object, using small JSON files written to a temporary
 * folder. A test writes a file, asks for it and runs frames with Settle until nothing is pending;
 * the handle then carries the template, the instance or the error text. Loads and async instances
 * take holds on a template by its key, and the tests follow that count until the last release
 * drops it. Two kinds are registered: soldier has a validator and a builder, wall has neither.
 */
#include <gtest/gtest.h>

#include "platform/catalogue/CatalogueTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {
struct Soldier {
    int hp = 0;
};

// Records what it saw when it woke: the tree must be complete by then.
class Probe : public Component {
public:
    // -1 means Awake never ran, which a count of 0 could not tell apart from a childless object.
    int childrenAtAwake = -1;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        childrenAtAwake = transform().childCount();
    }
};

// A small kind for the tests: validate turns the JSON into a Soldier carried in std::any, and
// build makes a root with a Probe and two children.
TemplateKind SoldierKind() {
    TemplateKind k;
    k.validate = [](const nlohmann::json& doc, ContentValidator& v) -> std::any {
        Soldier s;
        v.Integer(doc, "", "hp", s.hp, true, 1, 1000);
        // parts may be absent. The vectors are only checked, not kept; the joined path is what
        // makes an error read /parts/1/1 for the y value of the second entry.
        if (const auto* parts = v.Array(doc, "", "parts", false))
            for (std::size_t i = 0; i < parts->size(); ++i) {
                Vector3 p;
                v.Vec3Value((*parts)[i], ContentValidator::Join("/parts", i), p, -10, 10);
            }
        return s;
    };
    k.build = [](const Template& t, GameObject& root) {
        // The Probe goes on before the children exist, so it counts 2 only if Awake waits until
        // the tree is built.
        root.AddComponent<Probe>();
        root.scene().CreateGameObject("body", &root.transform());
        root.scene().CreateGameObject("weapon", &root.transform());
        (void)t;
    };
    return k;
}

const char* kGood = R"({"version": 1, "kind": "soldier", "name": "Clubber", "hp": 100})";

struct CatalogueTest : ::testing::Test {
    CatalogueTest() {
        env.catalogue->RegisterKind("soldier", SoldierKind());
        // A kind with neither function set: its files load, but nothing can be built from them.
        env.catalogue->RegisterKind("wall", {});
    }
    CatalogueTestEnv env;
};
}  // namespace

TEST_F(CatalogueTest, LoadCompletesOnceBetweenFramesWithTypedDefinition) {
    env.Write("units/clubber.json", kGood);
    int completions = 0;
    AssetHandle h = env.catalogue->LoadAsset("units/clubber.json", "soldier");
    // Attached after the request was made, yet it misses nothing because completion comes in a
    // later frame.
    h->Completed.Add([&](AsyncOperation&) { ++completions; });
    EXPECT_FALSE(h->IsDone());  // never inside the call
    env.Settle();
    // A second round of frames would show up a completion delivered twice.
    env.Settle();
    ASSERT_TRUE(h->succeeded()) << h->errorText();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(h->result()->name(), "Clubber");
    EXPECT_EQ(h->result()->kind(), "soldier");
    ASSERT_NE(h->result()->Definition<Soldier>(), nullptr);
    EXPECT_EQ(h->result()->Definition<Soldier>()->hp, 100);
    EXPECT_EQ(env.catalogue->HoldCount("units/clubber.json"), 1);
}

TEST_F(CatalogueTest, TwoRequestsShareOneTemplateAndReleaseDropsItAfterBoth) {
    env.Write("u.json", kGood);
    AssetHandle a = env.catalogue->LoadAsset("u.json");
    AssetHandle b = env.catalogue->LoadAsset("u.json");
    env.Settle();
    ASSERT_TRUE(a->succeeded() && b->succeeded());
    EXPECT_EQ(a->result(), b->result());
    EXPECT_EQ(env.catalogue->HoldCount("u.json"), 2);
    // A cached template still completes asynchronously.
    AssetHandle c = env.catalogue->LoadAsset("u.json");
    EXPECT_FALSE(c->IsDone());
    // Delivers without running a frame, which is enough here since the template is already loaded.
    env.catalogue->DeliverCompletions();
    EXPECT_TRUE(c->succeeded());
    EXPECT_EQ(c->result(), a->result());
    // One release for each of the three loads, after which no hold keeps the template.
    for (int i = 0; i < 3; ++i) env.catalogue->Release("u.json");
    EXPECT_EQ(env.catalogue->Find("u.json"), nullptr);
}

TEST_F(CatalogueTest, FailuresNameFilePathAndReason) {
    env.Write("bad_json.json", "{\n  \"version\": 1,\n  \"kind\": \"soldier\"\n  \"name\": \"x\"\n}");
    env.Write("no_version.json", R"({"kind": "soldier", "name": "x", "hp": 5})");
    env.Write("new_version.json", R"({"version": 7, "kind": "soldier", "name": "x", "hp": 5})");
    env.Write("odd_kind.json", R"({"version": 1, "kind": "dragon", "name": "x"})");
    env.Write("wrong_kind.json", R"({"version": 1, "kind": "wall", "name": "x"})");
    // Two faults in one file: hp is below 1 and the second part's y of 99 is beyond 10. Both must
    // be reported, so validation has to carry on after the first.
    env.Write("bad_values.json", R"({"version": 1, "kind": "soldier", "name": "x", "hp": 0, "parts": [[0,0,0],[0,99,0]]})");
    env.Write("array.json", "[1, 2]");
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"missing.json", "missing.json: /: cannot open "},
        {"bad_json.json", "bad_json.json: /: invalid JSON at line 4, column 8: syntax error"},
        {"no_version.json", "no_version.json: /version: missing required field"},
        {"new_version.json", "new_version.json: /version: unsupported version 7"},
        {"odd_kind.json", "odd_kind.json: /kind: unknown kind \"dragon\""},
        {"wrong_kind.json", "wrong_kind.json: /kind: expected a \"soldier\" file, found \"wall\""},
        {"bad_values.json", "bad_values.json: /hp: value 0 out of range (must be between 1 and 1000)"},
        {"bad_values.json", "bad_values.json: /parts/1/1: value 99 out of range"},
        {"array.json", "array.json: /: a content file must hold one JSON object"},
        {"../escape.json", "../escape.json: /: invalid asset reference"},
    };
    std::vector<AssetHandle> handles;
    for (const Case& c : cases) handles.push_back(env.catalogue->LoadAsset(c.key, "soldier"));
    env.Settle();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        ASSERT_TRUE(handles[i]->IsDone());
        EXPECT_EQ(handles[i]->status(), AsyncOperation::Status::Failed);
        EXPECT_EQ(handles[i]->result(), nullptr);
        EXPECT_NE(handles[i]->errorText().find(cases[i].expected), std::string::npos) << handles[i]->errorText();
    }
    EXPECT_EQ(env.catalogue->cachedCount(), 0u);
}

TEST_F(CatalogueTest, InstantiateBuildsTheWholeTreeBeforeAnythingWakes) {
    env.Write("u.json", kGood);
    AssetHandle h = env.catalogue->LoadAsset("u.json");
    env.Settle();
    ASSERT_TRUE(h->succeeded());
    GameObject& parent = env.scene().CreateGameObject("parent");
    parent.transform().SetPosition({0, 0, 30});
    // The position is in world space: z 32 under a parent at z 30 becomes local z 2.
    GameObject* a = env.catalogue->Instantiate(*h->result(), env.scene(), {1, 0, 32}, Quat::Euler(0, 180, 0),
                                               &parent.transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Clubber");
    EXPECT_EQ(a->transform().parent(), &parent.transform());
    EXPECT_NEAR(a->transform().position().x, 1.f, 1e-5);
    EXPECT_NEAR(a->transform().localPosition().z, 2.f, 1e-5);
    EXPECT_NEAR(a->transform().eulerAngles().y, 180.f, 1e-3);
    EXPECT_EQ(a->GetComponent<Probe>()->childrenAtAwake, 2);

    // The last argument creates the tree inactive, so Awake waits for SetActive(true) and then
    // runs once.
    GameObject* b = env.catalogue->Instantiate(*h->result(), env.scene(), {}, Quat::identity, nullptr, false);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->GetComponent<Probe>()->awakes, 0);
    b->SetActive(true);
    EXPECT_EQ(b->GetComponent<Probe>()->awakes, 1);
    // Fresh trees, not shared objects.
    EXPECT_NE(a->transform().GetChild(0), b->transform().GetChild(0));
}

TEST_F(CatalogueTest, InstantiateAsyncHoldsTheTemplateUntilTheInstanceIsReleased) {
    env.Write("u.json", kGood);
    AssetHandle h = env.catalogue->InstantiateAsync("u.json", env.scene(), {0, 0, 30}, Quat::identity);
    env.Settle();
    ASSERT_TRUE(h->succeeded()) << h->errorText();
    GameObject* obj = h->instance();
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->activeInHierarchy());
    // The single hold now belongs to the instance; ReleaseInstance gives it up and the template
    // goes at once, while the object lives until the frame ends.
    EXPECT_EQ(env.catalogue->HoldCount("u.json"), 1);
    GameObject& other = env.scene().CreateGameObject("not from the catalogue");
    EXPECT_FALSE(env.catalogue->ReleaseInstance(other));
    EXPECT_TRUE(env.catalogue->ReleaseInstance(*obj));
    // obj can still be passed here only because no frame has run since its release.
    EXPECT_FALSE(env.catalogue->ReleaseInstance(*obj));  // once only
    EXPECT_EQ(env.catalogue->Find("u.json"), nullptr);
    env.engine.Frame(1.f / 60.f);
    EXPECT_EQ(h->instance(), nullptr);  // destroyed at the end of the frame
}

TEST_F(CatalogueTest, InstantiateAsyncFailsWhenParentOrSceneWentAway) {
    env.Write("u.json", kGood);
    GameObject& parent = env.scene().CreateGameObject("parent");
    // The parent is named now but may die before the request completes, which must then fail
    // rather than attach to a dead transform.
    AssetHandle orphan = env.catalogue->InstantiateAsync("u.json", env.scene(), {}, Quat::identity, &parent.transform());
    Destroy(parent);
    env.engine.Frame(1.f / 60.f);
    env.Settle();
    EXPECT_EQ(orphan->status(), AsyncOperation::Status::Failed);
    EXPECT_NE(orphan->errorText().find("parent was destroyed"), std::string::npos);

    AssetHandle late = env.catalogue->InstantiateAsync("u.json", env.scene(), {}, Quat::identity);
    // Called directly, with no scene change, to fail the request that is still pending.
    env.catalogue->OnSceneUnloading();
    env.Settle();
    EXPECT_EQ(late->status(), AsyncOperation::Status::Failed);
    // Neither failed request may keep a hold, or the template could never be dropped.
    EXPECT_EQ(env.catalogue->HoldCount("u.json"), 0);

    AssetHandle missing = env.catalogue->InstantiateAsync("none.json", env.scene(), {}, Quat::identity);
    env.Settle();
    EXPECT_EQ(missing->status(), AsyncOperation::Status::Failed);
    EXPECT_NE(missing->errorText().find("none.json: /: cannot open"), std::string::npos);
}

TEST_F(CatalogueTest, KindWithoutBuilderInstantiatesNothingAndSaysSo) {
    env.Write("w.json", R"({"version": 1, "kind": "wall", "name": "Gate"})");
    LoadResult r = env.catalogue->LoadNow("w.json");
    ASSERT_TRUE(r.ok());
    LogCapture log;
    EXPECT_EQ(env.catalogue->Instantiate(*r.result, env.scene(), {}, Quat::identity), nullptr);
    EXPECT_TRUE(log.Contains("w.json: /kind: no build function for kind \"wall\""));
}
