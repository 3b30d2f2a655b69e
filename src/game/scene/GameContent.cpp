/*
 * Gives an asset catalogue a validator and, where needed, a builder for each content kind, then
 * loads the index through that catalogue and copies its values into the controllers. RegisterKinds
 * comes first, since LoadIndex asks for the "catalogue" kind it registers. The definition
 * LoadIndex fills is what Configure takes; nothing is stored here between calls.
 */
#include "game/scene/GameContent.h"

#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/LevelController.h"
#include "game/level/CastleController.h"
#include "game/scene/CastleTemplateBuilder.h"
#include "game/scene/ContentSchema.h"
#include "game/scene/EnvironmentTemplateBuilder.h"
#include "game/scene/LevelTemplateBuilder.h"
#include "game/scene/UnitTemplateBuilder.h"
#include "game/scene/WallTemplateBuilder.h"
#include "platform/catalogue/AssetCatalogue.h"

namespace GameContent {

void RegisterKinds(AssetCatalogue& c) {
    c.RegisterKind("unit", {&ContentSchema::ValidateUnit, &UnitTemplateBuilder::Build});
    c.RegisterKind("wall", {&ContentSchema::ValidateWall, &WallTemplateBuilder::Build});
    c.RegisterKind("level", {&ContentSchema::ValidateLevel, &LevelTemplateBuilder::Build});
    c.RegisterKind("environment", {&ContentSchema::ValidateEnvironment, &EnvironmentTemplateBuilder::Build});
    c.RegisterKind("castle", {&ContentSchema::ValidateCastle, &CastleTemplateBuilder::Build});
    // The index is plain data read through its definition, so it has no build function.
    c.RegisterKind("catalogue", {&ContentSchema::ValidateCatalogue, nullptr});
}

// On failure out keeps its old value and errors is replaced, not appended to; on success errors is
// left as it was.
bool LoadIndex(AssetCatalogue& catalogue, CatalogueDef& out, std::vector<ContentError>& errors) {
    LoadResult r = catalogue.LoadNow(AssetReference(kCatalogueFile), "catalogue");
    if (!r.ok()) {
        errors = std::move(r.errors);
        return false;
    }
    out = *r.result->Definition<CatalogueDef>();
    return true;
}

// A null controller is skipped. Lists are assigned whole, so a second call leaves no entries from
// the first.
void Configure(const CatalogueDef& index, AddressableController* addressables, LevelController* levels,
               EnvironmentController* environments, CastleController* castle) {
    // Order and duplicates are kept: keys {a, b, a} give three references in that order.
    auto refs = [](const std::vector<std::string>& keys) {
        return std::vector<AssetReference>(keys.begin(), keys.end());
    };
    if (addressables) {
        addressables->m_playerAssetReferences = refs(index.units);
        addressables->m_WallAssetReferences = refs(index.walls);
    }
    if (levels) levels->m_LevelAssetReferences = refs(index.levels);
    if (environments) {
        environments->m_EnvironmentAssetReferences = refs(index.environments);
        environments->cameraDayColor = index.cameraDayColor;
        environments->cameraNightColor = index.cameraNightColor;
        // The castle changes the walkable surface: it is built again once the castle stands.
        environments->m_IsToRuntimeNavMeshBaked = index.castle.active;
    }
    if (castle) {
        const CastleSettingsDef& k = index.castle;
        // The same flag sets m_IsToRuntimeNavMeshBaked above, so both controllers agree. The other
        // settings are copied even when it is false.
        castle->m_IsToActiveCastle = k.active;
        castle->m_IsToUseNewLogic = k.newLogic;
        castle->m_LevelMultiplaerToActivate = k.period;
        castle->castelAssetReference = AssetReference(k.castle);
        castle->m_CastelPosition = k.position;
        castle->m_CastelScale = k.scale;
    }
}

}  // namespace GameContent
