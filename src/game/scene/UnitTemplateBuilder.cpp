/*
 * Turns a unit definition into an object tree under a root: skeleton, bodies, joints, animators,
 * props, weapons and looks. One Builder serves one root; its steps write what they make into the
 * shared UnitRig and PlayerView, and later steps read it back, so the order in Run matters. The
 * rig kind picks a machine, a mounted humanoid or one on foot, and isNewSystem picks a jointed
 * ragdoll or a puppet for the humanoid body. Combat and kind-specific setup come last, when the
 * rig is filled.
 */
#include "game/scene/UnitTemplateBuilder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/flow/NotifyOnDestroy.h"
#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "game/scene/ModelParts.h"
#include "game/effects/ImpactWatcher.h"
#include "game/effects/SpawnSparkle.h"
#include "game/scene/SideLook.h"
#include "game/scene/UnitCombatSetup.h"
#include "game/scene/UnitLook.h"
#include "game/scene/UnitRig.h"
#include "game/units/UnitKindSetup.h"
#include "platform/anim/Animator.h"
#include "game/units/BoarRig.h"
#include "game/units/CatapultRig.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/catalogue/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace {
using B = HumanBodyBone;

// The authored boar (a 2 m body capsule) is the boar rig at this scale.
constexpr float kBoarScale = 1.5f;

// Heads are drawn larger than the body's proportions give (toy-like, and the
// face reads at battle distance); what the head wears grows with it.
constexpr float kHeadScale = 1.2f;

// How a body part looks: its colour role.
enum class Paint { Side, Skin, Cloth };
// Side parts start in the opponent's colour and BodyMeshes registers their renderers with the
// PlayerView; skin and cloth take the look's own colours. Legs and feet fall to the default.
Paint PaintOf(B b) {
    switch (b) {
        case B::Hips:
        case B::Spine:
        case B::LeftUpperArm:
        case B::RightUpperArm: return Paint::Side;
        case B::Head:
        case B::LeftLowerArm:
        case B::RightLowerArm:
        case B::LeftHand:
        case B::RightHand: return Paint::Skin;
        default: return Paint::Cloth;
    }
}

// Mesh of a body part from the skeleton's proportions (in the bone's space).
UnitRig::Bone BodyPart(const HumanoidSkeleton& sk, B b, float headSize) {
    // The scale s acts on all three axes of the torso, the girth g on x and z alone, so a stout
    // unit gets wider but not taller.
    const float s = sk.proportions.scale(), g = sk.proportions.girth;
    const float len = sk.Length(b), r = sk.Radius(b);
    UnitRig::Bone info;
    info.name = HumanBoneName(b);
    const int parent = HumanoidSkeleton::Parent(b);
    // The root bone has a negative parent index and keeps an empty parent name.
    if (parent >= 0) info.parent = HumanBoneName(static_cast<B>(parent));
    switch (b) {
        case B::Hips:
            info.shape = "box";
            info.size = {0.32f * s * g, 0.22f * s, 0.22f * s * g};
            break;
        case B::Spine:
            info.shape = "box";
            info.size = {0.38f * s * g, len, 0.24f * s * g};
            info.center = {0.f, 0.5f * len, 0.f};
            break;
        case B::Head:
            info.shape = "sphere";
            // The centre lies at half the height of 1.1 head sizes, so the sphere's bottom sits on
            // the bone: size 0.3 gives height 0.33 and centre 0.165.
            info.size = {headSize, headSize * 1.1f, headSize};
            info.center = {0.f, headSize * 0.55f, 0.f};
            break;
        case B::LeftHand:
        case B::RightHand:
            info.shape = "box";
            info.size = {2.2f * r, len, 1.6f * r};
            info.center = {0.f, -0.5f * len, 0.f};
            break;
        case B::LeftFoot:
        case B::RightFoot:
            info.shape = "box";
            // The box is shifted forward, so it reaches from 0.06 behind the ankle to 0.18 before
            // it at scale 1.
            info.size = {2.2f * r, len, 0.24f * s};
            info.center = {0.f, -0.5f * len, 0.06f * s};
            break;
        default:  // limbs hang down from their joint
            info.shape = "capsule";
            // One radius is added at each end so that the round caps are centred on the joints.
            // With length 0.3 and radius 0.05 the capsule is 0.4 long and reaches from 0.05 above
            // the joint to 0.35 below it.
            info.size = {2.f * r, len + 2.f * r, 2.f * r};
            info.center = {0.f, -0.5f * len, 0.f};
            break;
    }
    return info;
}

