/*
 * Checks parsed JSON content documents and turns them into definition structs. Each Validate
 * function lists the keys it accepts, reads fields through the ContentValidator with their allowed
 * ranges, and returns its struct in a std::any. Problems are reported to the validator and reading
 * goes on, so one pass can report several, and a struct comes back even when errors were found;
 * the validator, not the return value, tells whether the document is acceptable. ReadShape,
 * ReadWall, ReadUnitType and Each are the shared readers, and the name lists double as the allowed
 * values for Enum.
 */
#include "game/scene/ContentSchema.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/scene/ContentDefs.h"
#include "game/units/BoarRig.h"
#include "game/units/CatapultRig.h"
#include "game/units/HumanoidClips.h"
#include "platform/core/Log.h"
#include "platform/anim/HumanoidSkeleton.h"

using nlohmann::json;
using J = ContentValidator;

namespace {
const std::vector<std::string> kShapes = {"box", "sphere", "capsule", "cylinder", "cone"};
// Accepted for environment scenery only; wall pieces, weapons, props and castle parts are checked
// against the shorter kShapes.
const std::vector<std::string> kSceneryShapes = {"box", "sphere", "capsule", "cylinder", "cone",
                                                 "tree", "rock", "flag"};
const std::vector<std::string> kGroundThemes = {"meadow", "desert", "snow", "night"};
const std::vector<std::string> kHolders = {"holder1", "holder2", "back"};
const std::vector<std::string> kWeaponLayers = {"Melee_Weapon", "Shield_Weapon", "Ranged_Weapon", "Extra_Weapon"};
const std::vector<std::string> kAttackTypes = {"ShortRange", "LongRange"};
const std::vector<std::string> kPools = {"arrowPool", "balloonArrowPool", "spearPool", "stonePool", "poisonPool"};

// Marker coordinates a level may use, relative to the level root.
constexpr double kLevelHalfWidth = 40.0;
// Z has its own lower bound, which is tighter than the one the X axis allows.
constexpr double kLevelMinZ = -25.0, kLevelMaxZ = 40.0;

std::vector<std::string> UnitTypeList(bool withNone) {
    std::vector<std::string> out;
    // Entry 0 of kUnitTypeNames is "None" and the real types run from 1 to kUnitTypeCount
    // inclusive, so the loop ends with <= and the table needs kUnitTypeCount + 1 entries.
    for (int i = withNone ? 0 : 1; i <= kUnitTypeCount; ++i) out.emplace_back(kUnitTypeNames[static_cast<size_t>(i)]);
    return out;
}
std::vector<std::string> WallTypeList() {
    std::vector<std::string> out;
    // Starts at 1, so the name at index 0 of kWallTypeNames is never accepted in a document.
    for (int i = 1; i <= kWallTypeCount; ++i) out.emplace_back(kWallTypeNames[static_cast<size_t>(i)]);
    return out;
}

// Reads the fields that shapes have in common. False means only that o is not an object; a bad
// field is reported to v and the result is still true, so callers go on to keep the shape. Keys in
// extraKeys are merely allowed here, and the caller has to read them itself.
bool ReadShape(const json& o, const std::string& path, J& v, ShapeDef& s, const std::vector<std::string>& shapes,
               std::initializer_list<std::string_view> extraKeys = {}) {
    if (!o.is_object()) {
        v.Error(path, "expected an object, found " + JsonTypeName(o));
        return false;
    }
    std::vector<std::string_view> known = {"name", "shape", "position", "rotation", "size", "colour"};
    known.insert(known.end(), extraKeys.begin(), extraKeys.end());
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        // Compares the key with the whole list, so a misspelt field such as "color" is reported
        // instead of being silently ignored.
        for (auto k : known) ok = ok || k == it.key();
        if (!ok) v.Error(J::Join(path, it.key()), "unknown field");
    }
    v.String(o, path, "name", s.name, false);
    v.Enum(o, path, "shape", shapes, s.shape, "shape", false);
    v.Vec3(o, path, "position", s.position, false, -200, 200);
    v.Vec3(o, path, "rotation", s.rotation, false, -360, 360);
    // Size is the one required field. Its lower limit of 0.01 keeps zero and negative extents out.
    v.Vec3(o, path, "size", s.size, true, 0.01, 200);
    v.Colour(o, path, "colour", s.colour, false);
    return true;
}

