/*
 * Builds the visible dressing of units from simple primitives and hangs it on their bones and
 * weapons. The Dress functions and HandProps describe shapes as build functions; Cached runs such
 * a function at three levels of detail through Kit and keeps the result under a text key, and
 * Attach puts the mesh on a new object. The cache is shared by the whole program, so units with
 * equal keys draw the same mesh. Offsets are baked into the meshes, and most sizes are multiples
 * of the unit's scale, head size or weapon length.
 */
#include "game/scene/UnitLook.h"

#include <fmt/format.h>

#include <functional>
#include <map>

#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/scene/ModelParts.h"
#include "game/scene/SideLook.h"
#include "game/style/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace UnitLook {
namespace {

// A mesh assembled from primitives, each given by its centre, Euler angles
// and size (the primitive's extent after scaling, cones standing on their base).
struct Kit {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    int level = 0;  // 1: the version drawn at battle distance, 2: a few pixels across
    // Appends one primitive, already placed and coloured, to the single mesh, so a whole prop
    // needs one renderer.
    void Add(PrimitiveType type, const Vector3& at, const Vector3& euler, const Vector3& size, const Color& c) {
        Vector3 scale = size;
        // These two primitives are two units tall at scale 1, so half the height gives the asked
        // extent: a size of 1.15 becomes a scale of 0.575.
        if (type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder) scale.y *= 0.5f;
        // Scale applies first, then rotation, then the move, so size is measured along the part's
        // own axes before it is turned.
        Matrix4x4 m = glm::translate(Matrix4x4(1.f), at) * glm::mat4_cast(Quat::Euler(euler));
        // The level alone picks the primitive's detail, which lets one build function produce all
        // three versions with identical placing.
        const auto part = level == 0 ? Mesh::LowPoly(type) : level == 1 ? Mesh::Coarse(type) : Mesh::Tiny(type);
        mesh->Append(*part, glm::scale(m, scale), c);
    }
    // Call once the parts are in. The kit and the caller share the same mesh, so adding more
    // afterwards would change what was handed out.
    std::shared_ptr<Mesh> Done() {
        mesh->MarkChanged();
        return mesh;
    }
};

// One mesh per look, shared by every unit that wears it (drawn instanced),
// with a coarser twin for battle distance and the shadow map, and a coarser
// one still for where it is a few pixels across (and that twin's shadow).
std::shared_ptr<Mesh> Cached(const std::string& key, const std::function<void(Kit&)>& build) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // A missing key creates an empty entry, filled below through this reference. A key already
    // present returns its stored mesh without running build, so the first caller's captured values
    // are the ones that last.
    auto& m = cache[key];
    if (!m) {
        // Build runs three times, once per level, so it must add the same parts each time and keep
        // no state between runs.
        Kit k, far, tiny;
        far.level = 1;
        tiny.level = 2;
        build(k);
        build(far);
        build(tiny);
        m = k.Done();
        // The versions form a chain: the full mesh points to the coarser one for distance and
        // shadow, and that one points to the coarsest for both.
        m->distant = m->shadowProxy = far.Done();
        m->distant->distant = m->distant->shadowProxy = tiny.Done();
    }
    return m;
}

GameObject& Attach(Transform& parent, const std::string& name, std::shared_ptr<Mesh> mesh, int layer,
                   const std::shared_ptr<Material>& material = nullptr) {
    // The object sits at the parent's origin, since the mesh already contains its offsets.
    GameObject& o = ModelParts::AddEmpty(parent, name, Vector3(0.f), layer);
    o.AddComponent<MeshFilter>(std::move(mesh));
    // White is the default, and also the fallback for a null material, because the parts carry
    // their own colours.
    o.AddComponent<MeshRenderer>(material ? material : ModelParts::MaterialFor(Color(1, 1, 1, 1)));
    return o;
}

