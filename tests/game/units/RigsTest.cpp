/*
 * Builds the humanoid, boar and catapult rigs in code and checks their bones, attack clips and
 * animator controllers against what the units rely on. Clips carry named events; the
 * AnimationSystem added by the fixture plays them, and an EventLog on the animated object records
 * what arrives. The tests set parameters such as Attack, Hit or Run, run a number of frames, then
 * compare the recorded names with the expected list and look at the state the animator ended in.
 * An EventLog has to sit on the same object before the clip plays, or its events go unrecorded.
 */
#include <gtest/gtest.h>

#include "platform/core/CoreTestEnv.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "game/units/BoarRig.h"
#include "game/units/CatapultRig.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// Records every message of the given names in order, with the game time.
class EventLog : public Component {
public:
    // Registers one handler per name. The lambda holds its own copy of the name, because the list
    // passed in may be gone when the message comes. With an empty list nothing is recorded, and
    // the component can still take handlers added from outside.
    explicit EventLog(const std::vector<std::string>& names) {
        for (const auto& n : names) RegisterMessage(n, [this, n] { calls.push_back(n); });
    }
    std::vector<std::string> calls;
};

// Keeps the order in which the clip stores its events, so comparing two such lists checks the
// order and the number of events as well as the names.
std::vector<std::string> EventNames(const AnimationClip& c) {
    std::vector<std::string> out;
    for (auto& e : c.events()) out.push_back(e.function);
    return out;
}

class Rigs : public ::testing::Test {
protected:
    Rigs() { env.engine.AddSystem(std::make_unique<AnimationSystem>()); }
    CoreTestEnv env;
};