template <class F>
void Each(const json* arr, const std::string& path, F&& f) {
    // A null array stands for a list that v.Array did not hand over, so there is nothing to visit.
    // Otherwise f gets each element with its index joined to path, which lets an error point at
    // the exact entry.
    if (!arr) return;
    for (std::size_t i = 0; i < arr->size(); ++i) f((*arr)[i], J::Join(path, i));
}

// "None" is always in the accepted list, so that where it is not allowed it gets its own message
// instead of being called an unknown type. When Enum returns false, out is left untouched and
// keeps the caller's default.
bool ReadUnitType(const json& o, const std::string& path, const char* key, J& v, UnitType& out, bool allowNone,
                  bool required = true) {
    std::string name;
    if (!v.Enum(o, path, key, UnitTypeList(true), name, "unit type", required)) return false;
    ParseUnitType(name, out);
    if (!allowNone && out == UnitType::None) {
        v.Error(J::Join(path, key), "needs a unit type other than \"None\"");
        return false;
    }
    return true;
}

// A name relative to the content folder that stays inside it.
bool IsContentFileName(const std::string& name) {
    // The extension takes 5 characters, so the minimum of 6 demands at least one more: "a.json"
    // passes and ".json" does not. A leading slash would make the path absolute.
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".json") != 0 || name.front() == '/') return false;
    // Walks the parts between slashes. For "units/boar.json" (15 characters) the first part ends
    // at 5, the second starts at 6 and ends at 15, and start becomes 16, which ends the loop.
    // "units/../a.json" is refused at its second part, and "units//a.json" at the empty one.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // A JSON string may hold an escaped zero character, at which a C-style file call would cut the
    // name short.
    return name.find('\0') == std::string::npos;
}
// A wall's own fields at path; a castle's wall has no troop, so no marker or platform of its own.
void ReadWall(const json& doc, const std::string& path, J& v, WallDef& w, bool inCastle) {
    // Shared by ValidateWall and ValidateCastle. With inCastle set, wallType, troopMarker and
    // platform stop being required. Unknown keys are not looked for here; each caller does that
    // with its own key list before calling.
    std::string type;
    std::vector<std::string> types = WallTypeList();
    if (v.Enum(doc, path, "wallType", types, type, "wall type", !inCastle)) ParseWallType(type, w.wallType);
    v.Number(doc, path, "width", w.width, true, 1, 40);
    v.Number(doc, path, "height", w.height, true, 0.5, 20);
    v.Number(doc, path, "depth", w.depth, true, 0.5, 20);
    v.Number(doc, path, "hp", w.hp, false, 1, 10000);
    v.Bool(doc, path, "explosion", w.explosion, false);
    // Index 1 in the error path is the Y value. The height is tested only after the vector itself
    // was read without error, and only for walls that carry a troop.
    if (v.Vec3(doc, path, "troopMarker", w.troopMarker, !inCastle, -50, 50) && !inCastle && w.troopMarker.y < 0.5f)
        v.Error(path + "/troopMarker/1", "the troop stands on top of the wall (height at least 0.5)");
    // Only points that pass are kept, so targetPoints can end up shorter than the JSON array; v
    // then holds an error for each one dropped.
    Each(v.Array(doc, path, "targetPoints", true, 1, 8), path + "/targetPoints", [&](const json& t, const std::string& p) {
        Vector3 pt;
        if (v.Vec3Value(t, p, pt, -50, 50)) w.targetPoints.push_back(pt);
    });
    // Reads both piece lists, with the debris flag telling them apart. "debris" is passed to
    // ReadShape as a known key in both cases, so that an unbroken piece carrying it gets the
    // specific message below and not "unknown field".
    auto pieces = [&](const char* key, std::vector<PieceDef>& out, bool debris) {
        Each(v.Array(doc, path, key, true, 1, 16), path + "/" + key, [&](const json& pc, const std::string& p) {
            PieceDef d;
            if (!ReadShape(pc, p, v, d.shape, kShapes, {"debris"})) return;
            if (debris) {
                // Debris shapes are read without extra keys, so debris cannot be nested inside
                // debris.
                Each(v.Array(pc, p, "debris", false, 0, 24), p + "/debris", [&](const json& db, const std::string& dp) {
                    ShapeDef s;
                    if (ReadShape(db, dp, v, s, kShapes)) d.debris.push_back(s);
                });
            } else if (pc.is_object() && pc.contains("debris")) {
                v.Error(p + "/debris", "only broken pieces carry debris");
            }
            out.push_back(std::move(d));
        });
    };
    pieces("pieces", w.pieces, false);
    pieces("brokenPieces", w.brokenPieces, true);
    if (const json* pl = v.Object(doc, path, "platform", !inCastle)) ReadShape(*pl, path + "/platform", v, w.platform, kShapes);
}

}  // namespace