// Joint drives per kilogram of the lighter body; the hips hold the body
// upright and turned against the world harder. (Much stiffer hips, 3000 per
// kilogram or a damper of 60, make the world joint pump energy into the
// body until it flies off.)
constexpr float kJointSpring = 300.f, kJointDamper = 6.f;
constexpr float kHipsSpring = 1000.f, kHipsDamper = 6.f;

// Recurses through the children and overwrites each layer on the way. A caller that wants another
// layer on one object must set it afterwards, as Engine does with the animator's object.
void SetLayerDeep(GameObject& o, int layer) {
    o.SetLayer(layer);
    for (Transform* c : o.transform().children()) SetLayerDeep(c->gameObject(), layer);
}

// Holds the state of one build. The pointers pv and rig are null until Common has run, and the
// definition is held by reference, so the template must outlive the builder.
class Builder {
public:
    // Dereferences the definition without a test, so Build checks it first. Members initialise in
    // declared order, and look refers into def, so def must stay declared before it.
    Builder(const Template& t, GameObject& root)
        : def(*t.Definition<UnitDef>()), look(def.look), root(root), scene(root.scene()) {}

    void Run(const Template& t);

private:
    void Common(const Template& t);
    void Humanoid(Transform& parent);
    void PuppetRig(const HumanoidSkeleton& sk);
    void JointRig(const HumanoidSkeleton& animated);
    void BodyMeshes(const HumanoidSkeleton& sk);
    void Animators(GameObject& on, bool riding);
    void Rider();
    void Engine();
    void Props();
    void Weapons();
    void Extras();
    void Looks();

    const UnitDef& def;
    const LookDef& look;
    GameObject& root;
    Scene& scene;
    PlayerView* pv = nullptr;
    UnitRig* rig = nullptr;
    // Where Mount props go, and the rig bones they may name.
    Transform* propsUnderMount = nullptr;
    // Filled by Rider and Engine. For a unit on foot it stays empty, so a prop's rigBone matches
    // nothing and the prop stays under its first parent.
    std::vector<std::pair<std::string, Transform*>> rigBones;
};

// Must run before the other steps, since they write through pv and rig without testing them.
void Builder::Common(const Template& t) {
    root.SetLayer(Layers::Player);
    pv = &root.AddComponent<PlayerView>();
    pv->isNewSystem = def.isNewSystem;
    pv->unitType = def.unitType;
    pv->movementSpeed = def.movementSpeed;
    pv->damagePower = def.damagePower;
    pv->hp = static_cast<float>(def.hp);
    pv->currentAttackInterval = def.currentAttackInterval;
    pv->normalPinWeight = def.normalPinWeight;
    // Both sides' materials are made here once; Props later hands the opponent's one to
    // side-coloured props.
    pv->otherSelfMaterial = ModelParts::MaterialFor(look.selfColour);
    pv->otherOpponentMaterial = ModelParts::MaterialFor(look.opponentColour);
    rig = &root.AddComponent<UnitRig>();
    rig->rig = look.rig;
    rig->jointRig = def.isNewSystem;
    // The rig takes its own copy of the definition, so it does not depend on the template after
    // the build.
    rig->def = def;
    root.AddComponent<NotifyOnDestroy>().SetAssetReference(t.reference());
    rig->agentObject = &ModelParts::AddEmpty(root.transform(), "Agent", Vector3(0.f), Layers::Player);
}

