#include "game/scene/UnitTemplateBuilder.h"

#include <map>
#include <stdexcept>

#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/flow/NotifyOnDestroy.h"
#include "game/scene/ModelParts.h"
#include "game/scene/UnitRig.h"
#include "platform/catalogue/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace {
struct BoneSpec {
    const char* name;
    const char* parent;
    Vector3 offset;   // from the parent bone, in heights (y) and girths (x, z)
    const char* shape;
    Vector3 size;     // x, z in girths, y in heights
    bool bodyColour;  // takes the side colour with the torso
    bool skin;
};

// A standing figure of height h: proportions per unit of height and girth.
const BoneSpec kHumanoid[] = {
    {"Hips", "", {0, 0.52f, 0}, "box", {0.34f, 0.12f, 0.22f}, true, false},
    {"Spine", "Hips", {0, 0.06f, 0}, "box", {0.4f, 0.26f, 0.24f}, true, false},
    {"Head", "Spine", {0, 0.28f, 0}, "sphere", {0, 0, 0}, false, true},
    {"UpperArm_L", "Spine", {-0.26f, 0.24f, 0}, "capsule", {0.1f, 0.17f, 0.1f}, true, false},
    {"LowerArm_L", "UpperArm_L", {0, -0.17f, 0}, "capsule", {0.09f, 0.16f, 0.09f}, false, true},
    {"UpperArm_R", "Spine", {0.26f, 0.24f, 0}, "capsule", {0.1f, 0.17f, 0.1f}, true, false},
    {"LowerArm_R", "UpperArm_R", {0, -0.17f, 0}, "capsule", {0.09f, 0.16f, 0.09f}, false, true},
    {"UpperLeg_L", "Hips", {-0.1f, -0.03f, 0}, "capsule", {0.13f, 0.24f, 0.13f}, false, false},
    {"LowerLeg_L", "UpperLeg_L", {0, -0.24f, 0}, "capsule", {0.11f, 0.24f, 0.11f}, false, false},
    {"UpperLeg_R", "Hips", {0.1f, -0.03f, 0}, "capsule", {0.13f, 0.24f, 0.13f}, false, false},
    {"LowerLeg_R", "UpperLeg_R", {0, -0.24f, 0}, "capsule", {0.11f, 0.24f, 0.11f}, false, false},
};

constexpr float kRiderSeat = 1.05f;  // how far a rider sits above the ground
}  // namespace