namespace ContentSchema {

const std::vector<std::string>& AttackerKinds() {
    // The list is built on the first call and the same reference is returned from then on. The
    // leading :: picks the global attacker table; without it the name would mean this function.
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (const AttackerKind& a : ::AttackerKinds()) out.emplace_back(a.name);
        return out;
    }();
    return k;
}
const std::vector<std::string>& WeaponKinds() {
    static const std::vector<std::string> k = {"WeaponView", "AxeView",    "KatanaView", "ShieldView", "BoxingView",
                                               "Bow",        "MagicStick", "Spear",      "Bomb",       "Tusks"};
    return k;
}
const std::vector<std::string>& ComponentKinds() {
    static const std::vector<std::string> k = {
        "PlayerShieldView", "PlayerSamuraiView", "PlayerStonerView",  "PlayerPoisonView", "PlayerMagicStickView",
        "ArrowView",        "AirTarget",         "FwdCollisionCheckerView"};
    return k;
}
const std::vector<std::string>& ProjectileKinds() {
    static const std::vector<std::string> k = {"arrow", "balloonArrow", "spear", "stone", "poison"};
    return k;
}
const std::vector<std::string>& BoneNames() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kHumanBoneCount; ++i) out.emplace_back(HumanBoneName(static_cast<HumanBodyBone>(i)));
        // "Mount" is no HumanBodyBone, so it is appended after the skeleton's own names.
        // ValidateUnit relies on this exact spelling when it decides whether a prop may use
        // rigBone.
        out.emplace_back("Mount");
        return out;
    }();
    return k;
}
const std::vector<std::string>& AttackAnimations() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        // Index 0 is skipped, so a document cannot name that attack. The lookup in ValidateUnit
        // starts at 1 as well.
        for (int i = 1; i < kHumanoidAttackCount; ++i) out.emplace_back(HumanoidAttackName(static_cast<HumanoidAttack>(i)));
        return out;
    }();
    return k;
}
const std::vector<std::string>& RigBoneNames(RigKind rig) {
    static const std::vector<std::string> boar = [] {
        std::vector<std::string> out;
        for (int i = 0; i < BoarRig::kBoneCount; ++i) out.emplace_back(BoarRig::BoneName(static_cast<BoarRig::Bone>(i)));
        return out;
    }();
    static const std::vector<std::string> catapult = [] {
        std::vector<std::string> out;
        for (int i = 0; i < CatapultRig::kBoneCount; ++i)
            out.emplace_back(CatapultRig::BoneName(static_cast<CatapultRig::Bone>(i)));
        return out;
    }();
    static const std::vector<std::string> none;
    // Rigs other than Rider and Engine get the empty list, which ValidateUnit takes to mean that
    // the rig has no mount bones to name.
    return rig == RigKind::Rider ? boar : rig == RigKind::Engine ? catapult : none;
}

