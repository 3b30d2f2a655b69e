/*
 * Gives layers and tags one shared definition, and turns a layer number into the bit that stands
 * for it in a physics mask.
 */
#pragma once

// Physics layer numbers of the game's own layers (8-31) and shared tag names.
struct Layers {
    static constexpr int Default = 0;
    static constexpr int Player = 8;
    static constexpr int Ragdoll = 9;
    static constexpr int Under_Ground = 12;
    static constexpr int Wall = 13;
    static constexpr int Ground = 14;
    static constexpr int Ranged_Weapon = 15;
    static constexpr int Extra_Weapon = 16;
    static constexpr int Melee_Weapon = 18;
    static constexpr int Shield_Weapon = 19;
    static constexpr int Line = 20;
    static constexpr int Fwd_Collision_Checker = 21;
    static constexpr int Env_Obstacle = 30;
    static constexpr int Character_Animation = 31;

    static constexpr const char* KATANA_TAG = "Katana";
    static constexpr const char* FLAG_PLACEABLE_TAG = "Flag_Placeable";
    static constexpr const char* CASTLE_SPAWN_POINT_TAG = "Castle_Spawn_Point";
    static constexpr const char* CASTLE_IGNORE_SPAWN_POINT_TAG = "Castle_Ignore_Spawn_Point";

    // Ground (14) gives 1 << 14 = 16384, and Default (0) gives 1, not 0. Join masks with | to
    // cover several layers.
    static constexpr int Mask(int layer) { return 1 << layer; }
};