// The body comes first because Props, Weapons and Extras look up its bones, holders and animator
// object. Looks reads the weapons and the spawn particle object, so it follows them, and the
// combat setup gets the finished rig.
void Builder::Run(const Template& t) {
    Common(t);
    if (look.rig == RigKind::Engine) {
        Engine();
    } else if (look.rig == RigKind::Rider) {
        // Rider calls Humanoid itself, once the saddle exists to put the body on.
        Rider();
    } else {
        // On foot the mount is an empty object at the root's origin, there so that props naming
        // "Mount" have a parent.
        rig->mount = &ModelParts::AddEmpty(root.transform(), "Mount", Vector3(0.f), Layers::Ragdoll);
        propsUnderMount = &rig->mount->transform();
        Humanoid(root.transform());
    }
    Props();
    Weapons();
    Extras();
    Looks();
    UnitCombatSetup::Add(*rig, *pv);
}

// Faces, side cues, detailed weapons and what the hands hold: meshes only.
void Builder::Looks() {
    // Size relative to a 1.8 m figure: a height of 2.7 gives 1.5.
    const float s = look.height / 1.8f;
    if (rig->spawnParticles) SpawnSparkle::Add(*rig->spawnParticles, *pv, s);
    // An engine sets a spine but no head, and that is how the two kinds of dressing are told apart
    // here.
    if (rig->head && rig->spine) {
        UnitLook::DressHumanoid(root, *pv, rig->head->transform(), rig->spine->transform(), look, look.headSize * kHeadScale, s);
        UnitLook::HandProps(def.unitType, rig->holder1 ? &rig->holder1->transform() : nullptr, &rig->spine->transform(), s);
    } else if (rig->spine) {
        UnitLook::DressEngine(root, *pv, rig->spine->transform(), look.girth);
    }
    for (const UnitRig::Weapon& w : rig->weapons)
        if (w.object) UnitLook::DressWeapon(*w.object, w.def, *pv);
    if (SideLook* side = root.GetComponentInChildren<SideLook>(true))
        side->Apply(false);  // templates start on the opponent's side
    auto& impacts = root.AddComponent<ImpactWatcher>();
    impacts.view = Ref<PlayerView>(pv);
    // The first bone is the hips on a humanoid and the frame on an engine, so bones must keep its
    // order.
    if (!rig->bones.empty()) impacts.hips = rig->bones.front().body;
    impacts.chest = rig->spine;
}

// Puts one or two animators on the same object. When the body plays the attack, its controller
// gets the attack and no second animator is made; with attack None there is no second one either.
void Builder::Animators(GameObject& on, bool riding) {
    rig->attack = def.attack;
    rig->attackOnBody = def.attackOnBody;
    Animator& body = on.AddComponent<Animator>();
    UnitAnimatorControllers::BodyOptions o;
    o.attack = rig->attackOnBody ? rig->attack : HumanoidAttack::None;
    o.riding = riding;
    body.SetController(UnitAnimatorControllers::Body(o));
    body.positionScale = look.height / 1.8f;
    rig->bodyAnimator = &body;
    if (!rig->attackOnBody && rig->attack != HumanoidAttack::None) {
        Animator& attack = on.AddComponent<Animator>();
        attack.SetController(UnitAnimatorControllers::Attack(rig->attack));
        attack.positionScale = body.positionScale;
        // Both animators pose the same skeleton, and the swing lies over the body's upper half, so
        // their order is set explicitly.
        attack.updateOrder = UnitAnimatorControllers::kAttackAnimatorOrder;
        rig->attackAnimator = &attack;
    }
}

// Builds the animated skeleton under the given parent, which is the root on foot and the seat for
// a rider, then adds the physical part that fits the rig type.
void Builder::Humanoid(Transform& parent) {
    const HumanoidProportions p{look.height, look.girth};
    HumanoidSkeleton animated = HumanoidSkeleton::Build(scene, &parent, p, "Animator");
    GameObject& anim = animated.root->gameObject();
    rig->animatorObject = &anim;
    Animators(anim, look.rig == RigKind::Rider);
    if (def.isNewSystem) {
        JointRig(animated);
    } else {
        PuppetRig(animated);
    }
    // Touches the skeleton's root object alone; the bones got their layers in the rig step above.
    anim.SetLayer(Layers::Character_Animation);
}