TEST_F(Rigs, HumanoidHasItsFifteenNamedBonesAndScalesWithHeight) {
    // The list follows the order of HumanBodyBone, since the same index picks the name here and
    // the bone in the skeleton. Moving an entry in one place without the other breaks the test.
    const std::vector<std::string> names = {"Hips",         "Spine",        "Head",          "LeftUpperArm",
                                            "LeftLowerArm", "LeftHand",     "RightUpperArm", "RightLowerArm",
                                            "RightHand",    "LeftUpperLeg", "LeftLowerLeg",  "LeftFoot",
                                            "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    for (float height : {1.8f, 4.0f, 1.3f}) {
        HumanoidSkeleton s = HumanoidSkeleton::Build(env.scene(), nullptr, {height, 1.f});
        ASSERT_TRUE(s.complete());
        for (int i = 0; i < kHumanBoneCount; ++i) {
            EXPECT_EQ(s.bones[static_cast<size_t>(i)]->gameObject().name, names[static_cast<size_t>(i)]);
            // The search starts at this skeleton's own root: the scene keeps the skeletons of the
            // earlier heights too, and their bones have the same names.
            EXPECT_EQ(s.root->FindDeep(names[static_cast<size_t>(i)]), s.bones[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(s.bone(HumanBodyBone::LeftHand)->parent(), s.bone(HumanBodyBone::LeftLowerArm));
        EXPECT_EQ(s.bone(HumanBodyBone::RightUpperLeg)->parent(), s.bone(HumanBodyBone::Hips));
        // Sole on the ground, crown at the height; the left side on -X.
        const Vector3 sole = s.bone(HumanBodyBone::LeftFoot)->position() + Vector3(0, -s.Length(HumanBodyBone::LeftFoot), 0);
        const Vector3 crown = s.bone(HumanBodyBone::Head)->position() + Vector3(0, s.Length(HumanBodyBone::Head), 0);
        EXPECT_NEAR(sole.y, 0.f, 1e-4f) << height;
        EXPECT_NEAR(crown.y, height, 1e-3f) << height;
        EXPECT_LT(s.bone(HumanBodyBone::LeftUpperArm)->position().x, 0.f);
    }
    HumanoidSkeleton wide = HumanoidSkeleton::Build(env.scene(), nullptr, {1.8f, 1.5f});
    // The second proportion widens the bones: 0.15 times 1.5 gives a spine radius of 0.225, while
    // the height stays 1.8.
    EXPECT_NEAR(wide.Radius(HumanBodyBone::Spine), 0.15f * 1.5f, 1e-5f);
}

TEST_F(Rigs, EveryAttackClipCarriesItsEventsInOrder) {
    using A = HumanoidAttack;
    // Shared by the plain melee attacks: the weapon starts to hit, stops hitting, then goes back
    // to its holding position. The shield bash wraps the same three events in moves of the shield.
    const std::vector<std::string> blow = {"SetToHitting", "SetToNotHitting", "WeaponHoldingPos"};
    struct Case {
        A attack;
        std::vector<std::string> events;
    } cases[] = {
        {A::Club, blow},
        {A::Axe, blow},
        {A::Katana, blow},
        {A::Fists, blow},
        {A::GiantSmash, blow},
        {A::ShieldBash, {"SetShieldToHand", "SetToHitting", "SetToNotHitting", "SetShieldToHolder", "WeaponHoldingPos"}},
        {A::Bow, {"SetMiddleLineToArrow", "ShootBow", "ReloadBow", "SetMiddleLineToHand"}},
        {A::Spear, {"ThrowTheSpear", "ReloadTheSpear"}},
        {A::Stone, {"ShootStone", "ReloadStone"}},
        {A::Potion, {"LeftPoisionShoot", "RightPoisionShoot", "ReloadPoison"}},
        {A::MagicStick, {"MagicStick"}},
        {A::Bomb, {"ReadyBombCarrier", "BombCarrierAttack", "ResetBombCarrierStick"}},
        {A::RiderStrike, {"BoarRiderAttack", "BoarRiderReadyToHit"}},
    };
    // The count leaves out None, which has no clip. An attack added to the enum makes this fail
    // until it gets a row here; it stops the test before the loop, so a missing row cannot pass
    // unseen.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kHumanoidAttackCount - 1));
    for (auto& c : cases) {
        auto clip = HumanoidClips::Attack(c.attack);
        ASSERT_TRUE(clip) << HumanoidAttackName(c.attack);
        EXPECT_EQ(EventNames(*clip), c.events) << clip->name();
        EXPECT_EQ(clip->Validate(), "");
        EXPECT_FALSE(clip->isLooping());
        EXPECT_GT(clip->events().front().time, 0.f) << "the blow comes after the wind-up";
    }
    EXPECT_EQ(EventNames(*BoarRig::HitClip()), (std::vector<std::string>{"BoarAttackStart", "HitNow", "BoarAttackDone"}));
    EXPECT_EQ(EventNames(*CatapultRig::FireClip()), std::vector<std::string>{"ShootStone"});
    EXPECT_EQ(EventNames(*CatapultRig::ReloadClip()), std::vector<std::string>{"ReloadStone"});
}

// Gives each attack kind a fresh skeleton, walks it, triggers one swing and expects the clip's
// events exactly once. The giant smash and the magic stick play on the body animator itself; the
// other kinds get a second animator on the same root, so the legs can go on walking while the arms
// strike.
TEST_F(Rigs, UnitAnimatorsBindEveryBoneAndPlayOneSwingPerAttack) {
    // Must exist before the first rig is built, because the checks after the loop count the
    // warnings of all kinds together.
    LogCapture log;
    for (int k = 1; k < kHumanoidAttackCount; ++k) {
        const auto kind = static_cast<HumanoidAttack>(k);
        const bool onBody = kind == HumanoidAttack::GiantSmash || kind == HumanoidAttack::MagicStick;
        HumanoidSkeleton s = HumanoidSkeleton::Build(env.scene(), nullptr, {onBody ? 3.5f : 1.8f, 1.f});
        Animator& body = s.root->gameObject().AddComponent<Animator>();
        // The first field is the attack the body controller plays itself, None when a second
        // animator does it; the second field is true for the rider's strike alone.
        body.SetController(UnitAnimatorControllers::Body({onBody ? kind : HumanoidAttack::None, kind == HumanoidAttack::RiderStrike}));
        body.positionScale = s.proportions.scale();
        Animator* attack = &body;
        if (!onBody) {
            attack = &s.root->gameObject().AddComponent<Animator>();
            attack->SetController(UnitAnimatorControllers::Attack(kind));
            // The attack animator must run after the body animator, as the later one wins on bones
            // both of them write.
            attack->updateOrder = UnitAnimatorControllers::kAttackAnimatorOrder;
        }
        auto clip = HumanoidClips::Attack(kind);
        // The log listens for the clip's own event names, so the comparison below covers events
        // that fire twice or not at all.
        auto& rx = s.root->gameObject().AddComponent<EventLog>(EventNames(*clip));
        const int attackHash = Animator::StringToHash("Attack");
        const int walkHash = Animator::StringToHash("Walk");
        body.SetBool(walkHash, true);
        env.Frames(30);
        // Checked just for kinds with their own attack animator; there the trigger must not
        // disturb the walk.
        if (!onBody) {
            EXPECT_EQ(body.currentStateName(), "Walk");
        }
        attack->SetTrigger(attackHash);
        // The whole swing plus 40 frames to return to ready. A clip of 1 s runs for 60 + 40 = 100
        // frames.
        env.Frames(static_cast<int>(clip->length() * 60.f) + 40);
        EXPECT_EQ(rx.calls, EventNames(*clip)) << HumanoidAttackName(kind);
        EXPECT_NE(attack->currentStateName(), "Attack") << "back to ready after the swing";
        // Stops this rig, so it does not go on animating while the next kinds are tested.
        s.root->gameObject().SetActive(false);
    }
    EXPECT_EQ(log.Count("not under it"), 0) << "every clip bone exists on the skeleton";
    EXPECT_EQ(log.Count("does not"), 0) << "every parameter the units set exists";
    EXPECT_EQ(log.Count("controller '"), 0) << "controllers validate";
}

TEST_F(Rigs, BoarRunsHitsOnItsImpactFrameAndDies) {
    BoarRig boar = BoarRig::Build(env.scene(), nullptr);
    Animator& a = boar.root->gameObject().AddComponent<Animator>();
    a.SetController(BoarRig::Controller());
    auto& rx = boar.root->gameObject().AddComponent<EventLog>(std::vector<std::string>{"BoarAttackStart", "HitNow", "BoarAttackDone"});
    // The rider clears "Hit" when the strike is done.
    boar.root->gameObject().AddComponent<EventLog>(std::vector<std::string>{}).RegisterMessage(
        "BoarAttackDone", [&] { a.SetBool(Animator::StringToHash("Hit"), false); });
    a.SetBool(Animator::StringToHash("Run"), true);
    env.Frames(20);
    EXPECT_EQ(a.currentStateName(), "Run");
    a.SetBool(Animator::StringToHash("Hit"), true);
    // 90 frames are 1.5 s, enough for the whole strike and the return to Run; the list shows that
    // it struck once.
    env.Frames(90);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"BoarAttackStart", "HitNow", "BoarAttackDone"}));
    EXPECT_EQ(a.currentStateName(), "Run");
    a.SetTrigger(Animator::StringToHash("Die"));
    env.Frames(90);
    EXPECT_EQ(a.currentStateName(), "Die");
    // DeltaAngle gives a signed angle, so a boar lying on the other side would read -90 and fail.
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, boar.bone(BoarRig::Body)->localEulerAngles().z), 90.f, 1.f) << "on its side";
}

