#pragma once
#include <memory>

#include "game/draw/Grid.h"
#include "platform/core/Component.h"

// The drawing stage's occupancy grid: true where a unit has been drawn. A
// fresh, empty grid every scene.
class SpawnGrid : public Component {
public:
    int width = 11;
    int height = 17;
    float cellSizeX = 2.f;
    float cellSizeZ = 2.f;
    Vector3 origin{-10.f, 0.f, -45.f};
    std::unique_ptr<Grid<bool>> boolGrid;

    // Built on creation already, so a stroke in the first frame finds it.
    void Awake() override { CreateGrid(); }
    void CreateGrid();
};