// Hangs one mesh on each bone and appends its record to the rig. It is called with the skeleton
// that shows: the animated one on a puppet rig, the physical one on a joint rig.
void Builder::BodyMeshes(const HumanoidSkeleton& sk) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const B b = static_cast<B>(i);
        GameObject& bone = sk.bone(b)->gameObject();
        UnitRig::Bone info = BodyPart(sk, b, look.headSize);
        info.object = &bone;
        ShapeDef s;
        s.name = info.name + "Mesh";
        s.shape = info.shape;
        // Position and size grow together, so the head still rests on its bone: size 0.3 with
        // centre 0.165 becomes 0.36 with centre 0.198.
        const float grow = b == B::Head ? kHeadScale : 1.f;  // the mesh only; the bone keeps its size
        s.position = info.center * grow;
        s.size = info.size * grow;
        const Paint paint = PaintOf(b);
        s.colour = paint == Paint::Skin ? look.skin : paint == Paint::Side ? look.opponentColour : look.cloth;
        MeshRenderer* r = nullptr;
        ModelParts::AddMesh(bone.transform(), s, Layers::Ragdoll, &r);
        // The torso's renderer has a field of its own in the PlayerView; the hips and upper arms
        // go into the list.
        if (paint == Paint::Side && r) {
            if (b == B::Spine)
                pv->skinnedMeshRenderer = r;
            else
                pv->bodyRenderers.emplace_back(r);
        }
        // Appended in enum order, so index i is bone i. JointRig relies on this when it indexes
        // the records.
        rig->bones.push_back(std::move(info));
    }
    rig->hips = &sk.bone(B::Hips)->gameObject();
    rig->spine = &sk.bone(B::Spine)->gameObject();
    rig->head = &sk.bone(B::Head)->gameObject();
    // Weapon holders in the palms: holder1 right, holder2 left; a back holder on the spine.
    const float s = sk.proportions.scale(), g = sk.proportions.girth;
    // The right hand's length serves both holders. They sit 60 percent down the hand, so a length
    // of 0.2 puts them 0.12 below the wrist.
    const Vector3 palm(0.f, -0.6f * sk.Length(B::RightHand), 0.f);
    rig->holder1 = &ModelParts::AddEmpty(*sk.bone(B::RightHand), "Holder1", palm, Layers::Ragdoll);
    rig->holder2 = &ModelParts::AddEmpty(*sk.bone(B::LeftHand), "Holder2", palm, Layers::Ragdoll);
    rig->back = &ModelParts::AddEmpty(*sk.bone(B::Spine), "Back", Vector3(0.f, 0.27f * s, -0.15f * s * g), Layers::Ragdoll);
    pv->holder1 = rig->holder1;
    pv->holder2 = rig->holder2;
}

// Puppet rig: the animated skeleton shows; the puppet's bodies follow it.
void Builder::PuppetRig(const HumanoidSkeleton& sk) {
    // On this rig the animated bones carry the meshes, so they go on the body's layer instead of
    // the animation layer.
    for (Transform* t : sk.bones) t->gameObject().SetLayer(Layers::Ragdoll);
    BodyMeshes(sk);
    // One object both shows and is posed, so the two references are made equal.
    for (UnitRig::Bone& b : rig->bones) b.animated = b.object;
    PuppetBuilder::Settings settings;
    settings.layer = Layers::Ragdoll;
    settings.parent = &root.transform();  // a rider's puppet must not ride on the animated boar
    Puppet& puppet = PuppetBuilder::Humanoid(scene, sk, settings);
    // Frozen until the battle: bodies on the animation, pinned as when standing.
    puppet.SetMode(PuppetMode::Kinematic);
    puppet.pinWeight = def.normalPinWeight;
    rig->puppet = &puppet;
    // Muscles are matched to bones by name, not index, as there are fewer muscles than bones. A
    // bone without a muscle keeps an empty body.
    for (const Muscle& m : puppet.muscles)
        for (UnitRig::Bone& b : rig->bones)
            if (b.name == m.name) b.body = m.rigidbody;
    auto& com = root.AddComponent<CenterOfMassTracker>();
    com.puppet = &puppet;
    // Each Mask call gives one layer's bit; joined, they let the tracker treat ground, walls and
    // default objects as footing.
    com.groundLayers = Layers::Mask(Layers::Ground) | Layers::Mask(Layers::Wall) | Layers::Mask(Layers::Default);
    rig->centerOfMass = &com;
}