// Numbers are rounded to three decimals and unused ones are zero: a bow of length 1.5 gives
// "bow:1.500:0.000:0.000". Sizes that differ only beyond that share a mesh. All callers use one
// cache, so the leading word must be unique to the shape.
std::string Key(const char* what, float a, float b = 0.f, float c = 0.f) {
    return fmt::format("{}:{:.3f}:{:.3f}:{:.3f}", what, a, b, c);
}

// Types not listed share the default colour.
Color HairOf(UnitType t) {
    switch (t) {
        case UnitType::Berserker: return Palette::Hex(0xc8582a);
        case UnitType::Giant: return Palette::Hex(0x4a3a2a);
        case UnitType::Balloon_Shooter: return Palette::Hex(0xe8c050);
        case UnitType::Bomb_Carrier: return Palette::Hex(0x2a2a2a);
        default: return Palette::Hex(0x6a4424);
    }
}

// Which end of a weapon's long axis is in the hand: the one toward the holder.
float GripSign(const WeaponDef& w, int axis) {
    // The vector from the weapon's centre back to the holder's origin, turned into the weapon's
    // own axes. An unrotated weapon at z = 0.5 gives -0.5 on axis 2, so the grip is at the
    // negative end and the result is -1. A weapon centred on the holder also gives -1.
    const Vector3 toHolder = glm::inverse(Quat::Euler(w.shape.rotation)) * (-w.shape.position);
    return toHolder[axis] > 0.f ? 1.f : -1.f;
}

}  // namespace

