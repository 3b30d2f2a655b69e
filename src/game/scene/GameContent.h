#pragma once
#include <string>
#include <vector>

#include "game/scene/ContentDefs.h"
#include "platform/catalogue/ContentError.h"

class AssetCatalogue;
class AddressableController;
class CastleController;
class EnvironmentController;
class LevelController;

// The game's content kinds and the catalogue index (content/catalogue.json).
namespace GameContent {
constexpr const char* kCatalogueFile = "catalogue.json";

// Validators and build functions for unit, wall, level, environment, castle and catalogue files.
void RegisterKinds(AssetCatalogue& catalogue);
// Reads the index now; false with the problems when it cannot be used.
bool LoadIndex(AssetCatalogue& catalogue, CatalogueDef& out, std::vector<ContentError>& errors);
// Gives the controllers their reference lists, colours and castle settings from the index.
void Configure(const CatalogueDef& index, AddressableController* addressables, LevelController* levels,
               EnvironmentController* environments, CastleController* castle = nullptr);
}  // namespace GameContent