// The order of the sections matters: the attacker kind sets the attack first so that
// attackAnimation can replace it, and the look's rig is read before the props and before the final
// engine check, which both depend on it. The std::any holds a UnitDef, so the caller has to cast
// to exactly that type.
std::any ValidateUnit(const json& doc, J& v) {
    UnitDef u;
    // The top-level version, kind, name and notes are listed so that they are not reported as
    // unknown, but nothing in this function reads them.
    v.KnownKeys(doc, "", {"version", "kind", "name", "unitType", "isNewSystem", "movementSpeed", "damagePower", "hp",
                          "currentAttackInterval", "normalPinWeight", "attacker", "attackAnimation", "weapons", "components",
                          "projectile", "look", "notes"});
    ReadUnitType(doc, "", "unitType", v, u.unitType, false);
    v.Bool(doc, "", "isNewSystem", u.isNewSystem);
    v.Number(doc, "", "movementSpeed", u.movementSpeed, true, 0.5, 20);
    v.Integer(doc, "", "damagePower", u.damagePower, true, 1, 1000);
    v.Integer(doc, "", "hp", u.hp, true, 1, 5000);
    v.Number(doc, "", "currentAttackInterval", u.currentAttackInterval, false, 0.1, 10);
    v.Number(doc, "", "normalPinWeight", u.normalPinWeight, false, 0, 1);

    if (const json* a = v.Object(doc, "", "attacker")) {
        const std::string p = "/attacker";
        v.KnownKeys(*a, p, {"kind", "attackType", "minDistanceToAttack", "minTimeToAttack", "maxTimeToAttack",
                            "attackRange", "minDistance"});
        if (v.Enum(*a, p, "kind", AttackerKinds(), u.attacker.kind, "attacker kind")) {
            // The result is used without a null test, which relies on FindAttackerKind knowing
            // every name that AttackerKinds() offers.
            const AttackerKind* kind = FindAttackerKind(u.attacker.kind);
            u.attack = kind->attack;
            u.attackOnBody = kind->attackOnBody;
        }
        std::string at;
        if (v.Enum(*a, p, "attackType", kAttackTypes, at, "attack type", false))
            u.attacker.attackType = at == "LongRange" ? AttackTypes::LongRange : AttackTypes::ShortRange;
        v.Number(*a, p, "minDistanceToAttack", u.attacker.minDistanceToAttack, false, 0.5, 50);
        v.Number(*a, p, "minTimeToAttack", u.attacker.minTimeToAttack, false, 0.1, 30);
        v.Number(*a, p, "maxTimeToAttack", u.attacker.maxTimeToAttack, false, 0.1, 30);
        v.Number(*a, p, "attackRange", u.attacker.attackRange, false, 1, 100);
        v.Number(*a, p, "minDistance", u.attacker.minDistance, false, 0.5, 50);
        // Runs on the final values, so giving only one of the two times compares it with the
        // other's default. A minimum of 3 with a maximum of 2 is reported on the maximum; equal
        // times are accepted.
        if (u.attacker.minTimeToAttack > u.attacker.maxTimeToAttack)
            v.Error(p + "/maxTimeToAttack", fmt::format("must not be below minTimeToAttack ({})", u.attacker.minTimeToAttack));
    }

    std::string attackAnimation;
    // Replaces the attack that came with the attacker kind. The name is turned back into its enum
    // value by searching the same range that AttackAnimations() was built from, and the string is
    // kept for the engine check at the end.
    if (v.Enum(doc, "", "attackAnimation", AttackAnimations(), attackAnimation, "attack animation", false))
        for (int i = 1; i < kHumanoidAttackCount; ++i)
            if (attackAnimation == HumanoidAttackName(static_cast<HumanoidAttack>(i))) u.attack = static_cast<HumanoidAttack>(i);

    // The list has to be present but may be empty, so an unarmed unit states so with an empty
    // array.
    Each(v.Array(doc, "", "weapons", true, 0, 4), "/weapons", [&](const json& w, const std::string& p) {
        WeaponDef d;
        if (!w.is_object()) {
            v.Error(p, "expected an object, found " + JsonTypeName(w));
            return;
        }
        v.KnownKeys(w, p, {"kind", "holder", "layer", "trigger", "shape"});
        v.Enum(w, p, "kind", WeaponKinds(), d.kind, "weapon kind");
        v.Enum(w, p, "holder", kHolders, d.holder, "holder");
        v.Enum(w, p, "layer", kWeaponLayers, d.layer, "layer");
        v.Bool(w, p, "trigger", d.trigger, false);
        if (const json* s = v.Object(w, p, "shape")) ReadShape(*s, p + "/shape", v, d.shape, kShapes);
        u.weapons.push_back(std::move(d));
    });

    // Entries are plain strings and not fields of an object, so they are matched against
    // ComponentKinds() by hand. Unknown names are reported and left out of the unit.
    Each(v.Array(doc, "", "components", false), "/components", [&](const json& c, const std::string& p) {
        if (!c.is_string()) {
            v.Error(p, "expected a component name, found " + JsonTypeName(c));
            return;
        }
        const std::string& name = c.get_ref<const std::string&>();
        bool known = false;
        for (const std::string& k : ComponentKinds()) known = known || k == name;
        if (!known)
            v.Error(p, "unknown component " + Quoted(name));
        else
            u.components.push_back(name);
    });

    if (const json* pr = v.Object(doc, "", "projectile", false)) {
        ProjectileDef d;
        const std::string p = "/projectile";
        v.KnownKeys(*pr, p, {"kind", "pool", "count", "force", "range"});
        v.Enum(*pr, p, "kind", ProjectileKinds(), d.kind, "projectile kind");
        v.Enum(*pr, p, "pool", kPools, d.pool, "pool");
        v.Integer(*pr, p, "count", d.count, false, 1, 2);
        v.Number(*pr, p, "force", d.force, false, 0.1, 500);
        v.Number(*pr, p, "range", d.range, false, 1, 100);
        // Only arrow and balloonArrow are tied to one pool; spear, stone and poison may name any
        // entry of kPools. An empty pool skips both tests.
        if (d.kind == "arrow" && !d.pool.empty() && d.pool != "arrowPool")
            v.Error(p + "/pool", "arrows come from \"arrowPool\"");
        if (d.kind == "balloonArrow" && !d.pool.empty() && d.pool != "balloonArrowPool")
            v.Error(p + "/pool", "balloon arrows come from \"balloonArrowPool\"");
        u.projectile = d;
    }

    if (const json* l = v.Object(doc, "", "look")) {
        const std::string p = "/look";
        v.KnownKeys(*l, p, {"rig", "height", "girth", "headSize", "skin", "cloth", "selfColour", "opponentColour", "props"});
        static const std::vector<std::string> rigs(std::begin(kRigKindNames), std::end(kRigKindNames));
        std::string rig;
        // The position in the list becomes the enum value, so kRigKindNames must stay in the order
        // of RigKind: the second name gives value 1. Enum has already matched the name, so find
        // cannot run off the end.
        if (v.Enum(*l, p, "rig", rigs, rig, "rig", false))
            u.look.rig = static_cast<RigKind>(std::find(rigs.begin(), rigs.end(), rig) - rigs.begin());
        v.Number(*l, p, "height", u.look.height, true, 0.5, 8);
        v.Number(*l, p, "girth", u.look.girth, false, 0.3, 4);
        v.Number(*l, p, "headSize", u.look.headSize, false, 0.05, 2);
        v.Colour(*l, p, "skin", u.look.skin, false);
        v.Colour(*l, p, "cloth", u.look.cloth, false);
        v.Colour(*l, p, "selfColour", u.look.selfColour, false);
        v.Colour(*l, p, "opponentColour", u.look.opponentColour, false);
        Each(v.Array(*l, p, "props", false, 0, 16), p + "/props", [&](const json& pr, const std::string& pp) {
            PropDef d;
            if (!ReadShape(pr, pp, v, d.shape, kShapes, {"bone", "rigBone", "sideColoured"})) return;
            v.Enum(pr, pp, "bone", BoneNames(), d.bone, "bone");
            // The tests go from general to specific, and only the first that fails is reported:
            // the rig must have mount bones, the prop must sit on "Mount", and then the name must
            // be one of that rig's bones. The rig read above decides which list applies.
            if (pr.contains("rigBone")) {
                const std::vector<std::string>& rigBones = RigBoneNames(u.look.rig);
                if (rigBones.empty())
                    v.Error(pp + "/rigBone", "only riders and engines have a mount rig (this unit's rig is \"" +
                                                 std::string(RigKindName(u.look.rig)) + "\")");
                else if (d.bone != "Mount")
                    v.Error(pp + "/rigBone", "only a prop on the Mount rides on the mount's rig");
                else
                    v.Enum(pr, pp, "rigBone", rigBones, d.rigBone, "mount rig bone", false);
            }
            v.Bool(pr, pp, "sideColoured", d.sideColoured, false);
            u.look.props.push_back(std::move(d));
        });
    }
    // Placed after the look because the rig is not known until then.
    if (!attackAnimation.empty() && u.look.rig == RigKind::Engine)
        v.Error("/attackAnimation", "an engine plays its own rig's clips; leave attackAnimation out");
    return u;
}

