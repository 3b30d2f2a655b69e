/*
 * Checks the two data types that drawing rests on, without a scene: the grid that maps world
 * positions to cells, and the table that gives a unit type its ink for a level. The grid tests fix
 * which cell owns an edge and what happens outside the grid. The ink test fixes when a default
 * replaces a table entry.
 */
#include <gtest/gtest.h>

#include "game/draw/Grid.h"
#include "game/draw/MaxInkData.h"

namespace {
// 11 by 17 cells of 2 by 2 units from the corner (-10, -45), so it spans x from -10 to 12 and z
// from -45 to -11. The callback gives each cell its first value, here false for free.
Grid<bool> DefaultGrid() { return Grid<bool>(11, 17, 2.f, 2.f, {-10.f, 0.f, -45.f}, [](Grid<bool>&, int, int) { return false; }); }

TEST(Grid, CellsByWorldPositionLowerEdgeInUpperEdgeOutHeightIgnored) {
    // A position and the cell expected for it. Indices come from rounding down, so x = -10.5 gives
    // floor(-0.25) = -1; plain truncation would give 0 and put a point outside the grid into its
    // first column.
    struct Case {
        Vector3 p;
        int x, z;
    } cases[] = {
        {{-10.f, 0.f, -45.f}, 0, 0},     // the origin corner
        {{-8.01f, 5.f, -43.01f}, 0, 0},  // just below the upper edges, high up
        {{-8.f, 0.f, -43.f}, 1, 1},      // the upper edge belongs to the next cell
        {{11.99f, 0.f, -11.01f}, 10, 16},
        {{-10.5f, 0.f, -40.f}, -1, 2},   // before the origin: negative, no clamp
        {{12.f, 0.f, -20.f}, 11, 12},    // x == width: outside
    };
    Grid<bool> g = DefaultGrid();
    for (const Case& c : cases) {
        int x = 0, z = 0;
        g.GetXZ(c.p, x, z);
        EXPECT_EQ(x, c.x) << c.p.x << "," << c.p.z;
        EXPECT_EQ(z, c.z) << c.p.x << "," << c.p.z;
    }
}

TEST(Grid, OutsideReadsFreeIgnoresWritesAndRaisesNothing) {
    Grid<bool> g = DefaultGrid();
    int changes = 0;
    // The handler itself checks the cell, so a change raised for another cell fails too. The
    // argument called y carries the z index.
    g.OnGridObjectChanged.Add([&](Grid<bool>&, Grid<bool>::OnGridObjectChangedEventArgs a) {
        ++changes;
        EXPECT_EQ(a.x, 3);
        EXPECT_EQ(a.y, 4);
    });
    g.SetGridObject(Vector3(-10.5f, 0.f, -40.f), true);
    g.SetGridObject(Vector3(12.f, 0.f, -20.f), true);
    g.SetGridObject(-1, 0, true);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(g.GetGridObject(Vector3(-10.5f, 0.f, -40.f)));
    EXPECT_FALSE(g.GetGridObject(11, 0));
    g.SetGridObject(3, 4, true);
    EXPECT_EQ(changes, 1);
    // Reads the cell back by position: (-3.5 + 10) / 2 = 3.25 and (-36.5 + 45) / 2 = 4.25 give
    // cell (3, 4), whatever the height.
    EXPECT_TRUE(g.GetGridObject(Vector3(-3.5f, 9.f, -36.5f)));
}

TEST(Grid, WorldPositionIsTheCellCornerAndDebugLabels) {
    Grid<bool> g = DefaultGrid();
    EXPECT_EQ(g.GetWorldPosition(0, 0), Vector3(-10.f, 0.f, -45.f));
    // The corner is origin plus index times cell size: -10 + 10 * 2 = 10 and -45 + 16 * 2 = -13.
    EXPECT_EQ(g.GetWorldPosition(10, 16), Vector3(10.f, 0.f, -13.f));
    EXPECT_EQ(g.GetWidth() * g.GetHeight(), 187);
    EXPECT_EQ(Grid<bool>::GetInt("True"), "T");
    EXPECT_EQ(Grid<bool>::GetInt("yes"), "F");
}

// A level index that is negative or past the table gives the type's default, as does a 0 entry.
// The Clubber shows this: 15 at index 0 and at 30, but 8 at index 4, where the table has its own
// value. Types outside the fourteen units give -1, which callers can tell from a real budget.
TEST(MaxInkData, TablesDefaultsZeroEntriesAndPastTheTable) {
    MaxInkData d;
    struct Case {
        UnitType t;
        int level, ink;
    } cases[] = {
        {UnitType::Shield_Man, 0, 10},   {UnitType::Clubber, 0, 15},  // a 0 entry means the default
        {UnitType::Shield_Man, 4, 14},   {UnitType::Clubber, 4, 8},   {UnitType::Shield_Man, 24, 15},
        {UnitType::Spearman, 21, 4},     {UnitType::Spearman, 20, 4},  // 0 entry -> default 4
        {UnitType::Archer, 17, 7},       {UnitType::Stoner, 13, 1},
        {UnitType::Shield_Man, 25, 15},  {UnitType::Clubber, 30, 15}, {UnitType::Stoner, 30, 4},
        {UnitType::Potionseller, 30, 7}, {UnitType::Mage, 30, 4},     {UnitType::Archer, 30, 7},
        {UnitType::Samurai, 30, 4},      {UnitType::Spearman, 30, 4}, {UnitType::Balloon_Shooter, 3, 4},
        {UnitType::Berserker, 3, 4},     {UnitType::Bomb_Carrier, 3, 3}, {UnitType::Boar_Rider, 3, 3},
        {UnitType::Giant, 0, 1},         {UnitType::Catapult, 99, 1},
        {UnitType::None, 0, -1},         {static_cast<UnitType>(15), 0, -1},
        {UnitType::Shield_Man, -3, 15},  // a damaged saved level reads as past the table
    };
    for (const Case& c : cases) EXPECT_EQ(d.GetMaxInk(c.t, c.level), c.ink) << UnitTypeName(c.t) << " @" << c.level;
}
}  // namespace