TEST_F(Rigs, CatapultFiresThenReloadsOncePerAttack) {
    CatapultRig cat = CatapultRig::Build(env.scene(), nullptr);
    Animator& a = cat.root->gameObject().AddComponent<Animator>();
    a.SetController(CatapultRig::Controller());
    auto& rx = cat.root->gameObject().AddComponent<EventLog>(std::vector<std::string>{"ShootStone", "ReloadStone"});
    // Taken before the first frame, as the loaded pose the bucket has to come back to within a
    // centimetre after the reload.
    const Vector3 loaded = cat.bone(CatapultRig::Bucket)->position();
    a.SetTrigger(Animator::StringToHash("Attack"));
    env.Frames(24);  // 0.4 s: the arm is up
    EXPECT_EQ(rx.calls, std::vector<std::string>{"ShootStone"});
    EXPECT_GT(cat.bone(CatapultRig::Bucket)->position().y, loaded.y + 1.f) << "the bucket swung up";
    // 2.4 s after the trigger the reload is over. The trigger was set once, so a second ShootStone
    // in the list would mean that the controller started again by itself.
    env.Frames(120);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"ShootStone", "ReloadStone"}));
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_NEAR(glm::length(cat.bone(CatapultRig::Bucket)->position() - loaded), 0.f, 0.01f);
}
}  // namespace