// A stand-alone wall is read with an empty path, so its error paths start at the document root.
// "self" is read here and not in ReadWall because castle walls do not get to choose it.
std::any ValidateWall(const json& doc, J& v) {
    WallDef w;
    v.KnownKeys(doc, "", {"version", "kind", "name", "wallType", "width", "height", "depth", "hp", "self",
                          "troopMarker", "targetPoints", "pieces", "brokenPieces", "platform", "explosion", "notes"});
    v.Bool(doc, "", "self", w.self, false);
    ReadWall(doc, "", v, w, false);
    return w;
}

std::any ValidateCastle(const json& doc, J& v) {
    CastleDef c;
    v.KnownKeys(doc, "", {"version", "kind", "name", "walls", "floors", "ramps", "ignoreAreas", "props", "notes"});
    Each(v.Array(doc, "", "walls", true, 1, 32), "/walls", [&](const json& w, const std::string& p) {
        if (!w.is_object()) {
            v.Error(p, "expected an object, found " + JsonTypeName(w));
            return;
        }
        CastleWallDef d;
        // troopMarker and platform are absent from this list, so a castle wall that has them is
        // reported even though ReadWall would accept them as optional.
        v.KnownKeys(w, p, {"name", "position", "rotation", "wallType", "width", "height", "depth", "hp", "targetPoints",
                           "pieces", "brokenPieces", "explosion"});
        v.String(w, p, "name", d.name, false);
        v.Vec3(w, p, "position", d.position, true, -60, 60);
        v.Vec3(w, p, "rotation", d.rotation, false, -360, 360);
        ReadWall(w, p, v, d.wall, true);
        // Fixed for each castle wall, since "self" is not among the keys accepted above.
        d.wall.self = true;
        c.walls.push_back(std::move(d));
    });
    // A required list must hold at least one shape, while an optional one may be missing or empty.
    // So a castle needs a floor but can do without ramps and props.
    auto shapes = [&](const char* key, std::vector<ShapeDef>& out, bool required, std::size_t max) {
        Each(v.Array(doc, "", key, required, required ? 1 : 0, max), std::string("/") + key,
             [&](const json& s, const std::string& p) {
                 ShapeDef d;
                 if (ReadShape(s, p, v, d, kShapes)) out.push_back(std::move(d));
             });
    };
    shapes("floors", c.floors, true, 32);
    shapes("ramps", c.ramps, false, 16);
    shapes("props", c.props, false, 64);
    static const std::vector<std::string> directions = {"None", "X", "Z"};
    Each(v.Array(doc, "", "ignoreAreas", false, 0, 32), "/ignoreAreas", [&](const json& a, const std::string& p) {
        CastleIgnoreAreaDef d;
        if (!ReadShape(a, p, v, d.shape, kShapes, {"direction", "transferPoint"})) return;
        std::string dir;
        // The index is cast straight to the enum, so directions must follow the order of
        // SpawnTransferDirection: "X" is at index 1 and gives value 1.
        if (v.Enum(a, p, "direction", directions, dir, "transfer direction"))
            d.direction = static_cast<SpawnTransferDirection>(std::find(directions.begin(), directions.end(), dir) -
                                                              directions.begin());
        v.Vec3(a, p, "transferPoint", d.transferPoint, true, -100, 100);
        c.ignoreAreas.push_back(std::move(d));
    });
    return c;
}

