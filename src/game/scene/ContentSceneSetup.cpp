/*
 * Gives a scene its content controllers, set up from the catalogue's index. The overload without
 * an index fetches the AssetCatalogue from the scene's engine, loads the index through it and
 * hands the result to the other overload, which creates one object per controller under parent and
 * then configures them. CreateCatalogue's result therefore has to be registered with the engine
 * before that overload runs.
 */
#include "game/scene/ContentSceneSetup.h"

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/effects/Effects.h"
#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/LevelController.h"
#include "game/level/CastleController.h"
#include "game/scene/GameContent.h"
#include "game/units/PoolController.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace ContentSceneSetup {

std::unique_ptr<AssetCatalogue> CreateCatalogue(const std::string& contentDir) {
    auto c = std::make_unique<AssetCatalogue>(contentDir);
    GameContent::RegisterKinds(*c);
    return c;
}

void AddControllers(Scene& scene, Transform& parent, const CatalogueDef& index) {
    scene.CreateGameObject("PlayerController", &parent).AddComponent<PlayerController>();
    scene.CreateGameObject("BattleController", &parent).AddComponent<BattleController>();
    scene.CreateGameObject("PoolController", &parent).AddComponent<PoolController>();
    scene.CreateGameObject("Effects", &parent).AddComponent<Effects>();
    auto& addr = scene.CreateGameObject("AddressableController", &parent).AddComponent<AddressableController>();
    auto& levels = scene.CreateGameObject("LevelController", &parent).AddComponent<LevelController>();
    auto& envs = scene.CreateGameObject("EnvironmentController", &parent).AddComponent<EnvironmentController>();
    auto& castle = scene.CreateGameObject("CastleController", &parent).AddComponent<CastleController>();
    // Configure takes pointers to four of the components, so it comes after they have been added.
    GameContent::Configure(index, &addr, &levels, &envs, &castle);
}

bool AddControllers(Scene& scene, Transform& parent) {
    // A scene with no engine is handled like an engine with no catalogue: an error is logged and
    // nothing is added.
    AssetCatalogue* cat = scene.engine() ? scene.engine()->GetSystem<AssetCatalogue>() : nullptr;
    if (!cat) {
        Log::Error("no asset catalogue: the content controllers are left out");
        return false;
    }
    CatalogueDef index;
    std::vector<ContentError> errors;
    // The index is read before any object is created, so a failed read leaves the scene as it was.
    if (!GameContent::LoadIndex(*cat, index, errors)) {
        for (const ContentError& e : errors) Log::Error("{}", e.ToString());
        return false;
    }
    AddControllers(scene, parent, index);
    return true;
}

}  // namespace ContentSceneSetup