// Joint rig: a second, physical skeleton of jointed bodies shows; its joints
// follow the animated skeleton, which stays hidden.
void Builder::JointRig(const HumanoidSkeleton& animated) {
    // These bones carry no meshes here; they are posed as a guide for the physical skeleton.
    for (Transform* t : animated.bones) t->gameObject().SetLayer(Layers::Character_Animation);
    // Same proportions as the animated skeleton, so the bones pair up one to one. It is built
    // under the root even for a rider, so the boar's animation does not carry its bodies.
    HumanoidSkeleton body = HumanoidSkeleton::Build(scene, &root.transform(), animated.proportions, "Ragdoll");
    rig->ragdollRoot = &body.root->gameObject();
    for (Transform* t : body.bones) t->gameObject().SetLayer(Layers::Ragdoll);
    BodyMeshes(body);

    const float s = animated.proportions.scale(), g = animated.proportions.girth;
    // Mass grows with volume: 60 kg at scale and girth 1, 202.5 kg at scale 1.5, and 86.4 kg at
    // girth 1.2.
    const float totalMass = 60.f * s * s * s * g * g;
    // Indexed by bone, with null where a bone has no body of its own.
    std::array<Rigidbody*, kHumanBoneCount> bodies{};
    // Needs parents before their children in the bone order, because a child's joint reads its
    // parent's body and mass from the array.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const B b = static_cast<B>(i);
        UnitRig::Bone& info = rig->bones[static_cast<size_t>(i)];
        // BodyMeshes left this unset; here the visible bone gets its counterpart in the hidden
        // skeleton.
        info.animated = &animated.bone(b)->gameObject();
        GameObject& go = body.bone(b)->gameObject();
        // The hips turn by the game's target rotation, not by the animation's sway.
        ActiveRagdollAnimationTarget* target = nullptr;
        if (b != B::Hips) {
            target = &go.AddComponent<ActiveRagdollAnimationTarget>();
            target->targetLimb = info.animated;
            // Taken while the animated skeleton is still in its built pose, before an animation
            // has moved it, so later turns can be measured from there.
            target->startLocalRotation = animated.bone(b)->localRotation();
            target->isStatic = true;  // frozen until the battle
        }
        // A hand or foot leaves the loop here with its target set up but no body and no joint.
        const int slot = PuppetBuilder::MuscleSlot(b);
        if (slot < 0) continue;  // hands and feet ride on their lower limbs
        Rigidbody& rb = PuppetBuilder::AddBodyRigidbody(go, slot, totalMass);
        PuppetBuilder::AddBodyCollider(go, body, b);
        bodies[static_cast<size_t>(i)] = &rb;
        info.body = &rb;

        auto& j = go.AddComponent<ConfigurableJoint>();
        j.SetAnchor({0, 0, 0});
        // Splits the drive into one for X and one for Y with Z; both get the same values below.
        j.SetRotationDriveMode(RotationDriveMode::XYAndZ);
        JointDrive d;
        if (b == B::Hips) {
            // Joined to the world, free to move: the drives keep it upright
            // and turn it (the joint's X axis is the world's up, so a turn is
            // its first, unlimited angle).
            j.SetAxis({0, 1, 0});
            j.SetSecondaryAxis({0, 0, 1});
            // Scaled by the body's mass: hips of 10 kg get a spring of 10000 and a damper of 60.
            d.positionSpring = kHipsSpring * rb.mass();
            d.positionDamper = kHipsDamper * rb.mass();
        } else {
            Rigidbody* parent = bodies[static_cast<size_t>(HumanoidSkeleton::Parent(b))];
            PuppetBuilder::LimitJoint(j, *parent, slot);
            // The lighter body sets the strength, so a small limb does not get a drive sized for
            // its heavy parent. A 3 kg body on an 8 kg one gets a spring of 900 and a damper of
            // 18.
            const float m = std::min(rb.mass(), parent->mass());
            d.positionSpring = kJointSpring * m;
            d.positionDamper = kJointDamper * m;
        }
        j.SetAngularXDrive(d);
        j.SetAngularYZDrive(d);
        info.joint = &j;
        if (target) target->joint = &j;
    }
    // The parts of one body overlap at the shoulders and hips: they never meet
    // (joined pairs already do not).
    PhysicsWorld* world = scene.engine() ? scene.engine()->GetSystem<PhysicsWorld>() : nullptr;
    // Without a physics world the rig is still complete; just the pairs below are not registered.
    if (!world) return;
    std::vector<Collider*> cols;
    for (Rigidbody* rb : bodies)
        if (rb) cols.push_back(rb->GetComponent<Collider>());
    // Starting b after a visits each pair once: eleven colliders make 55 pairs.
    for (size_t a = 0; a < cols.size(); ++a)
        for (size_t b = a + 1; b < cols.size(); ++b)
            if (cols[a] && cols[b]) world->IgnoreCollision(*cols[a], *cols[b]);
}