std::any ValidateLevel(const json& doc, J& v) {
    LevelDef l;
    v.KnownKeys(doc, "", {"version", "kind", "name", "extraSize", "units", "walls", "notes"});
    v.Integer(doc, "", "extraSize", l.extraSize, false, 0, 100);
    Each(v.Array(doc, "", "units", true, 0, 200), "/units", [&](const json& u, const std::string& p) {
        UnitMarkerDef d;
        if (!u.is_object()) {
            v.Error(p, "expected an object, found " + JsonTypeName(u));
            return;
        }
        v.KnownKeys(u, p, {"type", "position"});
        // A marker of no type is played as a gap (logged at set-up), not refused: the rest of the level stands.
        bool ok = ReadUnitType(u, p, "type", v, d.type, true);
        if (ok && d.type == UnitType::None)
            Log::Warn("{}: {}: a ground marker of type \"None\" spawns nothing", v.file(), J::Join(p, "type"));
        // Vec3 applies one range, -40 to 40, to all three axes, so the tighter lower Z limit needs
        // the check below: a Z of -30 passes here and is refused there. Vec3 stands to the left of
        // && so that it runs even when the type was bad, and both errors are reported.
        ok = v.Vec3(u, p, "position", d.position, true, -kLevelHalfWidth, kLevelMaxZ) && ok;
        if (ok && (d.position.z < kLevelMinZ))
            v.Error(p + "/position/2", fmt::format("value {} out of range (must be between {} and {})", d.position.z,
                                                   kLevelMinZ, kLevelMaxZ));
        // The marker is added even after an error in its fields, so the emptiness test at the end
        // does not add a misleading second message.
        l.units.push_back(d);
    });
    Each(v.Array(doc, "", "walls", false, 0, 40), "/walls", [&](const json& w, const std::string& p) {
        WallMarkerDef d;
        if (!w.is_object()) {
            v.Error(p, "expected an object, found " + JsonTypeName(w));
            return;
        }
        v.KnownKeys(w, p, {"type", "position", "rotation", "scale", "unit"});
        std::string type;
        std::vector<std::string> types = WallTypeList();
        if (v.Enum(w, p, "type", types, type, "wall type")) ParseWallType(type, d.type);
        v.Vec3(w, p, "position", d.position, true, -kLevelHalfWidth, kLevelMaxZ);
        v.Vec3(w, p, "rotation", d.rotation, false, -360, 360);
        v.Vec3(w, p, "scale", d.scale, false, 0.1, 5);
        // The unit on a wall is optional and may be "None"; if it is left out, d.unit keeps its
        // default.
        ReadUnitType(w, p, "unit", v, d.unit, true, false);
        l.walls.push_back(d);
    });
    // Either list may be empty, but not both: a level made only of walls is valid as long as it
    // has "units" as an empty array.
    if (l.units.empty() && l.walls.empty()) v.Error("/units", "a level needs at least one opponent unit or wall");
    return l;
}

