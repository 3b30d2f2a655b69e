#include "game/draw/SpawnGrid.h"

#include "game/flow/GlobalData.h"
#include "game/level/CastleController.h"

void SpawnGrid::OnEnable() {
    // The question is answered before the loading cover lifts, so before anything is drawn.
    Listen(CastleController::OnCastleSpawn, [this] {
        if (GlobalData::isInPlayerCastleLevel) UseCastleArea();
    });
}

void SpawnGrid::UseCastleArea() {
    width = kCastleWidth;
    height = kCastleHeight;
    origin = kCastleOrigin;
    CreateGrid();
}

void SpawnGrid::CreateGrid() {
    boolGrid = std::make_unique<Grid<bool>>(width, height, cellSizeX, cellSizeZ, origin,
                                            [](Grid<bool>&, int, int) { return false; });
}
