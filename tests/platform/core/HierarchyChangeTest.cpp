/*
 * Changes the active state of a small object tree from inside its own hooks, while root is being
 * switched on, switched off or destroyed. Each table case arms one hook on a running tree,
 * triggers it with SetActive, checks the final flags, then runs one more frame to see that updates
 * match them. The last test does the same during destruction, where the toggled child must not be
 * enabled again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CoreTestEnv.h"
#include "platform/core/GameObject.h"

namespace {
// Counts its updates and runs a change of the hierarchy from its hooks.
struct Hooked : Component {
    int updates = 0;
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
        // The hook is moved out before it runs, so it fires once: if its own change leads back
        // into the same hook, the member is already empty and the change cannot recurse.
        if (auto f = std::exchange(onEnable, nullptr)) f();
    }
    void OnDisable() override {
        if (auto f = std::exchange(onDisable, nullptr)) f();
    }
    void Update() override { ++updates; }
};

struct Tree {
    explicit Tree(Scene& s)
        : root(s.CreateGameObject("root")),
          a(s.CreateGameObject("a", &root.transform())),
          b(s.CreateGameObject("b", &root.transform())),
          r(root.AddComponent<Hooked>()),
          ha(a.AddComponent<Hooked>()),
          hb(b.AddComponent<Hooked>()) {}
    // Members are initialised in declaration order, so the objects must stay declared before the
    // component references, whose initialisers call AddComponent on them.
    GameObject &root, &a, &b;
    Hooked &r, &ha, &hb;
};

// Every component updates exactly when its object is active: none is left
// flagged active without updating, none updates while inactive.
void ExpectConsistent(CoreTestEnv& env, Tree& t) {
    for (Hooked* h : {&t.r, &t.ha, &t.hb}) h->updates = 0;
    env.Frames(1);
    for (Hooked* h : {&t.r, &t.ha, &t.hb})
        EXPECT_EQ(h->updates, h->gameObject().activeInHierarchy() ? 1 : 0) << h->gameObject().name;
}

TEST(HierarchyChanges, InsideEnableAndDisableTheLastChangeHolds) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> arrange, act;
        bool rootActive, bActive;
    };
    const Case cases[] = {
        {"a child's OnDisable reactivates the root being deactivated",
         [](Tree& t) { t.ha.onDisable = [&t] { t.root.SetActive(true); }; },
         [](Tree& t) { t.root.SetActive(false); }, true, true},
        {"a child's OnEnable deactivates a later sibling",
         [](Tree& t) {
             t.root.SetActive(false);
             t.ha.onEnable = [&t] { t.b.SetActive(false); };
         },
         [](Tree& t) { t.root.SetActive(true); }, true, false},
        {"a child's OnEnable deactivates the root being activated",
         [](Tree& t) {
             t.root.SetActive(false);
             t.hb.onEnable = [&t] { t.root.SetActive(false); };
         },
         [](Tree& t) { t.root.SetActive(true); }, false, true},
        {"the root's OnDisable reactivates a child already disabled",
         [](Tree& t) { t.r.onDisable = [&t] { t.b.SetActive(false), t.b.SetActive(true); }; },
         [](Tree& t) { t.root.SetActive(false); }, false, true},
    };
    for (const Case& c : cases) {
        CoreTestEnv env;
        Tree t(env.scene());
        env.Frames(1);
        c.arrange(t);
        c.act(t);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.root.activeInHierarchy(), c.rootActive);
        // bActive is compared with b's own flag, which can be true under an inactive root, as in
        // the last two cases.
        EXPECT_EQ(t.b.activeSelf(), c.bActive);
        ExpectConsistent(env, t);
    }
}

TEST(HierarchyChanges, AnObjectBeingDestroyedDoesNotWakeAgain) {
    CoreTestEnv env;
    Tree t(env.scene());
    env.Frames(1);
    int enables = 0;
    t.ha.onDisable = [&] {
        t.b.SetActive(false);
        t.b.SetActive(true);  // b is going too
    };
    // This hook fires at most once, so a wrong wake of b would show as 1.
    t.hb.onEnable = [&] { ++enables; };
    env.scene().Destroy(t.root);
    env.Frames(1);
    EXPECT_EQ(enables, 0);
    EXPECT_EQ(env.scene().objectCount(), 0u);
}
}  // namespace
