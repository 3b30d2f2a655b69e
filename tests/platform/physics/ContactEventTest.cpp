/*
 * Builds small scenes and steps them to check which enter and exit callbacks arrive, how often,
 * and which colliders are kept apart. A test places boxes through PhysicsTestEnv, sets trigger,
 * kinematic or ignore rules, runs fixed steps and then reads ContactLog counters, resting heights,
 * or both. Heights are the evidence for filtering: a box that meets another rests on top of it,
 * one that does not sinks through to the ground. Reactor goes further and changes the scene from
 * within a callback.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestEnv.h"

namespace {
// A kinematic or static trigger zone and a visitor that walks through it, out, and back.
struct TriggerCase {
    const char* name;
    bool zoneHasBody;     // trigger on a kinematic body
    bool visitorHasBody;  // visitor kinematic (else a static collider moved by its transform)
    bool visitorIsTrigger;
};
}  // namespace

// The zone spans x from -1 to 1 and the visitor is 1 wide, so x = -5 and x = 5 are clear of it
// while 0 and 0.3 overlap. Counts must follow transitions, not steps: 30 overlapping steps give
// one enter, and only leaving and coming back gives the second.
TEST(ContactEvents, TriggerEntersOncePerOverlapAndAgainAfterSeparating) {
    const TriggerCase cases[] = {
        {"static zone, kinematic visitor", false, true, false},
        {"kinematic zone, kinematic visitor", true, true, false},
        {"kinematic zone, static visitor", true, false, false},
        {"kinematic zone, kinematic trigger visitor", true, true, true},
    };
    for (const auto& c : cases) {
        PhysicsTestEnv env;
        GameObject& zone = env.Box("zone", {0, 0, 0}, {2, 2, 2}, c.zoneHasBody);
        zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
        // Box adds a Rigidbody only when asked to, hence the guard. Made kinematic before the
        // first step, the zone is not pulled away by gravity.
        if (c.zoneHasBody) zone.GetComponent<Rigidbody>()->SetIsKinematic(true);
        auto& zoneLog = zone.AddComponent<ContactLog>();
        GameObject& visitor = env.Box("visitor", {-5, 0, 0}, {1, 1, 1}, c.visitorHasBody);
        if (c.visitorHasBody) visitor.GetComponent<Rigidbody>()->SetIsKinematic(true);
        visitor.GetComponent<BoxCollider>()->SetIsTrigger(c.visitorIsTrigger);
        auto& visitorLog = visitor.AddComponent<ContactLog>();
        // Moves through the transform whether or not the visitor has a body; the events appear
        // during the steps that follow.
        auto moveTo = [&](float x, int steps) {
            visitor.transform().SetPosition({x, 0, 0});
            env.Steps(steps);
        };
        moveTo(-5, 5);
        EXPECT_EQ(zoneLog.triggerEnters, 0) << c.name;
        moveTo(0, 30);  // overlapping for many steps
        EXPECT_EQ(zoneLog.triggerEnters, 1) << c.name;
        EXPECT_EQ(visitorLog.triggerEnters, 1) << c.name;
        moveTo(0.3f, 10);  // still overlapping after a move
        EXPECT_EQ(zoneLog.triggerEnters, 1) << c.name;
        moveTo(5, 5);
        EXPECT_EQ(zoneLog.triggerExits, 1) << c.name;
        moveTo(0, 5);
        EXPECT_EQ(zoneLog.triggerEnters, 2) << c.name;
        EXPECT_EQ(zoneLog.collisionEnters, 0) << c.name;
        EXPECT_EQ(zoneLog.lines.front(), "trigger+ visitor") << c.name;
    }
}

// The floor's top is at y = 0 and the deep one's at -10, so the unit box rests at 0.5 and later at
// -9.5. It starts with its bottom at 0.5, which gives it a falling speed to report at impact.
TEST(ContactEvents, TriggerSwitchedAtRunTimeLetsBodiesThrough) {
    PhysicsTestEnv env;
    GameObject& floor = env.Box("floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    env.Box("deep", {0, -10.5f, 0}, {10, 1, 10}, false);
    GameObject& box = env.Box("box", {0, 1, 0}, {1, 1, 1}, true);
    auto& log = box.AddComponent<ContactLog>();
    env.Steps(100);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(log.collisionEnters, 1);
    EXPECT_EQ(log.lastCollision.collider, floor.GetComponent<BoxCollider>());
    // The floor was built without a Rigidbody, so the collision has a collider but no body to
    // name.
    EXPECT_EQ(log.lastCollision.rigidbody, nullptr);
    EXPECT_GT(log.lastCollision.contactCount, 0);
    EXPECT_GT(log.lastCollision.contacts[0].normal.y, 0.9f) << "normal points at the receiver";
    EXPECT_LT(log.lastCollision.relativeVelocity.y, -1.f) << "was falling onto the floor";
    floor.GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The box is already resting on the floor when it turns into a trigger. The solid contact has
    // to end with an exit, the overlap has to be reported as a trigger, and the resting box has to
    // start falling again.
    env.Steps(150);
    EXPECT_NEAR(box.transform().position().y, -9.5f, 0.1f);
    EXPECT_EQ(log.collisionExits, 1);
    EXPECT_GE(log.triggerEnters, 1);
    EXPECT_EQ(log.collisionEnters, 2) << "then landed on the deep floor";
}

// The rule is set as (8, 9) and read as (9, 8), so the matrix must be symmetric. Upper on 8 drops
// onto lower on 9, and walker on 9 drops into the trigger on 8, which covers both orders. The
// ground stays on layer 0 and stops them all.
TEST(ContactEvents, LayerMatrixExcludesPairsBothWaysForSolidsAndTriggers) {
    PhysicsTestEnv env;
    env.world.IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(env.world.GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(env.world.GetIgnoreLayerCollision(8, 10));
    env.Ground();
    GameObject& lower = env.Box("lower", {0, 0.5f, 0}, {2, 1, 2}, true, 9);
    GameObject& upper = env.Box("upper", {0, 3, 0}, {1, 1, 1}, true, 8);
    GameObject& zone = env.Box("zone", {5, 0.5f, 0}, {2, 2, 2}, false, 8);
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& walker = env.Box("walker", {5, 3, 0}, {1, 1, 1}, true, 9);
    auto& lowerLog = lower.AddComponent<ContactLog>();
    env.Steps(200);
    // Had the pair met, upper would rest at 1.5, on lower's top at y = 1.
    EXPECT_NEAR(upper.transform().position().y, 0.5f, 0.06f) << "fell through the excluded layer";
    EXPECT_EQ(lowerLog.collisionEnters, 1) << "the ground only";
    EXPECT_NEAR(walker.transform().position().y, 0.5f, 0.06f);
    EXPECT_EQ(zoneLog.triggerEnters, 0);
    // Allowed again: the trigger now sees the walker that rests inside it.
    env.world.IgnoreLayerCollision(8, 9, false);
    // The walker does not move here: lifting the rule alone must make the world find a pair that
    // already overlaps.
    env.Steps(5);
    EXPECT_EQ(zoneLog.triggerEnters, 1);
}

// Same drop as in the layer test, but both boxes share layer 0, so only the rule for this one pair
// can let upper reach 0.5 instead of 1.5.
TEST(ContactEvents, IgnoreCollisionBetweenTwoColliders) {
    PhysicsTestEnv env;
    env.Ground();
    GameObject& lower = env.Box("lower", {0, 0.5f, 0}, {2, 1, 2}, true);
    GameObject& upper = env.Box("upper", {0, 3, 0}, {1, 1, 1}, true);
    env.world.IgnoreCollision(*lower.GetComponent<BoxCollider>(), *upper.GetComponent<BoxCollider>());
    env.Steps(200);
    EXPECT_NEAR(upper.transform().position().y, 0.5f, 0.06f);
}

// Colliders linked by ignored pairs form a group, and only pairs within one
// group are looked up: every column drops a box onto another under a different
// set of rules, changed before and after the world has built them.
TEST(ContactEvents, IgnoredPairsWithinAndAcrossGroups) {
    PhysicsTestEnv env;
    env.Ground();
    struct Column {
        const char* name;
        bool passes;  // the upper box falls through the lower one
        // A third member, used to link colliders into a group without touching the drop: it is
        // static and stands at z = 30, beyond the ground's edge at 20.
        GameObject *lower = nullptr, *upper = nullptr, *other = nullptr;
    } cols[] = {{"clique", true},      {"clique less one outside pair", true},
                {"group without the pair", false}, {"two groups", false},
                {"clique re-enabled", true},     {"clique formed late", true}};
    auto col = [](GameObject* o) -> Collider& { return *o->GetComponent<Collider>(); };
    for (int i = 0; i < 6; ++i) {
        Column& c = cols[i];
        // Columns stand 3 apart from -7.5 to 7.5. The lower boxes are 2 wide, which leaves a gap
        // of 1, so columns do not disturb each other.
        const float x = i * 3.f - 7.5f;
        c.lower = &env.Box(std::string(c.name) + " lower", {x, 0.5f, 0}, {2, 1, 2}, true);
        c.upper = &env.Box(std::string(c.name) + " upper", {x, 3, 0}, {1, 1, 1}, true);
        c.other = &env.Box(std::string(c.name) + " other", {x, 1, 30}, {1, 1, 1}, false);
    }
    // Ignores each unordered pair once: three members give three calls, two give one.
    auto clique = [&](std::initializer_list<GameObject*> members) {
        for (auto a = members.begin(); a != members.end(); ++a)
            for (auto b = a + 1; b != members.end(); ++b) env.world.IgnoreCollision(col(*a), col(*b));
    };
    clique({cols[0].lower, cols[0].upper, cols[0].other});
    clique({cols[1].lower, cols[1].upper, cols[1].other});
    // Drops upper-other only. Lower-upper is still ignored, so the box passes.
    env.world.IgnoreCollision(col(cols[1].upper), col(cols[1].other), false);
    clique({cols[2].lower, cols[2].upper, cols[2].other});
    // Lower and upper stay linked through other, yet their own pair is allowed again: sharing a
    // group must not be enough to ignore a pair.
    env.world.IgnoreCollision(col(cols[2].lower), col(cols[2].upper), false);
    clique({cols[3].upper, cols[3].other});
    // Links lower to another column's spare box, so column 3's lower and upper both have ignored
    // pairs but sit in different groups and must collide.
    clique({cols[3].lower, cols[4].other});
    clique({cols[4].lower, cols[4].upper});
    env.Steps(2);
    // Off for one step and on again while still above the lower box; the ignored pair must survive
    // this.
    cols[4].upper->GetComponent<Collider>()->SetEnabled(false);
    env.Steps(1);
    cols[4].upper->GetComponent<Collider>()->SetEnabled(true);
    // Added after three steps, when the world already holds these colliders, and before the upper
    // box has fallen far enough to touch.
    clique({cols[5].lower, cols[5].upper, cols[5].other});
    env.Steps(200);
    for (const Column& c : cols) {
        EXPECT_EQ(env.world.GetIgnoreCollision(col(c.lower), col(c.upper)), c.passes) << c.name;
        EXPECT_NEAR(c.upper->transform().position().y, c.passes ? 0.5f : 1.5f, 0.06f) << c.name;
    }
}

namespace {
// Reacts to its first contact by the action it was given.
struct Reactor : Component {
    // The test below loops from 0 to DestroyOther, so DestroyOther has to stay the last enumerator
    // or the loop misses actions.
    enum Action { DestroySelf, DisableCollider, Deactivate, Reparent, DestroyOther } action = DestroySelf;
    Transform* newParent = nullptr;
    int calls = 0;
    // Counts before acting, so a call is recorded even when the action removes or disables the
    // object. Solid and trigger enters both end up here, which lets one test cover both kinds.
    void React(GameObject& other) {
        ++calls;
        switch (action) {
            case DestroySelf: Destroy(gameObject()); break;
            case DisableCollider: GetComponent<Collider>()->SetEnabled(false); break;
            case Deactivate: gameObject().SetActive(false); break;
            case Reparent: transform().SetParent(newParent); break;
            case DestroyOther: Destroy(other); break;
        }
    }
    void OnCollisionEnter(Collision& c) override { React(*c.gameObject); }
    void OnTriggerEnter(Collider& c) override { React(c.gameObject()); }
};
}  // namespace

// Runs five actions against a solid and a trigger ground, each in a fresh world. Where the ground
// lets a box through, floor2 with its top at -2.5 catches it at about y = -2, unless its collider
// is off.
TEST(ContactEvents, CallbacksMayDestroyDisableOrReparentWithoutBreakingTheStep) {
    for (int action = 0; action <= Reactor::DestroyOther; ++action) {
        for (bool trigger : {false, true}) {
            PhysicsTestEnv env;
            GameObject& holder = env.scene().CreateGameObject("holder");
            env.Ground().GetComponent<BoxCollider>()->SetIsTrigger(trigger);
            env.Box("floor2", {0, -3, 0}, {40, 1, 40}, false);
            // Several bodies land in the same step, so events for removed ones are still queued.
            std::vector<GameObject*> boxes;
            for (int i = 0; i < 4; ++i) {
                GameObject& b = env.Box("box" + std::to_string(i), {i * 1.5f, 2, 0}, {1, 1, 1}, true);
                auto& r = b.AddComponent<Reactor>();
                r.action = Reactor::Action(action);
                r.newParent = &holder.transform();
                // A second listener on the same object, added after the Reactor that may remove or
                // disable that object during the callback.
                b.AddComponent<ContactLog>();
                boxes.push_back(&b);
            }
            env.Steps(200);
            const std::string what = "action " + std::to_string(action) + (trigger ? " trigger" : " solid");
            for (int i = 0; i < 4; ++i) {
                const std::string name = "box" + std::to_string(i);
                switch (Reactor::Action(action)) {
                    // Looked up by name because the pointer in boxes refers to an object that has
                    // been destroyed.
                    case Reactor::DestroySelf: EXPECT_EQ(env.scene().Find(name), nullptr) << what; break;
                    case Reactor::DisableCollider:
                        EXPECT_EQ(boxes[i]->GetComponent<Reactor>()->calls, 1) << what;
                        // Below both floors: with its collider off, the box passes floor2 as well.
                        EXPECT_LT(boxes[i]->transform().position().y, -5.f) << what << ": nothing left to stand on";
                        break;
                    case Reactor::Deactivate:
                        EXPECT_FALSE(boxes[i]->activeSelf()) << what;
                        EXPECT_EQ(boxes[i]->GetComponent<Reactor>()->calls, 1) << what;
                        EXPECT_GT(boxes[i]->transform().position().y, 0.f) << what << ": stays where it was";
                        break;
                    case Reactor::Reparent:
                        EXPECT_EQ(boxes[i]->transform().parent(), &holder.transform()) << what;
                        // A trigger ground lets the box drop to floor2, about -2, while a solid
                        // one holds it at about 0.5; each bound sits just below that height.
                        EXPECT_GT(boxes[i]->transform().position().y, trigger ? -2.6f : 0.4f) << what;
                        break;
                    case Reactor::DestroyOther: EXPECT_EQ(env.scene().Find("ground"), nullptr) << what; break;
                }
            }
        }
    }
}

TEST(ContactEvents, BodyDestroyedInItsOwnEnterCallbackIsGoneAndOthersStillHear) {
    PhysicsTestEnv env;
    GameObject& ground = env.Ground();
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& box = env.Box("box", {0, 1, 0}, {1, 1, 1}, true);
    box.AddComponent<Reactor>().action = Reactor::DestroySelf;
    GameObject& other = env.Box("other", {3, 1, 0}, {1, 1, 1}, true);
    env.Steps(100);
    EXPECT_EQ(env.scene().Find("box"), nullptr);
    // One enter from each box: the ground must hear of the first box although that box destroys
    // itself in its own callback.
    EXPECT_EQ(groundLog.collisionEnters, 2);
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.05f);
    RaycastHit hit;
    // The ray still hits the ground, so a hit alone is no failure; only a hit on the destroyed box
    // is. The && also keeps hit.collider from being read when nothing was hit.
    EXPECT_FALSE(env.world.Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.f, LayerMask::kEverything) &&
                 hit.collider->gameObject().name == "box");
}
