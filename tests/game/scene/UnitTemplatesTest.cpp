/*
 * Spawns units from their authored templates into a small world with physics, animation and
 * puppets, and checks the bodies they get. A unit has one of three builds: an engine with its own
 * bones, a puppet whose muscles follow the animated skeleton, or a second, shown skeleton of
 * jointed bodies. The first tests look at structure and proportions straight after spawning; later
 * ones step frames and watch frozen, pushed and released bodies. One test needs no world: it
 * patches unit JSON in memory and reads the validator's errors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../ContentTestEnv.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "game/scene/ContentSchema.h"
#include "game/scene/UnitRig.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "game/units/BoarRig.h"
#include "game/units/CatapultRig.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/JointSpace.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBuilder.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/render/MeshRenderer.h"

namespace {
using B = HumanBodyBone;

// The content environment with the systems a unit's body needs.
struct UnitEnv : ContentTestEnv {
    // The base class has already built the engine here, and adding the systems in the constructor
    // puts them in place before a test can spawn a unit.
    UnitEnv() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        engine.AddSystem(std::make_unique<PuppetSystem>());
    }
    // Entries in index.units start at 0 and unit types at 1, so type 1 reads entry 0. A type of 0
    // would wrap to a huge index, which at() rejects. The checks are EXPECT because gtest's ASSERT
    // needs a function returning void. The returned rig lives in the scene, so the reference is
    // good only as long as the environment.
    UnitRig& Spawn(UnitType type, const Vector3& at = Vector3(0.f)) {
        const std::string& key = index.units.at(static_cast<size_t>(type) - 1);
        LoadResult r = catalogue->LoadNow(AssetReference(key), "unit");
        EXPECT_TRUE(r.ok()) << key;
        GameObject* o = catalogue->Instantiate(*r.result, scene(), at, Quat::identity);
        EXPECT_NE(o, nullptr) << key;
        return *o->GetComponent<UnitRig>();
    }
    // A box 1 high centred at y = -0.5 has its top at y = 0, the height at which units are
    // spawned. Only the tests that let bodies fall need it.
    void Ground() {
        GameObject& g = scene().CreateGameObject("Ground");
        g.SetLayer(Layers::Ground);
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    }
};

// Every bone any of the animator's clips names is found under its object.
void ExpectBindsAllBones(const Animator* a, const std::string& unit) {
    // An ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_NE(a, nullptr) << unit;
    ASSERT_TRUE(a->controller()) << unit;
    const auto& slots = a->controller()->boneSlots();
    EXPECT_FALSE(slots.empty()) << unit;
    // A slot with an empty name passes without a lookup. The others are searched for from the
    // animator's own object down, so a bone elsewhere in the unit does not count.
    for (const std::string& bone : slots)
        EXPECT_TRUE(bone.empty() || a->transform().FindDeep(bone)) << unit << ": " << a->controller()->name()
                                                                   << " animates '" << bone << "', not under it";
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.f * std::acos(std::min(1.f, d)));
}

// What one unit's template must produce. attackOnBody marks units whose attack plays on the body
// animator instead of a separate attack animator.
struct Expect {
    UnitType type;
    HumanoidAttack attack;  // None: its own rig's clips
    bool attackOnBody;
};
// Only the giant and the catapult attack with the whole body; the other rows expect a second
// animator with the controller for their attack.
const Expect kUnits[] = {
    {UnitType::Shield_Man, HumanoidAttack::ShieldBash, false}, {UnitType::Clubber, HumanoidAttack::Club, false},
    {UnitType::Stoner, HumanoidAttack::Stone, false},          {UnitType::Potionseller, HumanoidAttack::Potion, false},
    {UnitType::Mage, HumanoidAttack::MagicStick, false},       {UnitType::Archer, HumanoidAttack::Bow, false},
    {UnitType::Samurai, HumanoidAttack::Katana, false},        {UnitType::Spearman, HumanoidAttack::Spear, false},
    {UnitType::Balloon_Shooter, HumanoidAttack::Bow, false},   {UnitType::Berserker, HumanoidAttack::Axe, false},
    {UnitType::Bomb_Carrier, HumanoidAttack::Bomb, false},     {UnitType::Boar_Rider, HumanoidAttack::RiderStrike, false},
    {UnitType::Giant, HumanoidAttack::GiantSmash, true},       {UnitType::Catapult, HumanoidAttack::None, true},
};
}  // namespace

TEST(UnitTemplates, EveryTemplateBuildsItsRigAnimatorsAndBodies) {
    UnitEnv env;
    ASSERT_TRUE(env.indexOk);
    float x = 0.f;
    for (const Expect& e : kUnits) {
        // x grows before it is used, so the units stand at 3, 6 and so on up to 42. They all stay
        // in one scene, and the spacing keeps them apart.
        UnitRig& rig = env.Spawn(e.type, {x += 3.f, 0, 0});
        const std::string unit = rig.gameObject().name;
        SCOPED_TRACE(unit);
        PlayerView* pv = rig.GetComponent<PlayerView>();
        ASSERT_NE(pv, nullptr);
        EXPECT_EQ(pv->unitType, e.type);
        EXPECT_EQ(rig.attackOnBody, e.attackOnBody);
        ASSERT_TRUE(rig.animatorObject);
        ASSERT_TRUE(rig.agentObject);
        EXPECT_TRUE(rig.spawnParticles);
        EXPECT_TRUE(rig.back);
        ExpectBindsAllBones(rig.bodyAnimator.get(), unit);
        EXPECT_EQ(&rig.bodyAnimator->gameObject(), rig.animatorObject.get());

        // An engine has no humanoid skeleton, so it is checked on its own and the continue skips
        // everything below. Its bones must come in the order of CatapultRig::Bone, and both
        // animator fields must point to the same animator.
        if (rig.rig == RigKind::Engine) {
            ASSERT_EQ(rig.bones.size(), static_cast<size_t>(CatapultRig::kBoneCount));
            for (int i = 0; i < CatapultRig::kBoneCount; ++i)
                EXPECT_EQ(rig.bones[static_cast<size_t>(i)].name, CatapultRig::BoneName(static_cast<CatapultRig::Bone>(i)));
            EXPECT_EQ(rig.bodyAnimator->controller(), CatapultRig::Controller());
            EXPECT_EQ(rig.attackAnimator.get(), rig.bodyAnimator.get());
            // The size check above makes index 0 valid. This bone holds the body that physics
            // sees, kinematic from the start.
            Rigidbody* frame = rig.bones[0].body.get();
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isKinematic());
            EXPECT_EQ(frame->gameObject().layer(), Layers::Ragdoll);
            EXPECT_NE(frame->GetComponent<Collider>(), nullptr);
            EXPECT_TRUE(rig.intactModel && rig.brokenModel);
            // The animated parts hang under the intact model, so they belong to it and not to the
            // broken one.
            EXPECT_TRUE(rig.animatorObject->transform().IsChildOf(rig.intactModel->transform()));
            EXPECT_FALSE(rig.puppet);
            continue;
        }

        // The fifteen named bones of the animated skeleton, in order.
        HumanoidSkeleton animated = HumanoidSkeleton::Find(rig.animatorObject->transform());
        ASSERT_TRUE(animated.complete());
        ASSERT_EQ(rig.bones.size(), static_cast<size_t>(kHumanBoneCount));
        for (int i = 0; i < kHumanBoneCount; ++i) {
            // rig.bones is indexed by HumanBodyBone, which is what makes the cast from i valid.
            // Each entry pairs the bone the clips move (animated) with the object that carries the
            // meshes (object).
            const UnitRig::Bone& b = rig.bones[static_cast<size_t>(i)];
            EXPECT_EQ(b.name, HumanBoneName(static_cast<B>(i)));
            EXPECT_EQ(b.animated.get(), &animated.bones[static_cast<size_t>(i)]->gameObject());
            ASSERT_TRUE(b.object);
            EXPECT_EQ(b.object->name, b.name);
            EXPECT_FALSE(b.object->GetComponentsInChildren<MeshRenderer>().empty()) << b.name << " shows no mesh";
        }
        EXPECT_EQ(rig.attack, e.attack);
        // With no attack animator, the body's controller has to take the "Attack" trigger itself.
        if (e.attackOnBody) {
            EXPECT_FALSE(rig.attackAnimator);
            EXPECT_TRUE(rig.bodyAnimator->HasParameter(Animator::StringToHash("Attack")));
        } else {
            ExpectBindsAllBones(rig.attackAnimator.get(), unit);
            EXPECT_EQ(rig.attackAnimator->controller(), UnitAnimatorControllers::Attack(e.attack));
            EXPECT_EQ(rig.attackAnimator->updateOrder, UnitAnimatorControllers::kAttackAnimatorOrder);
        }
        // Holders in the hands of the body that shows.
        ASSERT_TRUE(rig.holder1 && rig.holder2);
        // FindBone gives the entry whose object is shown, so a weapon in a holder moves with the
        // visible hand.
        EXPECT_EQ(rig.holder1->transform().parent(), &rig.FindBone("RightHand")->object->transform());
        EXPECT_EQ(rig.holder2->transform().parent(), &rig.FindBone("LeftHand")->object->transform());
        EXPECT_EQ(pv->holder1.get(), rig.holder1.get());
        ASSERT_TRUE(pv->skinnedMeshRenderer);
        EXPECT_EQ(pv->skinnedMeshRenderer->gameObject().transform().parent(), &rig.FindBone("Spine")->object->transform());

        if (rig.rig == RigKind::Rider) {
            ExpectBindsAllBones(rig.mountAnimator.get(), unit);
            EXPECT_EQ(rig.mountAnimator->controller(), BoarRig::Controller());
            // The rider's animated skeleton sits below the mount's saddle bone, so the boar's
            // clips carry the rider through the transform hierarchy.
            Transform* saddle = rig.mountAnimator->transform().FindDeep("Saddle");
            ASSERT_NE(saddle, nullptr);
            EXPECT_TRUE(rig.animatorObject->transform().IsChildOf(*saddle));
        }

        // isNewSystem picks the build: false means a puppet and no ragdollRoot, true means a
        // ragdollRoot and no puppet.
        if (!pv->isNewSystem) {
            // Puppet rig: the muscles in fixed order, pelvis first, on the animated bones.
            ASSERT_TRUE(rig.puppet);
            const Puppet& p = *rig.puppet;
            // Eleven of the fifteen bones have a muscle; the other four have no body of their own.
            ASSERT_EQ(p.muscles.size(), 11u);
            EXPECT_EQ(p.muscles[0].name, "Hips");
            EXPECT_EQ(p.muscles[0].parent, -1);
            EXPECT_EQ(p.targetRoot, &rig.animatorObject->transform());
            for (size_t i = 0; i < p.muscles.size(); ++i) {
                const Muscle& m = p.muscles[i];
                EXPECT_EQ(m.name, HumanBoneName(PuppetBuilder::kMuscleBones[i]));
                EXPECT_EQ(m.target, animated.bone(PuppetBuilder::kMuscleBones[i]));
                // A parent always has a lower index than its child, and the root has -1, so a
                // single forward pass meets each parent before its children.
                EXPECT_LT(m.parent, static_cast<int>(i));
                EXPECT_EQ(m.rigidbody->gameObject().layer(), Layers::Ragdoll);
                EXPECT_NE(m.rigidbody->GetComponent<Collider>(), nullptr);
                // The rig entry and the muscle must share one Rigidbody, so code that goes through
                // either moves the same body.
                EXPECT_EQ(rig.FindBone(m.name)->body.get(), m.rigidbody);
            }
            EXPECT_EQ(p.mode(), PuppetMode::Kinematic);  // frozen until the battle
            ASSERT_TRUE(rig.centerOfMass);
            // The tracker reads its lean from this puppet; the fall test below relies on that.
            EXPECT_EQ(rig.centerOfMass->puppet.get(), rig.puppet.get());
            EXPECT_FALSE(rig.ragdollRoot);
        } else {
            // Joint rig: a shown skeleton of jointed bodies, each following its animated bone.
            EXPECT_FALSE(rig.puppet);
            ASSERT_TRUE(rig.ragdollRoot);
            HumanoidSkeleton shown = HumanoidSkeleton::Find(rig.ragdollRoot->transform());
            ASSERT_TRUE(shown.complete());
            int bodies = 0;
            for (int i = 0; i < kHumanBoneCount; ++i) {
                const UnitRig::Bone& b = rig.bones[static_cast<size_t>(i)];
                EXPECT_EQ(b.object.get(), &shown.bones[static_cast<size_t>(i)]->gameObject());
                // The hips are the root of the shown skeleton and are left out of this check. The
                // other fourteen bones need a target whether or not they have a body, and it
                // starts static.
                if (i != static_cast<int>(B::Hips)) {
                    auto* t = b.object->GetComponent<ActiveRagdollAnimationTarget>();
                    ASSERT_NE(t, nullptr) << b.name;
                    EXPECT_EQ(t->targetLimb.get(), b.animated.get());
                    EXPECT_TRUE(t->isStatic);
                }
                // Bones without a body end here, having had only their animation target checked.
                if (!b.body) continue;
                ++bodies;
                EXPECT_EQ(b.object->layer(), Layers::Ragdoll);
                EXPECT_TRUE(b.body->isKinematic());
                EXPECT_NE(b.object->GetComponent<Collider>(), nullptr) << b.name;
                ASSERT_TRUE(b.joint) << b.name;
                // A bone with an empty parent name must have a joint connected to no body; any
                // other joint must connect to the body of the named parent.
                const UnitRig::Bone* parent = b.parent.empty() ? nullptr : rig.FindBone(b.parent);
                EXPECT_EQ(b.joint->connectedBody(), parent ? parent->body.get() : nullptr) << b.name;
            }
            // The count catches a body that went missing, which the continue above would otherwise
            // pass over in silence.
            EXPECT_EQ(bodies, 11);
        }
    }
}

// The shield man is the yardstick. For the giant, 4.2 / 1.8 makes the hips 2.33 times as high, and
// the girth of 1.6 makes the shoulders 3.73 times as wide. For the mage, 0.97 times 0.9 gives
// about 0.88, hence narrower shoulders.
TEST(UnitTemplates, BodiesFollowTheTemplatesProportions) {
    UnitEnv env;
    UnitRig& giant = env.Spawn(UnitType::Giant, {-5, 0, 0});
    UnitRig& mage = env.Spawn(UnitType::Mage, {5, 0, 0});
    UnitRig& shield = env.Spawn(UnitType::Shield_Man, {0, 0, 0});
    // Units spawn at y = 0, so the world height of the hips can be compared directly between them.
    auto hips = [](UnitRig& r) { return r.FindBone("Hips")->object->transform().position().y; };
    auto shoulders = [](UnitRig& r) {
        return glm::length(r.FindBone("LeftUpperArm")->object->transform().position() -
                           r.FindBone("RightUpperArm")->object->transform().position());
    };
    // Authored heights 4.2, 1.8 and 1.75; girths 1.6, 1.0 and 0.9.
    EXPECT_NEAR(hips(giant) / hips(shield), 4.2f / 1.8f, 0.01f);
    EXPECT_NEAR(hips(mage) / hips(shield), 1.75f / 1.8f, 0.01f);
    EXPECT_NEAR(shoulders(giant) / shoulders(shield), 4.2f / 1.8f * 1.6f, 0.02f);
    EXPECT_LT(shoulders(mage), shoulders(shield));
    // The giant's bodies are heavier by its volume.
    EXPECT_GT(giant.FindBone("Spine")->body->mass(), 10.f * shield.FindBone("Spine")->body->mass());
}

TEST(UnitTemplates, FrozenBodiesShowTheAttackSwing) {
    UnitEnv env;
    UnitRig& clubber = env.Spawn(UnitType::Clubber, {-2, 0, 0});     // joint rig
    UnitRig& shield = env.Spawn(UnitType::Shield_Man, {2, 0, 0});    // puppet rig
    env.Frames(3);
    clubber.attackAnimator->SetTrigger(Animator::StringToHash("Attack"));
    shield.attackAnimator->SetTrigger(Animator::StringToHash("Attack"));
    env.Frames(15);  // 0.25 s: the club is raised high

    // This unit has two skeletons: the clip turns the animated arm, and the shown arm has to copy
    // it while its bodies are still kinematic.
    const UnitRig::Bone& arm = *clubber.FindBone("RightUpperArm");
    const Quaternion animated = arm.animated->transform().localRotation();
    EXPECT_GT(AngleBetween(animated, Quat::identity), 90.f);  // really swinging
    // The shown ragdoll bone takes the animated rotation (one physics step behind at most).
    EXPECT_LT(AngleBetween(arm.object->transform().localRotation(), animated), 15.f);
    // If both were the same object, the comparison above would pass without showing anything.
    EXPECT_NE(arm.object.get(), arm.animated.get());

    // The puppet's kinematic bodies ride on the animated bones.
    const Puppet& p = *shield.puppet;
    for (const Muscle& m : p.muscles) {
        // A body sits at an offset from its bone, given in the bone's own space, so the offset is
        // rotated before it is added. A bone at (0, 1, 0) with no rotation and an offset of (0,
        // -0.1, 0) puts the body at (0, 0.9, 0).
        const Vector3 bone = m.target->position() + m.target->rotation() * m.bodyOffset;
        EXPECT_LT(glm::length(m.rigidbody->position() - bone), 0.15f) << m.name;
    }
    // The bash thrusts the shield arm out.
    const Muscle& shieldArm = p.muscles[static_cast<size_t>(p.MuscleIndex("LeftUpperArm"))];
    // The unit spawned without rotation, so the angle from identity is how far the arm has swung.
    EXPECT_GT(AngleBetween(shieldArm.rigidbody->rotation(), Quat::identity), 45.f);  // swung up with the bone
}

// Runs one puppet through standing, falling and rising. The order matters: the puppet must be
// active before the push, and pinWeight decides whether it can fall or recover.
TEST(UnitTemplates, APuppetRigUnitFallsAndGetsUpOnItsOwnTree) {
    UnitEnv env;
    env.Ground();
    UnitRig& rig = env.Spawn(UnitType::Shield_Man);
    env.Frames(5);
    Puppet& p = *rig.puppet;
    // A spawned puppet is kinematic and would ignore the force below.
    p.SetMode(PuppetMode::Active);
    rig.centerOfMass->Initiate(rig.centerOfMass->groundLayers);
    env.Frames(30);
    EXPECT_LT(rig.centerOfMass->angle(), 15.f);
    EXPECT_FALSE(p.isAwake());

    // With the pin released, nothing holds the bodies to the animated pose, so the push can topple
    // the unit.
    p.pinWeight = 0.f;
    // Muscle 0 is the hips. The force is mostly along -z, with a little lift.
    p.AddForce(0, {0, 60, -420});
    float worst = 0.f;
    for (int i = 0; i < 120; ++i) {
        env.Frames(1);
        // Keeps the largest lean over the 2 s, since the angle on the last frame need not be the
        // peak.
        worst = std::max(worst, rig.centerOfMass->angle());
    }
    EXPECT_GT(worst, 60.f);
    // The shown head follows the ragdoll down.
    EXPECT_LT(rig.head->transform().position().y, 1.0f);

    // Pinning again draws the bodies back to the standing animation. The unit gets 4 s, twice the
    // time of the fall, and a slightly wider limit on its lean than before the push.
    p.pinWeight = 1.f;
    env.Frames(240);
    EXPECT_LT(rig.centerOfMass->angle(), 20.f);
    EXPECT_GT(rig.head->transform().position().y, 1.4f);
}

// Each case starts from an authored unit and spoils one thing in it, so the expected error can be
// traced to the patch. Nothing is written back to the content files.
TEST(UnitTemplates, ValidatorNamesBadBonesAttackClipsAndRigBones) {
    // The error needs only the start of the message, so a validator may append details such as a
    // list of valid names.
    struct Case {
        const char* patch;  // a JSON merge patch onto the authored unit
        const char* file;
        const char* error;  // "path: reason" start
    };
    // A merge patch replaces arrays whole, so a patched unit has exactly one prop and the paths
    // name index 0. The third and fifth cases use the same patch on different units: the clubber
    // fails for having no mount rig, while the boar rider has one and fails on the bone name
    // instead.
    const Case cases[] = {
        {R"({"attackAnimation": "Headbutt"})", "units/clubber.json",
         "/attackAnimation: unknown attack animation \"Headbutt\""},
        {R"({"look": {"props": [{"name": "Cap", "shape": "box", "size": [0.2, 0.2, 0.2], "bone": "UpperArm_L"}]}})",
         "units/clubber.json", "/look/props/0/bone: unknown bone \"UpperArm_L\""},
        {R"({"look": {"props": [{"name": "Cap", "shape": "box", "size": [0.2, 0.2, 0.2], "bone": "Mount", "rigBone": "Arm"}]}})",
         "units/clubber.json", "/look/props/0/rigBone: only riders and engines have a mount rig"},
        {R"({"look": {"props": [{"name": "Cap", "shape": "box", "size": [0.2, 0.2, 0.2], "bone": "Head", "rigBone": "BoarHead"}]}})",
         "units/boar_rider.json", "/look/props/0/rigBone: only a prop on the Mount rides on the mount's rig"},
        {R"({"look": {"props": [{"name": "Cap", "shape": "box", "size": [0.2, 0.2, 0.2], "bone": "Mount", "rigBone": "Arm"}]}})",
         "units/boar_rider.json", "/look/props/0/rigBone: unknown mount rig bone \"Arm\""},
        {R"({"attackAnimation": "Club"})", "units/catapult.json",
         "/attackAnimation: an engine plays its own rig's clips"},
    };
    for (const Case& c : cases) {
        std::ifstream in(std::string(INKFIELD_CONTENT_DIR) + "/" + c.file);
        nlohmann::json doc = nlohmann::json::parse(in);
        doc.merge_patch(nlohmann::json::parse(c.patch));
        ContentValidator v(c.file);
        ContentSchema::ValidateUnit(doc, v);
        std::string all;
        bool found = false;
        for (const ContentError& e : v.errors()) {
            const std::string line = e.path + ": " + e.reason;
            all += line + "\n";
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test. Further errors beside the expected one are allowed.
            found = found || line.rfind(c.error, 0) == 0;
        }
        EXPECT_TRUE(found) << c.file << " + " << c.patch << "\nexpected: " << c.error << "\ngot:\n" << all;
    }
    // The authored files pass with the new fields.
    for (const char* f : {"units/boar_rider.json", "units/catapult.json", "units/giant.json"}) {
        // The boar rider and the catapult are also patched above; passing here unpatched shows
        // that their errors came from the patches.
        std::ifstream in(std::string(INKFIELD_CONTENT_DIR) + "/" + f);
        ContentValidator v(f);
        ContentSchema::ValidateUnit(nlohmann::json::parse(in), v);
        EXPECT_TRUE(v.ok()) << f << ": " << JoinErrors(v.errors());
    }
}

TEST(UnitTemplates, AJointRigLetGoIsAStableRagdoll) {
    // Made dynamic without the game's stand stability, a joint rig sinks to
    // the ground; its hips drives must not pump it into the air.
    UnitEnv env;
    env.Ground();
    UnitRig& rig = env.Spawn(UnitType::Clubber);
    env.Frames(3);
    // The targets leave their static state before the bodies turn dynamic.
    for (ActiveRagdollAnimationTarget* t : rig.ragdollRoot->GetComponentsInChildren<ActiveRagdollAnimationTarget>())
        t->isStatic = false;
    // The call returns how many bodies it switched: the same eleven that the structure test counts
    // on a joint rig.
    EXPECT_EQ(JointSpace::SetKinematic(rig.ragdollRoot->transform(), false), 11);
    // Read before the first free frame, so the rise is measured from the standing pose.
    const float standing = rig.hips->transform().position().y;
    float highest = 0.f, fastest = 0.f;
    for (int i = 0; i < 180; ++i) {
        env.Frames(1);
        highest = std::max(highest, rig.hips->transform().position().y);
        // Height and speed are sampled on each of the 180 frames, so a short kick that dies down
        // before the end still fails the test.
        fastest = std::max(fastest, glm::length(rig.FindBone("Hips")->body->velocity()));
    }
    EXPECT_LT(highest, standing + 0.2f);
    EXPECT_LT(fastest, 8.f);
    EXPECT_GT(rig.hips->transform().position().y, 0.05f);  // on the ground, not through it
}