// The face and horns are sized from headSize, the shield and banner from scale. The cues hang on
// the head and spine bones so that they move with the body.
void DressHumanoid(GameObject& root, PlayerView& pv, Transform& head, Transform& spine, const LookDef& look,
                   float headSize, float scale) {
    const float h = headSize;
    const int layer = Layers::Ragdoll;
    // One prop on the head bone is enough to count as a hat, and then the hair is left out so it
    // does not poke through.
    bool hatted = false;
    for (const PropDef& p : look.props) hatted = hatted || p.bone == "Head";
    const UnitType type = pv.unitType;
    // Head size, the hat flag and the type are in the key because they change the shape or the
    // hair colour. Capturing by reference works since Cached runs the function before it returns.
    GameObject& face = Attach(head, "Face", Cached(Key("face", h, hatted ? 1.f : 0.f, static_cast<float>(type)), [&](Kit& k) {
        const Color eye = Palette::Hex(0x22201e), white = Palette::Hex(0xffffff);
        for (float sx : {-1.f, 1.f}) {
            k.Add(PrimitiveType::Sphere, {sx * 0.2f * h, 0.62f * h, 0.43f * h}, {}, {0.2f * h, 0.24f * h, 0.1f * h}, white);
            // The white reaches 0.48h forward and the pupil 0.51h, so the pupil shows in front
            // instead of being buried.
            k.Add(PrimitiveType::Sphere, {sx * 0.2f * h, 0.6f * h, 0.48f * h}, {}, {0.12f * h, 0.16f * h, 0.06f * h}, eye);
            // Brows lean in: a determined look.
            k.Add(PrimitiveType::Box, {sx * 0.2f * h, 0.8f * h, 0.45f * h}, {0, 0, sx * -14.f}, {0.22f * h, 0.05f * h, 0.05f * h}, eye);
        }
        k.Add(PrimitiveType::Sphere, {0.f, 0.46f * h, 0.5f * h}, {}, {0.13f * h, 0.12f * h, 0.12f * h}, look.skin);
        if (!hatted) {
            // Slightly wider than the head size, and set back so that its front ends near 0.46h,
            // behind the front of the eye whites at 0.48h.
            k.Add(PrimitiveType::Sphere, {0.f, 0.74f * h, -0.06f * h}, {-12, 0, 0}, {1.06f * h, 0.78f * h, 1.04f * h}, HairOf(type));
        }
    }), layer);
    face.GetComponent<MeshRenderer>()->castShadows = false;  // inside the head's own shadow

    // The side cues, sized from the body.
    const float s = scale;
    // This empty object on the root only carries the SideLook; the cue meshes themselves are on
    // the bones.
    GameObject& cues = ModelParts::AddEmpty(root.transform(), "SideCues", Vector3(0.f), layer);
    GameObject& selfCue = Attach(spine, "SelfCue", Cached(Key("selfcue", s), [&](Kit& k) {
        // A round shield slung on the back, and a banner on a pole above it.
        const float r = 0.24f * s;
        const Vector3 back(0.f, 0.28f * s, -0.17f * s);
        // Turning the cylinder by 90 degrees about x lays its flat face toward the back, making a
        // disc.
        k.Add(PrimitiveType::Cylinder, back, {90, 0, 0}, {2.f * r, 0.05f * s, 2.f * r}, Palette::kSelf);
        // The rim is wider than the board but thinner and set closer to the body. Its rear face is
        // at 0.1755s and the board's at 0.195s, so it shows only as a ring around the board.
        k.Add(PrimitiveType::Cylinder, back + Vector3(0, 0, 0.012f * s), {90, 0, 0}, {2.f * r + 0.05f * s, 0.035f * s, 2.f * r + 0.05f * s}, Palette::kIron);
        k.Add(PrimitiveType::Sphere, back + Vector3(0, 0, -0.035f * s), {}, {0.1f * s, 0.1f * s, 0.06f * s}, Palette::kGold);
        // The banner flies beside the head, clear of the shield, and reads as a shape from any side.
        const Vector3 pole(0.2f * s, 0.62f * s, -0.2f * s);
        k.Add(PrimitiveType::Cylinder, pole, {}, {0.04f * s, 1.15f * s, 0.04f * s}, Palette::kWoodDark);
        // The flag's inner edge is 0.01s from the pole's centre, inside the pole's 0.02s radius,
        // so no gap shows between them.
        k.Add(PrimitiveType::Box, pole + Vector3(0.19f * s, 0.38f * s, 0.f), {}, {0.36f * s, 0.3f * s, 0.025f * s}, Palette::kSelfLight);
        // Slightly thicker than the flag, 0.03s against 0.025s, so the emblem shows on both faces.
        k.Add(PrimitiveType::Box, pole + Vector3(0.19f * s, 0.38f * s, 0.f), {}, {0.1f * s, 0.1f * s, 0.03f * s}, Palette::kGold);
        k.Add(PrimitiveType::Sphere, pole + Vector3(0.f, 0.59f * s, 0.f), {}, Vector3(0.08f * s), Palette::kGold);
    }), layer);
    GameObject& opponentCue = Attach(head, "OpponentCue", Cached(Key("horns", h), [&](Kit& k) {
        // Two horns curving out and up, and a short crest between them.
        const Color horn = Palette::Hex(0xf4ead0), tip = Palette::Hex(0x9a8a70);
        for (float sx : {-1.f, 1.f}) {
            // The tilt sends the cone outward: with a length of 0.55h it ends near x = 0.89h, y =
            // 1.04h. The second cone starts at 0.84h, 1.02h, just inside that end, so the two read
            // as one bent horn.
            k.Add(PrimitiveType::Cone, {sx * 0.4f * h, 0.78f * h, 0.f}, {0, 0, sx * -62.f}, {0.32f * h, 0.55f * h, 0.32f * h}, horn);
            k.Add(PrimitiveType::Cone, {sx * 0.84f * h, 1.02f * h, 0.f}, {0, 0, sx * -15.f}, {0.2f * h, 0.5f * h, 0.2f * h}, tip);
        }
        k.Add(PrimitiveType::Box, {0.f, 1.1f * h, -0.05f * h}, {}, {0.07f * h, 0.2f * h, 0.7f * h}, Palette::kOpponentDark);
    }), layer);
    // Both cues always exist; SideLook is handed the two of them with the view that tells it about
    // the unit.
    auto& side = cues.AddComponent<SideLook>();
    side.view = Ref<PlayerView>(&pv);
    side.selfCue = Ref<GameObject>(&selfCue);
    side.opponentCue = Ref<GameObject>(&opponentCue);

}