// Builds the boar first, then the seat on its saddle, then the humanoid on the seat. The back
// holder is replaced at the end, so that part must follow Humanoid.
void Builder::Rider() {
    GameObject& mount = ModelParts::AddEmpty(root.transform(), "Mount", Vector3(0.f), Layers::Ragdoll);
    rig->mount = &mount;
    propsUnderMount = &mount.transform();
    BoarRig boar = BoarRig::Build(scene, &mount.transform(), kBoarScale, "Boar");
    // Runs before the rider is attached, so it does not overwrite the layers of the rider's bones.
    SetLayerDeep(boar.root->gameObject(), Layers::Ragdoll);
    Animator& a = boar.root->gameObject().AddComponent<Animator>();
    a.SetController(BoarRig::Controller());
    a.positionScale = kBoarScale;
    rig->mountAnimator = &a;
    for (int i = 0; i < BoarRig::kBoneCount; ++i)
        rigBones.emplace_back(BoarRig::BoneName(static_cast<BoarRig::Bone>(i)), boar.bones[static_cast<size_t>(i)]);
    // The boar's body is solid and moves with its animation.
    GameObject& body = boar.bone(BoarRig::Body)->gameObject();
    auto& rb = body.AddComponent<Rigidbody>();
    // A kinematic body is moved by its transform and not by forces, so collisions do not push the
    // boar off its animation.
    rb.SetIsKinematic(true);
    rb.SetMass(120.f);
    auto& c = body.AddComponent<CapsuleCollider>();
    c.SetDirection(2);
    c.SetRadius(0.33f * kBoarScale);
    // At scale 1.5 this gives a height of 2.025 and a radius of 0.495.
    c.SetHeight(1.35f * kBoarScale);

    // The rider sits with its hips on the saddle.
    Transform& saddle = *boar.bone(BoarRig::Saddle);
    // This skeleton is not built into the scene; it is filled with proportions just to ask for the
    // hips' rest height.
    HumanoidSkeleton probe;
    probe.proportions = {look.height, look.girth};
    const float hips = probe.RestPosition(B::Hips).y;
    // The seat is the rider's ground point, so it is lowered by the hips' height less 0.05. With
    // hips at 0.95 it lies 0.9 below the saddle, and the hips end 0.05 above it.
    GameObject& seatObj = ModelParts::AddEmpty(saddle, "Seat", Vector3(0.f, 0.05f - hips, 0.f), Layers::Ragdoll);
    Humanoid(seatObj.transform());
    // The tusks (the back holder) ride on the boar's head, placed from the mount as authored.
    Transform* head = boar.bone(BoarRig::Head);
    GameObject& back = ModelParts::AddEmpty(mount.transform(), "Back", Vector3(0.f), Layers::Ragdoll);
    // The holder is first placed at the mount's origin and then moved under the head with its
    // world pose kept, so weapon positions count from the mount but follow the head.
    back.transform().SetParent(head, true);
    // Replaces the holder that BodyMeshes put on the rider's spine.
    rig->back = &back;
}

