#pragma once
#include <memory>

#include "game/draw/Grid.h"
#include "platform/core/Component.h"

// The drawing stage's occupancy grid: true where a unit has been drawn. A
// fresh, empty grid every scene. On a castle level it grows to cover the
// castle's wider drawing area, keeping every cell line of the default grid.
class SpawnGrid : public Component {
public:
    int width = 11;
    int height = 17;
    float cellSizeX = 2.f;
    float cellSizeZ = 2.f;
    Vector3 origin{-10.f, 0.f, -45.f};
    std::unique_ptr<Grid<bool>> boolGrid;

    // The grid of castle levels: x from -16 to 16, z from -51 to -11.
    static constexpr int kCastleWidth = 16, kCastleHeight = 20;
    static inline const Vector3 kCastleOrigin{-16.f, 0.f, -51.f};

    // Built on creation already, so a stroke in the first frame finds it.
    void Awake() override { CreateGrid(); }
    void OnEnable() override;
    void CreateGrid();
    // The castle level's grid, empty.
    void UseCastleArea();
};