void UnitTemplateBuilder::Build(const Template& t, GameObject& root) {
    const UnitDef* def = t.Definition<UnitDef>();
    if (!def) throw std::runtime_error("the template carries no unit definition");
    const LookDef& look = def->look;
    const float h = look.height, g = look.girth;
    Scene& scene = root.scene();

    root.SetLayer(Layers::Player);
    auto& pv = root.AddComponent<PlayerView>();
    pv.isNewSystem = def->isNewSystem;
    pv.unitType = def->unitType;
    pv.movementSpeed = def->movementSpeed;
    pv.damagePower = def->damagePower;
    pv.hp = static_cast<float>(def->hp);
    pv.currentAttackInterval = def->currentAttackInterval;
    pv.normalPinWeight = def->normalPinWeight;
    pv.otherSelfMaterial = ModelParts::MaterialFor(look.selfColour);
    pv.otherOpponentMaterial = ModelParts::MaterialFor(look.opponentColour);
    auto& rig = root.AddComponent<UnitRig>();
    rig.rig = look.rig;
    rig.def = *def;
    root.AddComponent<NotifyOnDestroy>().SetAssetReference(t.reference());

    rig.agentObject = Ref<GameObject>(&ModelParts::AddEmpty(root.transform(), "Agent", Vector3(0.f), Layers::Player));
    GameObject& anim = ModelParts::AddEmpty(root.transform(), "Animator", Vector3(0.f), Layers::Character_Animation);
    rig.animatorObject = Ref<GameObject>(&anim);

    GameObject& mount = ModelParts::AddEmpty(anim.transform(), "Mount", Vector3(0.f), Layers::Ragdoll);
    rig.mount = Ref<GameObject>(&mount);
    const bool engine = look.rig == "engine";
    const float seat = look.rig == "rider" ? kRiderSeat : 0.f;

    auto addBone = [&](const BoneSpec& b, Transform& parent) -> GameObject& {
        const Vector3 off(b.offset.x * g, b.offset.y * h + (b.parent[0] ? 0.f : seat), b.offset.z * g);
        GameObject& bone = ModelParts::AddEmpty(parent, b.name, off, Layers::Ragdoll);
        UnitRig::Bone info;
        info.name = b.name;
        info.parent = b.parent;
        info.object = Ref<GameObject>(&bone);
        info.shape = b.shape;
        if (std::string(b.name) == "Head") {
            info.size = Vector3(look.headSize, look.headSize * 1.1f, look.headSize);
            info.center = Vector3(0.f, look.headSize * 0.55f, 0.f);
        } else {
            info.size = Vector3(b.size.x * g, b.size.y * h, b.size.z * g);
            // Limbs hang down from their joint; the trunk rises from it.
            const bool limb = std::string(b.shape) == "capsule";
            info.center = Vector3(0.f, (limb ? -0.5f : 0.5f) * info.size.y, 0.f);
        }
        rig.bones.push_back(info);
        return bone;
    };
    auto addBoneMesh = [&](GameObject& bone, const BoneSpec& b) {
        const UnitRig::Bone& info = rig.bones.back();
        ShapeDef s;
        s.name = std::string(b.name) + "Mesh";
        s.shape = info.shape;
        s.position = info.center;
        s.size = info.size;
        s.colour = b.skin ? look.skin : (b.bodyColour ? look.opponentColour : look.cloth);
        MeshRenderer* r = nullptr;
        ModelParts::AddShape(bone.transform(), s, Layers::Ragdoll, &r);
        if (b.bodyColour && r) {
            if (std::string(b.name) == "Spine")
                pv.skinnedMeshRenderer = Ref<MeshRenderer>(r);
            else
                pv.bodyRenderers.emplace_back(r);
        }
    };

    std::map<std::string, GameObject*> bones;
    for (const BoneSpec& b : kHumanoid) {
        const std::string name = b.name;
        // An engine has a frame, not a body: only its root bones.
        if (engine && name != "Hips" && name != "Spine") continue;
        Transform& parent = b.parent[0] ? bones.at(b.parent)->transform() : anim.transform();
        GameObject& bone = addBone(b, parent);
        bones[name] = &bone;
        if (!engine) addBoneMesh(bone, b);
    }
    rig.hips = Ref<GameObject>(bones.at("Hips"));
    rig.spine = Ref<GameObject>(bones.at("Spine"));
    if (bones.count("Head")) rig.head = Ref<GameObject>(bones.at("Head"));

    // Hands carry the weapon holders: holder1 right, holder2 left.
    const float hand = -0.16f * h;
    if (!engine) {
        rig.holder1 = Ref<GameObject>(&ModelParts::AddEmpty(bones.at("LowerArm_R")->transform(), "Holder1",
                                                            Vector3(0.f, hand, 0.f), Layers::Ragdoll));
        rig.holder2 = Ref<GameObject>(&ModelParts::AddEmpty(bones.at("LowerArm_L")->transform(), "Holder2",
                                                            Vector3(0.f, hand, 0.f), Layers::Ragdoll));
    }
    rig.back = Ref<GameObject>(&ModelParts::AddEmpty(bones.at("Spine")->transform(), "Back",
                                                     Vector3(0.f, 0.15f * h, -0.15f * g), Layers::Ragdoll));
    pv.holder1 = rig.holder1;
    pv.holder2 = rig.holder2;

    // Engines: the intact model (the props) and a broken one shown when it breaks.
    Transform* propsUnderMount = &mount.transform();
    if (engine) {
        GameObject& intact = ModelParts::AddEmpty(mount.transform(), "IntactModel", Vector3(0.f), Layers::Ragdoll);
        GameObject& broken = ModelParts::AddEmpty(mount.transform(), "BrokenModel", Vector3(0.f), Layers::Ragdoll);
        for (int i = 0; i < 4; ++i) {
            ShapeDef s;
            s.name = "Plank" + std::to_string(i);
            s.position = Vector3(-0.9f + 0.6f * i, 0.15f, 0.4f * (i % 2));
            s.rotation = Vector3(0.f, 25.f * i, 0.f);
            s.size = Vector3(0.25f, 0.2f, 1.6f);
            s.colour = look.cloth;
            ModelParts::AddShape(broken.transform(), s, Layers::Ragdoll);
        }
        broken.SetActive(false);
        rig.intactModel = Ref<GameObject>(&intact);
        rig.brokenModel = Ref<GameObject>(&broken);
        propsUnderMount = &intact.transform();
    }
    for (const PropDef& p : look.props) {
        Transform& parent = p.bone == "Mount" ? *propsUnderMount : bones.count(p.bone) ? bones.at(p.bone)->transform()
                                                                                        : rig.spine->transform();
        MeshRenderer* r = nullptr;
        ModelParts::AddShape(parent, p.shape, Layers::Ragdoll, &r);
        if (p.sideColoured && r) {
            r->SetSharedMaterial(pv.otherOpponentMaterial);
            pv.otherRenderers.emplace_back(r);
        }
    }

    for (const WeaponDef& w : def->weapons) {
        GameObject* holder = w.holder == "holder1" ? rig.holder1.get() : w.holder == "holder2" ? rig.holder2.get() : nullptr;
        Transform& parent = holder ? holder->transform() : rig.back->transform();
        int layer = w.layer == "Shield_Weapon" ? Layers::Shield_Weapon
                    : w.layer == "Ranged_Weapon" ? Layers::Ranged_Weapon
                    : w.layer == "Extra_Weapon"  ? Layers::Extra_Weapon
                                                 : Layers::Melee_Weapon;
        GameObject& obj = ModelParts::AddShape(parent, w.shape, layer);
        if (w.kind == "KatanaView") obj.tag = "Katana";
        rig.weapons.push_back({w, Ref<GameObject>(&obj)});
    }

    bool fwd = false;
    for (const std::string& c : def->components) fwd = fwd || c == "FwdCollisionCheckerView";
    if (fwd)
        rig.fwdCollisionChecker = Ref<GameObject>(&ModelParts::AddEmpty(
            anim.transform(), "FwdCollisionChecker", Vector3(0.f, 0.5f * h + seat, 0.45f * g + 0.3f),
            Layers::Fwd_Collision_Checker));
    rig.spawnParticles =
        Ref<GameObject>(&ModelParts::AddEmpty(root.transform(), "SpawnParticles", Vector3(0.f, 0.1f, 0.f), Layers::Default));
    (void)scene;
}