// The engine counterpart of DressHumanoid's cues. Both hang from the frame and use the same object
// names and the same SideLook wiring.
void DressEngine(GameObject& root, PlayerView& pv, Transform& frame, float scale) {
    const float s = scale;
    const int layer = Layers::Ragdoll;
    GameObject& cues = ModelParts::AddEmpty(root.transform(), "SideCues", Vector3(0.f), layer);
    GameObject& selfCue = Attach(frame, "SelfCue", Cached(Key("enginebanner", s), [&](Kit& k) {
        // The pole spans 0.1s to 2.1s in height. The flag starts at the pole's z of -0.8s and runs
        // back to -1.4s.
        k.Add(PrimitiveType::Cylinder, {0.7f * s, 1.1f * s, -0.8f * s}, {}, {0.06f * s, 2.f * s, 0.06f * s}, Palette::kWoodDark);
        k.Add(PrimitiveType::Box, {0.7f * s, 1.75f * s, -1.1f * s}, {}, {0.03f * s, 0.5f * s, 0.6f * s}, Palette::kSelfLight);
        k.Add(PrimitiveType::Cylinder, {-0.7f * s, 0.45f * s, -1.05f * s}, {90, 0, 0}, {0.6f * s, 0.05f * s, 0.6f * s}, Palette::kSelf);
    }), layer);
    GameObject& opponentCue = Attach(frame, "OpponentCue", Cached(Key("enginehorns", s), [&](Kit& k) {
        // Tilting by 70 degrees about x points the horns forward, and the mirrored z angle spreads
        // them apart.
        for (float sx : {-1.f, 1.f})
            k.Add(PrimitiveType::Cone, {sx * 0.55f * s, 0.3f * s, 1.1f * s}, {70, 0, sx * -20.f}, {0.2f * s, 0.7f * s, 0.2f * s},
                  Palette::Hex(0xf4ead0));
    }), layer);
    auto& side = cues.AddComponent<SideLook>();
    side.view = Ref<PlayerView>(&pv);
    side.selfCue = Ref<GameObject>(&selfCue);
    side.opponentCue = Ref<GameObject>(&opponentCue);
}