std::any ValidateEnvironment(const json& doc, J& v) {
    EnvironmentDef e;
    v.KnownKeys(doc, "", {"version", "kind", "name", "night", "ground", "camera", "light", "scenery", "walkable", "notes"});
    v.Bool(doc, "", "night", e.night, false);
    if (const json* g = v.Object(doc, "", "ground")) {
        v.KnownKeys(*g, "/ground", {"colour", "size", "theme"});
        v.Colour(*g, "/ground", "colour", e.groundColour);
        v.Enum(*g, "/ground", "theme", kGroundThemes, e.groundTheme, "ground theme", false);
        if (const json* s = v.Array(*g, "/ground", "size", true, 2, 2)) {
            for (std::size_t i = 0; i < 2; ++i) {
                // is_number has to come first, because get<double>() throws on a value of another
                // type such as a string. Each number is checked by itself, so one bad entry does
                // not stop the other from being stored.
                if (!(*s)[i].is_number() || (*s)[i].get<double>() < 20 || (*s)[i].get<double>() > 1000)
                    v.Error(J::Join("/ground/size", i), "ground size must be a number between 20 and 1000");
                else
                    e.groundSize[static_cast<int>(i)] = (*s)[i].get<float>();
            }
        }
    }
    if (const json* c = v.Object(doc, "", "camera")) {
        v.KnownKeys(*c, "/camera", {"background"});
        v.Colour(*c, "/camera", "background", e.cameraColour);
    }
    if (const json* l = v.Object(doc, "", "light")) {
        v.KnownKeys(*l, "/light", {"rotation", "colour", "intensity", "ambient", "bounce", "rim", "rimIntensity", "haze",
                                   "shadowStrength"});
        v.Vec3(*l, "/light", "rotation", e.light.rotation, true, -360, 360);
        v.Colour(*l, "/light", "colour", e.light.colour);
        v.Number(*l, "/light", "intensity", e.light.intensity, false, 0, 4);
        v.Colour(*l, "/light", "ambient", e.light.ambient, false);
        v.Colour(*l, "/light", "bounce", e.light.bounce, false);
        v.Colour(*l, "/light", "rim", e.light.rim, false);
        v.Number(*l, "/light", "rimIntensity", e.light.rimIntensity, false, 0, 2);
        v.Number(*l, "/light", "haze", e.light.haze, false, 0, 0.1);
        v.Number(*l, "/light", "shadowStrength", e.light.shadowStrength, false, 0, 1);
    }
    Each(v.Array(doc, "", "scenery", false, 0, 400), "/scenery", [&](const json& s, const std::string& p) {
        SceneryDef d;
        // Scenery is the one place that passes kSceneryShapes, so trees, rocks and flags are
        // accepted here.
        if (!ReadShape(s, p, v, d.shape, kSceneryShapes, {"obstacle"})) return;
        v.Bool(s, p, "obstacle", d.obstacle, false);
        e.scenery.push_back(std::move(d));
    });
    if (const json* w = v.Object(doc, "", "walkable")) {
        const std::string p = "/walkable";
        v.KnownKeys(*w, p, {"center", "size", "cellSize", "cellHeight", "agentRadius", "agentHeight", "maxSlope", "stepHeight"});
        v.Vec3(*w, p, "center", e.walkable.center, false, -500, 500);
        if (const json* s = v.Array(*w, p, "size", true, 2, 2)) {
            for (std::size_t i = 0; i < 2; ++i) {
                if (!(*s)[i].is_number() || (*s)[i].get<double>() < 10 || (*s)[i].get<double>() > 1000)
                    v.Error(J::Join(p + "/size", i), "walkable size must be a number between 10 and 1000");
                else
                    e.walkable.size[static_cast<int>(i)] = (*s)[i].get<float>();
            }
        }
        v.Number(*w, p, "cellSize", e.walkable.cellSize, true, 0.05, 2);
        v.Number(*w, p, "cellHeight", e.walkable.cellHeight, false, 0.05, 2);
        v.Number(*w, p, "agentRadius", e.walkable.agentRadius, true, 0.1, 3);
        v.Number(*w, p, "agentHeight", e.walkable.agentHeight, false, 0.5, 10);
        v.Number(*w, p, "maxSlope", e.walkable.maxSlope, false, 0, 89);
        v.Number(*w, p, "stepHeight", e.walkable.stepHeight, false, 0, 3);
        // Needs the ground section read beforehand. The tolerance of 0.001 absorbs float rounding:
        // on a ground 100 wide, a walkable width of 100.0005 passes and 101 is refused. The second
        // number of each size is compared as y.
        if (e.walkable.size.x > e.groundSize.x + 1e-3f || e.walkable.size.y > e.groundSize.y + 1e-3f)
            v.Error(p + "/size", "the walkable area must fit on the ground");
    }
    return e;
}

