#pragma once
#include <memory>
#include <string>

class AssetCatalogue;
class Scene;
class Transform;
struct CatalogueDef;

// The content side of the GamePlay scene: the asset catalogue system and
// the controllers that load templates, environments and levels.
namespace ContentSceneSetup {
// A catalogue over contentDir (Application::contentPath when empty) with the
// game's kinds registered; add it to the engine before the scene loads.
std::unique_ptr<AssetCatalogue> CreateCatalogue(const std::string& contentDir = {});
// Adds PlayerController, AddressableController, LevelController,
// EnvironmentController and CastleController objects under parent (the registry's root, built
// inactive), configured from the index.
void AddControllers(Scene& scene, Transform& parent, const CatalogueDef& index);
// Reads the index through the engine's catalogue and adds the controllers;
// false (the problems logged) when the index cannot be read.
bool AddControllers(Scene& scene, Transform& parent);
}  // namespace ContentSceneSetup
