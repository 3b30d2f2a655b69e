#include "game/scene/GamePlayScene.h"

#include "game/flow/Controller.h"
#include "game/flow/DontDestroy.h"
#include "game/flow/GameController.h"
#include "game/flow/Navigation.h"
#include "game/flow/Scenes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

void GamePlayScene::Register(SceneManager& manager) {
    manager.Register(static_cast<int>(Scenes::GamePlay), kName, &GamePlayScene::Build);
}

void GamePlayScene::Build(Scene& scene) {
    BuildNavigator(scene);
    BuildControllers(scene);
}

void GamePlayScene::BuildNavigator(Scene& scene) {
    // Kept across loads; the copy each reload builds removes itself.
    GameObject& root = scene.CreateGameObject("Navigation");
    root.SetActive(false);
    root.AddComponent<DontDestroy>();
    auto& nav = root.AddComponent<Navigation>();
    GameObject& canvas = scene.CreateGameObject("LoadingCanvas", &root.transform());
    GameObject& panel = scene.CreateGameObject("LoadingPanel", &canvas.transform());
    nav.canvas = Ref<GameObject>(canvas);
    nav.loadingPanel = Ref<GameObject>(panel);
    canvas.SetActive(false);
    root.SetActive(true);
}

void GamePlayScene::BuildControllers(Scene& scene) {
    GameObject& root = scene.CreateGameObject("Controllers");
    root.SetActive(false);
    scene.CreateGameObject("GameController", &root.transform()).AddComponent<GameController>();
    root.AddComponent<Controller>();
    root.SetActive(true);
}