std::any ValidateCatalogue(const json& doc, J& v) {
    CatalogueDef c;
    v.KnownKeys(doc, "", {"version", "kind", "name", "units", "walls", "environments", "levels", "cameraDayColor",
                          "cameraNightColor", "castle", "notes"});
    // Reads one list of file names, keeping only those that pass IsContentFileName. The names are
    // checked as text; the files themselves are not opened here.
    auto list = [&](const char* key, std::vector<std::string>& out, std::size_t min, std::size_t max) {
        Each(v.Array(doc, "", key, true, min, max), std::string("/") + key, [&](const json& r, const std::string& p) {
            if (!r.is_string() || r.get_ref<const std::string&>().empty()) {
                v.Error(p, "expected a content file name, found " + JsonTypeName(r));
                return;
            }
            const std::string& name = r.get_ref<const std::string&>();
            if (!IsContentFileName(name)) {
                v.Error(p, Quoted(name) + " is not a .json file inside the content folder");
                return;
            }
            out.push_back(name);
        });
    };
    // Equal minimum and maximum demand exactly as many unit files as there are unit types, and
    // likewise for walls below. Adding a type therefore means adding its file to the index too.
    list("units", c.units, kUnitTypeCount, kUnitTypeCount);
    list("walls", c.walls, kWallTypeCount, kWallTypeCount);
    list("environments", c.environments, 4, 64);
    list("levels", c.levels, 1, 1000);
    v.Colour(doc, "", "cameraDayColor", c.cameraDayColor);
    v.Colour(doc, "", "cameraNightColor", c.cameraNightColor);
    if (const json* k = v.Object(doc, "", "castle", false)) {
        const std::string p = "/castle";
        v.KnownKeys(*k, p, {"template", "active", "newLogic", "period", "position", "scale"});
        // A refused name is cleared so that it does not travel on in the CatalogueDef. If the
        // castle is also active, the check further down then reports the missing template as well.
        if (v.String(*k, p, "template", c.castle.castle, false) && !IsContentFileName(c.castle.castle)) {
            v.Error(p + "/template", Quoted(c.castle.castle) + " is not a .json file inside the content folder");
            c.castle.castle.clear();
        }
        v.Bool(*k, p, "active", c.castle.active);
        v.Bool(*k, p, "newLogic", c.castle.newLogic, false);
        v.Integer(*k, p, "period", c.castle.period, false, 0, 1000);
        v.Vec3(*k, p, "position", c.castle.position, false, -100, 100);
        v.Vec3(*k, p, "scale", c.castle.scale, false, 0.05, 10);
        // The template may be left out only while the castle is inactive. This has to follow the
        // reading of both fields.
        if (c.castle.active && c.castle.castle.empty())
            v.Error(p + "/template", "castle levels are active: they need a castle template");
    }
    return c;
}

}  // namespace ContentSchema