// Makes an intact and a broken model side by side under the mount, with the broken one switched
// off. The machine's skeleton, animator and props belong to the intact one.
void Builder::Engine() {
    GameObject& mount = ModelParts::AddEmpty(root.transform(), "Mount", Vector3(0.f), Layers::Ragdoll);
    rig->mount = &mount;
    GameObject& intact = ModelParts::AddEmpty(mount.transform(), "IntactModel", Vector3(0.f), Layers::Ragdoll);
    GameObject& broken = ModelParts::AddEmpty(mount.transform(), "BrokenModel", Vector3(0.f), Layers::Ragdoll);
    for (int i = 0; i < 4; ++i) {
        ShapeDef s;
        s.name = "Plank" + std::to_string(i);
        // The four planks lie at x -0.9, -0.3, 0.3 and 0.9, every other one 0.4 further along z,
        // each turned 25 degrees more than the last.
        s.position = Vector3(-0.9f + 0.6f * static_cast<float>(i), 0.15f, 0.4f * static_cast<float>(i % 2));
        s.rotation = Vector3(0.f, 25.f * static_cast<float>(i), 0.f);
        s.size = Vector3(0.25f, 0.2f, 1.6f);
        s.colour = look.cloth;
        ModelParts::AddMesh(broken.transform(), s, Layers::Ragdoll);
    }
    broken.SetActive(false);
    rig->intactModel = &intact;
    rig->brokenModel = &broken;
    propsUnderMount = &intact.transform();

    // The machine's own rig: the frame, the throwing arm, the wheels. Its
    // animator fires and reloads (both the body and the attack animator).
    const float scale = look.girth;
    // An engine has no body proportions, so the look's girth serves as the scale of the whole
    // machine.
    CatapultRig cat = CatapultRig::Build(scene, &intact.transform(), scale, "Animator");
    SetLayerDeep(cat.root->gameObject(), Layers::Ragdoll);
    GameObject& anim = cat.root->gameObject();
    // Must follow the deep call, which would otherwise put this object back on the Ragdoll layer.
    anim.SetLayer(Layers::Character_Animation);
    Animator& a = anim.AddComponent<Animator>();
    a.SetController(CatapultRig::Controller());
    a.positionScale = scale;
    rig->animatorObject = &anim;
    rig->bodyAnimator = &a;
    // Body and attack share one animator, so code that drives either reaches the same controller.
    rig->attackAnimator = &a;
    rig->attackOnBody = true;
    for (int i = 0; i < CatapultRig::kBoneCount; ++i) {
        const auto bone = static_cast<CatapultRig::Bone>(i);
        Transform* t = cat.bone(bone);
        rigBones.emplace_back(CatapultRig::BoneName(bone), t);
        UnitRig::Bone info;
        info.name = CatapultRig::BoneName(bone);
        // The first bone is the root and has no parent; the bucket hangs on the arm, the others on
        // the base.
        if (i > 0) info.parent = CatapultRig::BoneName(bone == CatapultRig::Bucket ? CatapultRig::Arm : CatapultRig::Base);
        info.object = &t->gameObject();
        info.animated = info.object;
        rig->bones.push_back(std::move(info));
    }
    // The frame is solid (the arm swings clear above it).
    GameObject& base = cat.bone(CatapultRig::Base)->gameObject();
    auto& rb = base.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    rb.SetMass(300.f);
    auto& c = base.AddComponent<BoxCollider>();
    // At scale 2 the box is 2.66 wide, 0.8 high and 4 long.
    c.SetSize({1.33f * scale, 0.4f * scale, 2.f * scale});
    // Relies on the base being the first bone appended above.
    rig->bones[0].body = &rb;
    rig->bones[0].shape = "box";
    rig->bones[0].size = c.size();
    // The frame stands in for both hips and spine, and head stays empty, which Looks uses to
    // recognise an engine.
    rig->hips = rig->spine = &base;
    rig->back = &ModelParts::AddEmpty(base.transform(), "Back", Vector3(0.f, 0.3f * scale, -0.5f * scale), Layers::Ragdoll);
}