// Picks a look by the weapon's kind, then hides the plain mesh and attaches the new one. The long
// axis is y for clubs, bows and staffs, and z for swords, katanas and axes. A kind with no look
// here keeps its plain mesh.
void DressWeapon(GameObject& weapon, const WeaponDef& w, PlayerView& pv) {
    const Vector3 sz = w.shape.size;
    const std::string& kind = w.kind;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> sidePart;  // takes the side's material
    // Clubs and swords share a kind and differ by shape. This test has to come first, as the next
    // branch takes whatever WeaponView is left.
    if (kind == "WeaponView" && w.shape.shape == "cylinder") {
        // A club: a grip that swells to a knobbly head.
        const float g = GripSign(w, 1), len = sz.y, r = sz.x * 0.5f;
        mesh = Cached(Key("club", len, r, g), [&](Kit& k) {
            // With g pointing to the hand, the grip spans 0.1 to 0.5 of the length on that side.
            // The head runs from 0.23 on the hand side to 0.47 beyond the centre, so the two
            // overlap and leave no gap.
            k.Add(PrimitiveType::Cylinder, {0, g * 0.3f * len, 0}, {}, {0.45f * r * 2.f, 0.4f * len, 0.45f * r * 2.f}, Palette::kWoodDark);
            k.Add(PrimitiveType::Capsule, {0, -g * 0.12f * len, 0}, {}, {1.6f * r, 0.7f * len, 1.6f * r}, Palette::kWood);
            for (int i = 0; i < 4; ++i) {
                // 1.57 radians is about a quarter turn, so four knobs go once around while each
                // sits 0.05 of the length further out. They reach 0.975r from the axis against the
                // head's 0.8r, so they stick out.
                const float a = static_cast<float>(i) * 1.57f;
                k.Add(PrimitiveType::Sphere, {0.7f * r * std::cos(a), -g * (0.25f + 0.05f * static_cast<float>(i)) * len, 0.7f * r * std::sin(a)}, {},
                      Vector3(0.55f * r), Palette::kWoodDark);
            }
        });
    } else if (kind == "WeaponView") {
        // A sword: blade, guard, grip, pommel.
        const float g = GripSign(w, 2), len = sz.z;
        // Only the length varies; widths and thicknesses are fixed, so length and grip side are
        // enough for the key.
        mesh = Cached(Key("sword", len, g), [&](Kit& k) {
            // Along the length, toward the hand counted positive, the blade ends at 0.25, the
            // guard sits at 0.26, the grip runs from 0.285 to 0.455 and the pommel is at 0.48.
            k.Add(PrimitiveType::Box, {0, 0, -g * 0.12f * len}, {}, {0.09f, 0.025f, 0.74f * len}, Palette::kIron);
            k.Add(PrimitiveType::Box, {0, 0, g * 0.26f * len}, {}, {0.3f, 0.06f, 0.06f}, Palette::kGold);
            k.Add(PrimitiveType::Box, {0, 0, g * 0.37f * len}, {}, {0.05f, 0.05f, 0.17f * len}, Palette::kWoodDark);
            k.Add(PrimitiveType::Sphere, {0, 0, g * 0.48f * len}, {}, Vector3(0.08f), Palette::kGold);
        });
    } else if (kind == "KatanaView") {
        const float g = GripSign(w, 2), len = sz.z;
        mesh = Cached(Key("katana", len, g), [&](Kit& k) {
            // The curve is made of two straight pieces, tilted 3 and then 7 degrees and
            // overlapping by 0.01 of the length. Multiplying the tilt by g makes the blade bend
            // toward +y whichever end is held.
            k.Add(PrimitiveType::Box, {0, 0.01f, -g * 0.05f * len}, {g * 3.f, 0, 0}, {0.025f, 0.06f, 0.38f * len}, Palette::Hex(0xe8eef4));
            k.Add(PrimitiveType::Box, {0, 0.035f, -g * 0.4f * len}, {g * 7.f, 0, 0}, {0.025f, 0.05f, 0.34f * len}, Palette::Hex(0xe8eef4));
            k.Add(PrimitiveType::Cylinder, {0, 0, g * 0.17f * len}, {90, 0, 0}, {0.13f, 0.02f, 0.13f}, Palette::kGold);
            k.Add(PrimitiveType::Box, {0, 0, g * 0.34f * len}, {}, {0.045f, 0.05f, 0.3f * len}, Palette::Hex(0x2a1e3a));
        });
    } else if (kind == "AxeView") {
        const float g = GripSign(w, 2), len = sz.z;
        mesh = Cached(Key("axe", len, g), [&](Kit& k) {
            k.Add(PrimitiveType::Box, {0, 0, 0}, {}, {0.06f, 0.06f, len}, Palette::kWood);
            // The head is set near the end away from the hand. The plate starts at the haft's
            // side, x = 0.03, and runs into the edge piece, whose greater length gives the flared
            // cut.
            k.Add(PrimitiveType::Box, {0.14f, 0, -g * 0.36f * len}, {}, {0.22f, 0.04f, 0.3f * len}, Palette::kIron);
            k.Add(PrimitiveType::Box, {0.26f, 0, -g * 0.36f * len}, {}, {0.05f, 0.045f, 0.42f * len}, Palette::Hex(0xe0e6ec));
            k.Add(PrimitiveType::Box, {-0.07f, 0, -g * 0.36f * len}, {}, {0.08f, 0.05f, 0.1f}, Palette::kIron);
        });
    } else if (kind == "ShieldView") {
        // A board in the side's colour with an iron rim and a boss.
        mesh = Cached(Key("shieldrim", sz.x, sz.y, sz.z), [&](Kit& k) {
            // At 1.3 times the board's depth the rim stands out on both faces: a board 0.1 deep
            // gets a rim 0.13 deep.
            for (float sx : {-1.f, 1.f}) k.Add(PrimitiveType::Box, {sx * 0.5f * sz.x, 0, 0}, {}, {0.06f, sz.y, sz.z * 1.3f}, Palette::kIron);
            // The extra 0.06 carries these bars to the outer sides of the upright ones, closing
            // the corners.
            for (float sy : {-1.f, 1.f}) k.Add(PrimitiveType::Box, {0, sy * 0.5f * sz.y, 0}, {}, {sz.x + 0.06f, 0.06f, sz.z * 1.3f}, Palette::kIron);
            k.Add(PrimitiveType::Sphere, {0, 0, 0.5f * sz.z + 0.03f}, {}, {0.2f, 0.2f, 0.12f}, Palette::kGold);
            k.Add(PrimitiveType::Box, {0, 0, 0.5f * sz.z + 0.005f}, {}, {0.08f, sz.y * 0.9f, 0.01f}, Palette::kGold);
        });
        // Kept apart from the rim so that the side's material colours the board alone. White parts
        // leave that material's colour unchanged.
        sidePart = Cached(Key("shieldboard", sz.x, sz.y, sz.z), [&](Kit& k) {
            k.Add(PrimitiveType::Box, {}, {}, sz, Color(1, 1, 1, 1));
        });
    } else if (kind == "Bow") {
        // Limbs bent forward and a taut string.
        const float len = sz.y;
        mesh = Cached(Key("bow", len), [&](Kit& k) {
            const int n = 7;
            Vector3 prev;
            for (int i = 0; i <= n; ++i) {
                // Eight points make seven straight pieces. t runs from -1 to 1, and the forward
                // bend is 0.18 at t = 0 and zero at both tips.
                const float t = static_cast<float>(i) / n * 2.f - 1.f;
                const Vector3 p(0.f, t * 0.5f * len, 0.18f * (1.f - t * t));
                // The first point only fills prev; from then on each point closes a piece with the
                // one before it.
                if (i > 0) {
                    const Vector3 d = p - prev, mid = (p + prev) * 0.5f;
                    // The angle that turns the box's y axis along the piece. With a length of 1.4
                    // the first piece rises 0.2 and goes forward 0.088, giving about 24 degrees.
                    const float tilt = std::atan2(d.z, d.y) * Mathf::Rad2Deg;
                    // The extra 0.01 of length makes neighbouring pieces overlap, so the bend
                    // shows no cracks.
                    k.Add(PrimitiveType::Box, mid, {tilt, 0, 0}, {0.05f, glm::length(d) + 0.01f, 0.06f}, Palette::kWood);
                }
                prev = p;
            }
            k.Add(PrimitiveType::Box, {0, 0, 0.16f}, {}, {0.07f, 0.16f, 0.08f}, Palette::kWoodDark);
            // Both tips lie at z = 0, so one straight box there joins them as the string.
            k.Add(PrimitiveType::Box, {0, 0, 0.f}, {}, {0.012f, len, 0.012f}, Palette::Hex(0xf4f0e0));
        });
    } else if (kind == "MagicStick") {
        const float len = sz.y;
        mesh = Cached(Key("staff", len), [&](Kit& k) {
            k.Add(PrimitiveType::Cylinder, {}, {}, {0.07f, len, 0.07f}, Palette::kWood);
            for (int i = 0; i < 3; ++i) {
                // 2.09 radians is about a third of a turn. Each prong's tilt follows the same
                // angle, so all three lean outward around the orb.
                const float a = static_cast<float>(i) * 2.09f;
                k.Add(PrimitiveType::Cone, {0.06f * std::cos(a), 0.48f * len, 0.06f * std::sin(a)}, {std::sin(a) * 20.f, 0, -std::cos(a) * 20.f},
                      {0.05f, 0.16f, 0.05f}, Palette::kGold);
            }
        });
        // The orb glows (unlit) so the caster reads even at night.
        Kit orb;
        // Built directly at full detail, not through Cached, so each staff has its own orb mesh.
        // It needs a separate object because its material differs from the staff's.
        orb.Add(PrimitiveType::Sphere, {0, 0.56f * len, 0}, {}, Vector3(0.17f), Palette::Hex(0x70e8ff));
        Attach(weapon.transform(), "Orb", orb.Done(), weapon.layer(), Material::Create(Color(1, 1, 1, 1), false));
    } else if (kind == "BoxingView") {
        const float d = sz.x;
        mesh = Cached(Key("fist", d), [&](Kit& k) {
            k.Add(PrimitiveType::Sphere, {}, {}, Vector3(d), Palette::Hex(0xc84030));
            k.Add(PrimitiveType::Cylinder, {0, 0.42f * d, 0}, {}, {0.7f * d, 0.25f * d, 0.7f * d}, Palette::Hex(0xf4f0e0));
        });
    } else if (kind == "Bomb") {
        const float d = sz.x;
        mesh = Cached(Key("bomb", d), [&](Kit& k) {
            k.Add(PrimitiveType::Sphere, {}, {}, Vector3(d), Palette::Hex(0x2a2a32));
            k.Add(PrimitiveType::Sphere, {-0.18f * d, 0.2f * d, 0.3f * d}, {}, Vector3(0.18f * d), Palette::Hex(0x8a8a9a));
            k.Add(PrimitiveType::Cylinder, {0, 0.5f * d, 0}, {}, {0.3f * d, 0.16f * d, 0.3f * d}, Palette::Hex(0x6a6a72));
            // The leaning fuse ends near x = 0.08d, y = 0.8d, which is where the spark below is
            // placed.
            k.Add(PrimitiveType::Cylinder, {0.04f * d, 0.68f * d, 0}, {0, 0, -20}, {0.04f, 0.25f * d, 0.04f}, Palette::Hex(0xd8c8a0));
        });
        // The lit end of the fuse.
        Kit spark;
        spark.Add(PrimitiveType::Sphere, {0.09f * d, 0.82f * d, 0}, {}, Vector3(0.12f), Palette::kFlame);
        spark.Add(PrimitiveType::Cone, {0.09f * d, 0.84f * d, 0}, {}, {0.07f, 0.2f, 0.07f}, Palette::Hex(0xfff0a0));
        Attach(weapon.transform(), "FuseSpark", spark.Done(), weapon.layer(), Material::Create(Color(1, 1, 1, 1), false));
    } else if (kind == "Tusks") {
        mesh = Cached(Key("tusks", sz.x, sz.y, sz.z), [&](Kit& k) {
            for (float sx : {-1.f, 1.f}) {
                // The lower cones lean forward and outward; the smaller ones at their front turn
                // up again. Their spread follows the weapon's width.
                k.Add(PrimitiveType::Cone, {sx * 0.3f * sz.x, -0.2f * sz.y, 0.f}, {60, 0, sx * 25.f}, {0.12f, 0.45f, 0.12f}, Palette::Hex(0xf8f2e0));
                k.Add(PrimitiveType::Cone, {sx * 0.42f * sz.x, 0.12f * sz.y, 0.3f * sz.z}, {-10, 0, sx * 35.f}, {0.08f, 0.22f, 0.08f}, Palette::Hex(0xf8f2e0));
            }
            // Eyes and ears of the boar's head, which the tusks ride on.
            for (float sx : {-1.f, 1.f}) {
                k.Add(PrimitiveType::Sphere, {sx * 0.2f, 0.3f * sz.y, -0.2f * sz.z}, {}, Vector3(0.09f), Palette::Hex(0x1a1410));
                k.Add(PrimitiveType::Cone, {sx * 0.26f, 0.55f * sz.y, -0.55f * sz.z}, {-20, 0, sx * -30.f}, {0.16f, 0.24f, 0.08f}, Palette::Hex(0x5a3a22));
            }
        });
    }
    // Leaving here comes before any hiding, so an undressed weapon stays visible. Below, only
    // renderers on objects named "Mesh" are switched off, which spares the orb or spark attached
    // above.
    if (!mesh && !sidePart) return;
    // The authored box stays as the weapon's shape; the detailed look replaces its mesh.
    for (MeshRenderer* r : weapon.GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject().name == "Mesh") r->SetEnabled(false);
    if (mesh) Attach(weapon.transform(), "Look", mesh, weapon.layer());
    if (sidePart) {
        GameObject& board = Attach(weapon.transform(), "SideBoard", sidePart, weapon.layer(), pv.otherOpponentMaterial);
        // Registered with the view's other renderers, so the board can be handled together with
        // them when the side's look is applied.
        pv.otherRenderers.emplace_back(board.GetComponent<MeshRenderer>());
    }
}

