#include "game/draw/SpawnGrid.h"

void SpawnGrid::CreateGrid() {
    boolGrid = std::make_unique<Grid<bool>>(width, height, cellSizeX, cellSizeZ, origin,
                                            [](Grid<bool>&, int, int) { return false; });
}