void Builder::Props() {
    // Searches the visible bones; an unknown name gives null, and the caller picks a fallback.
    auto boneOf = [&](const std::string& name) -> Transform* {
        for (const UnitRig::Bone& b : rig->bones)
            if (b.name == name && b.object) return &b.object->transform();
        return nullptr;
    };
    // The parent is the mount for "Mount", otherwise the named bone, then the spine, and at last
    // the root, so a prop with an unknown bone name still appears.
    for (const PropDef& p : look.props) {
        Transform* parent = nullptr;
        if (p.bone == "Mount") {
            parent = propsUnderMount;
        } else {
            parent = boneOf(p.bone);
            if (!parent && rig->spine) parent = &rig->spine->transform();
        }
        if (!parent) parent = &root.transform();
        MeshRenderer* r = nullptr;
        // A copy, because head props are enlarged below and the definition must stay as it is.
        ShapeDef shape = p.shape;
        if (p.bone == "Head") {
            // Offset and size grow with the drawn head, so a hat 0.3 above the bone moves to 0.36
            // and still fits.
            shape.position *= kHeadScale;
            shape.size *= kHeadScale;
        }
        GameObject& o = ModelParts::AddShape(*parent, shape, Layers::Ragdoll, &r);
        if (p.sideColoured && r) {
            // Swaps the prop's own colour for the shared side material and registers the renderer
            // with the PlayerView's other renderers.
            r->SetSharedMaterial(pv->otherOpponentMaterial);
            pv->otherRenderers.emplace_back(r);
        }
        // The prop is first placed under its authored parent and then handed to the moving bone,
        // so its numbers count from the parent while its motion comes from the bone.
        if (!p.rigBone.empty())
            for (auto& [name, t] : rigBones)
                if (name == p.rigBone) o.transform().SetParent(t, true);  // keeps the authored pose
    }
}

void Builder::Weapons() {
    for (const WeaponDef& w : def.weapons) {
        // A holder name other than these two, or a holder the rig lacks, gives null; the weapon
        // then goes to the back holder, or to the root if there is none.
        GameObject* holder = w.holder == "holder1" ? rig->holder1.get() : w.holder == "holder2" ? rig->holder2.get() : nullptr;
        GameObject* at = holder ? holder : rig->back.get();
        Transform& parent = at ? at->transform() : root.transform();
        // A layer name that matches none of the three counts as a melee weapon.
        int layer = w.layer == "Shield_Weapon" ? Layers::Shield_Weapon
                    : w.layer == "Ranged_Weapon" ? Layers::Ranged_Weapon
                    : w.layer == "Extra_Weapon"  ? Layers::Extra_Weapon
                                                 : Layers::Melee_Weapon;
        GameObject& obj = ModelParts::AddShape(parent, w.shape, layer);
        if (w.kind == "KatanaView") obj.tag = "Katana";
        // Kept in the definition's order, each with a copy of its definition.
        rig->weapons.push_back({w, Ref<GameObject>(&obj)});
    }
}

void Builder::Extras() {
    bool fwd = false;
    for (const std::string& c : def.components) fwd = fwd || c == "FwdCollisionCheckerView";
    const float s = look.height / 1.8f;
    // Made when the definition lists the component and the rig has an animator object. At height
    // 1.8 and girth 1 it sits 0.9 up and 0.55 ahead.
    if (fwd && rig->animatorObject)
        rig->fwdCollisionChecker = &ModelParts::AddEmpty(
            rig->animatorObject->transform(), "FwdCollisionChecker",
            Vector3(0.f, 0.5f * look.height, 0.25f * s * look.girth + 0.3f), Layers::Fwd_Collision_Checker);
    // Made for each unit, whatever its kind, and before Looks, which adds the sparkle to it.
    rig->spawnParticles = &ModelParts::AddEmpty(root.transform(), "SpawnParticles", Vector3(0.f, 0.1f, 0.f), Layers::Default);
}
}  // namespace

// Throws before it touches the root if the template holds no unit definition, so a failed call
// leaves no half-built tree.
void UnitTemplateBuilder::Build(const Template& t, GameObject& root) {
    if (!t.Definition<UnitDef>()) throw std::runtime_error("the template carries no unit definition");
    Builder(t, root).Run(t);
    // Needs the UnitRig that Run added, so it must stay after it.
    UnitKindSetup::Add(root, *root.GetComponent<UnitRig>());
}
