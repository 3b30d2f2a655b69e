#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/flow/UnitType.h"
#include "game/units/UnitKinds.h"
#include "platform/core/Math.h"

// Typed forms of the content files, made by the validators on the loader
// thread and read by the builders on the main thread. The fields mirror the
// JSON documented in docs/content.md.

// A box, sphere, capsule or cylinder piece of a model, relative to its parent.
struct ShapeDef {
    std::string name;
    std::string shape = "box";  // box, sphere, capsule, cylinder, cone
    Vector3 position{0.f};
    Vector3 rotation{0.f};  // Euler degrees
    Vector3 size{1.f};
    Color colour;
};

// A prop worn on a bone: helmet, beard, quiver, the boar under a rider.
struct PropDef {
    ShapeDef shape;
    std::string bone;
    // On a Mount prop of a rider or an engine: the bone of the mount's rig it
    // moves with (placed as authored, relative to the mount). Empty: still.
    std::string rigBone;
    bool sideColoured = false;  // takes the side's colour (self or opponent)
};

struct WeaponDef {
    std::string kind;    // WeaponView, AxeView, KatanaView, ShieldView, BoxingView, Bow, MagicStick, ...
    std::string holder;  // holder1, holder2, back
    std::string layer;   // Melee_Weapon, Shield_Weapon, Ranged_Weapon, Extra_Weapon
    ShapeDef shape;
    bool trigger = true;  // its collider is a trigger volume
};

struct AttackerDef {
    std::string kind;  // PlayerWeaponView, PlayerArcherView, ...
    AttackTypes attackType = AttackTypes::ShortRange;
    float minDistanceToAttack = 3.f;
    float minTimeToAttack = 2.f;
    float maxTimeToAttack = 5.f;
    float attackRange = 20.f;
    float minDistance = 5.f;
};

struct ProjectileDef {
    std::string kind;  // arrow, balloonArrow, spear, stone, poison
    std::string pool;  // arrowPool, balloonArrowPool, spearPool, stonePool, poisonPool
    int count = 1;
    float force = 25.f;
    float range = 17.5f;
};

struct LookDef {
    RigKind rig = RigKind::Humanoid;
    float height = 1.8f;
    float girth = 1.f;
    float headSize = 0.3f;
    Color skin{0.93f, 0.76f, 0.6f, 1.f};
    Color cloth{0.6f, 0.6f, 0.6f, 1.f};
    Color selfColour{0.2f, 0.45f, 0.9f, 1.f};
    Color opponentColour{0.85f, 0.2f, 0.2f, 1.f};
    std::vector<PropDef> props;
};

struct UnitDef {
    UnitType unitType = UnitType::None;
    bool isNewSystem = false;
    float movementSpeed = 5.f;
    int damagePower = 90;
    int hp = 100;
    float currentAttackInterval = 1.f;
    float normalPinWeight = 0.5f;
    AttackerDef attacker;
    // The attack clip a humanoid plays: "attackAnimation" of the file, else the
    // attacker kind's own; and whether the body animator plays it.
    HumanoidAttack attack = HumanoidAttack::None;
    bool attackOnBody = false;
    std::vector<WeaponDef> weapons;
    std::vector<std::string> components;  // further behaviours the unit carries
    std::optional<ProjectileDef> projectile;
    LookDef look;
};

struct PieceDef {
    ShapeDef shape;
    std::vector<ShapeDef> debris;  // broken pieces only
};

struct WallDef {
    WallType wallType = WallType::None;
    float width = 10.f, height = 4.f, depth = 2.f;
    float hp = 100.f;
    bool self = false;
    Vector3 troopMarker{0.f};
    std::vector<Vector3> targetPoints;
    std::vector<PieceDef> pieces;
    std::vector<PieceDef> brokenPieces;
    ShapeDef platform;
    bool explosion = true;
};

struct UnitMarkerDef {
    UnitType type = UnitType::None;
    Vector3 position{0.f};
};

struct WallMarkerDef {
    WallType type = WallType::Wall;
    Vector3 position{0.f};
    Vector3 rotation{0.f};
    Vector3 scale{1.f};
    UnitType unit = UnitType::None;
};

struct LevelDef {
    int extraSize = 0;
    std::vector<UnitMarkerDef> units;
    std::vector<WallMarkerDef> walls;
};

struct SceneryDef {
    ShapeDef shape;  // shape may also be tree, rock, flag
    bool obstacle = false;
};

struct WalkableDef {
    Vector3 center{0.f};
    Vector2 size{100.f, 140.f};
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentRadius = 0.4f;
    float agentHeight = 2.f;
    float maxSlope = 45.f;
    float stepHeight = 0.4f;
};

struct LightDef {
    Vector3 rotation{50.f, -30.f, 0.f};
    Color colour{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    Color ambient{0.42f, 0.45f, 0.5f, 1.f};  // from the sky
    Color bounce{0.f, 0.f, 0.f, 0.f};        // from the ground; alpha 0: the sky's
    Color rim{1.f, 1.f, 1.f, 1.f};
    float rimIntensity = 0.25f;
    float haze = 0.004f;
    float shadowStrength = 0.7f;
};

struct EnvironmentDef {
    bool night = false;
    Color groundColour;
    // The ground's look: meadow, desert, snow or night.
    std::string groundTheme = "meadow";
    Vector2 groundSize{160.f, 200.f};
    Color cameraColour;
    LightDef light;
    std::vector<SceneryDef> scenery;
    WalkableDef walkable;
};

// How a touch on a castle ignore area is moved (CastleSpawnIgnoreArea).
enum class SpawnTransferDirection { None = 0, X = 1, Z = 2 };

// A wall piece of the player's castle: an inline wall in castle space.
struct CastleWallDef {
    std::string name;
    Vector3 position{0.f};
    Vector3 rotation{0.f};
    WallDef wall;
};

// A part of the castle whose touches are moved to the transfer point's height
// and by its coordinate along the direction.
struct CastleIgnoreAreaDef {
    ShapeDef shape;
    SpawnTransferDirection direction = SpawnTransferDirection::None;
    Vector3 transferPoint{0.f};
};

struct CastleDef {
    std::vector<CastleWallDef> walls;
    std::vector<ShapeDef> floors;  // standable: units drawn on them stand at their height
    std::vector<ShapeDef> ramps;   // walkable slopes from the floors down to the ground
    std::vector<CastleIgnoreAreaDef> ignoreAreas;
    std::vector<ShapeDef> props;   // looks only: roofs, banners, torches
};

// Which levels give the player a castle, and where it stands.
struct CastleSettingsDef {
    std::string castle;  // the castle file; empty: no castle template
    bool active = false;
    bool newLogic = true;
    int period = 0;
    Vector3 position{0.f, 0.f, -32.2f};
    Vector3 scale{0.75f, 0.3f, 0.75f};
};

struct CatalogueDef {
    std::vector<std::string> units, walls, environments, levels;
    CastleSettingsDef castle;
    Color cameraDayColor{0.55f, 0.75f, 0.95f, 1.f};
    Color cameraNightColor{0.08f, 0.1f, 0.22f, 1.f};
};