// Either bone may be null; a prop is then skipped on its own, so a potion seller without a right
// hand still gets the belt flasks.
void HandProps(UnitType type, Transform* rightHand, Transform* spine, float scale) {
    const float s = scale;
    const int layer = Layers::Ragdoll;
    if (rightHand && type == UnitType::Stoner) {
        Attach(*rightHand, "HeldStone", Cached(Key("stone", s), [&](Kit& k) {
            k.Add(PrimitiveType::Rock, {0, -0.05f * s, 0.1f * s}, {}, Vector3(0.32f * s), Palette::Hex(0x9a968c));
        }), layer);
    }
    if (rightHand && type == UnitType::Spearman) {
        Attach(*rightHand, "HeldSpear", Cached(Key("spear", s), [&](Kit& k) {
            // Held near its middle, point forward and a little up.
            k.Add(PrimitiveType::Cylinder, {0, 0.f, 0.25f * s}, {80, 0, 0}, {0.05f * s, 1.9f * s, 0.05f * s}, Palette::kWood);
            // The shaft's front end works out at about y = 0.165s, z = 1.19s, so the point starts
            // there with the same tilt and continues its line.
            k.Add(PrimitiveType::Cone, {0, 0.16f * s, 1.18f * s}, {80, 0, 0}, {0.1f * s, 0.3f * s, 0.06f * s}, Palette::kIron);
        }), layer);
    }
    if (type == UnitType::Potionseller) {
        // Draws one flask at any place and size: a round body, a neck sunk into it and a stopper
        // overlapping the neck. The hand and belt versions share it.
        auto flask = [](Kit& k, const Vector3& at, float f, const Color& glass) {
            k.Add(PrimitiveType::Sphere, at, {}, Vector3(0.2f * f), glass);
            k.Add(PrimitiveType::Cylinder, at + Vector3(0, 0.13f * f, 0), {}, {0.07f * f, 0.1f * f, 0.07f * f}, glass);
            k.Add(PrimitiveType::Cylinder, at + Vector3(0, 0.2f * f, 0), {}, {0.08f * f, 0.05f * f, 0.08f * f}, Palette::kWood);
        };
        if (rightHand)
            Attach(*rightHand, "HeldFlask", Cached(Key("flask", s), [&](Kit& k) { flask(k, {0, -0.02f * s, 0.08f * s}, s, Palette::Hex(0x78e050)); }), layer);
        if (spine)
            Attach(*spine, "BeltFlasks", Cached(Key("beltflasks", s), [&](Kit& k) {
                // Two smaller flasks, at 0.8 of the held one's size, mirrored across the body in
                // different colours.
                flask(k, {0.2f * s, 0.02f * s, 0.14f * s}, 0.8f * s, Palette::Hex(0xc060e0));
                flask(k, {-0.2f * s, 0.02f * s, 0.14f * s}, 0.8f * s, Palette::Hex(0x50b8f0));
            }), layer);
    }
}

}  // namespace UnitLook
