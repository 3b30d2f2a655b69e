#include "game/scene/GamePlayScene.h"

#include "game/flow/Controller.h"
#include "game/flow/DontDestroy.h"
#include "game/flow/GameController.h"
#include "game/flow/Navigation.h"
#include "game/flow/Scenes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/DrawStageBuilder.h"
#include "game/scene/GameCanvasBuilder.h"
#include "game/scene/PopUpBuilder.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/NativeActivity.h"
#include "game/services/SocialService.h"
#include "game/ui/ModelIcons.h"
#include "game/scene/ShopBuilder.h"
#include "platform/render/Camera.h"

void GamePlayScene::Register(SceneManager& manager) {
    manager.Register(static_cast<int>(Scenes::GamePlay), kName, &GamePlayScene::Build);
}

void GamePlayScene::Build(Scene& scene) {
    BuildNavigator(scene);
    BuildCamera(scene);
    GameCanvasBuilder::Build(scene);
    BuildControllers(scene);
    PopUpBuilder::Build(scene);
    GameCanvasBuilder::AdoptDeployBar(scene);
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
    GameCanvasBuilder::StyleLoadingCover(nav, canvas, panel);
    canvas.SetActive(false);
    // The services that serve the whole run ride along.
    scene.CreateGameObject("AnalyticsService", &root.transform()).AddComponent<AnalyticsService>();
    scene.CreateGameObject("AdService", &root.transform()).AddComponent<AdService>();
    scene.CreateGameObject("SocialService", &root.transform()).AddComponent<SocialService>();
    scene.CreateGameObject(NativeActivity::kObjectName, &root.transform()).AddComponent<NativeActivity>();
    // Pictures of the models, drawn once for the whole run.
    scene.CreateGameObject("ModelIcons", &root.transform()).AddComponent<ModelIcons>();
    PopUpBuilder::BuildAdPlaceholder(scene, root.transform());
    root.SetActive(true);
}

void GamePlayScene::BuildCamera(Scene& scene) {
    // The main camera hangs behind its pivot; tilting the pivot about X swings
    // it up and down over the battlefield (player towards -Z, the enemy at +Z).
    // 25 degrees frames the menu; at 45 (drawing) the front of the drawing
    // area sits mid-screen above the HUD's buttons with the enemy beyond it.
    GameObject& pivot = scene.CreateGameObject("MainCamParent");
    pivot.transform().SetPosition({0.f, 0.f, -16.f});
    pivot.transform().SetEulerAngles({25.f, 0.f, 0.f});
    GameObject& cam = scene.CreateGameObject("Main Camera", &pivot.transform());
    cam.tag = "MainCamera";
    // Looking a little above the pivot keeps the enemy clear of the top bar.
    cam.transform().SetLocalPosition({0.f, 0.f, -60.f});
    cam.transform().SetLocalEulerAngles({-4.f, 0.f, 0.f});
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 50.f;
    camera.referenceAspect = 9.f / 16.f;  // tall phones see the same width of the field
    camera.farClipPlane = 400.f;
}

void GamePlayScene::BuildControllers(Scene& scene) {
    GameObject& root = scene.CreateGameObject("Controllers");
    root.SetActive(false);
    scene.CreateGameObject("GameController", &root.transform()).AddComponent<GameController>();
    ContentSceneSetup::AddControllers(scene, root.transform());
    DrawStageBuilder::AddControllers(scene, root.transform());
    ShopBuilder::AddControllers(scene, root.transform());
    root.AddComponent<Controller>();
    root.SetActive(true);
}
