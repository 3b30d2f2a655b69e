/*
 * Sets up a small scene in an Engine and renders it to images from fixed camera poses. Build comes
 * first: it loads the environment and creates the pivot and the camera that Render moves. Spawn
 * and SpawnWall then load templates by index and place them, Settle runs frames, and Render poses
 * the camera, draws into a temporary texture and reads the pixels back. The engine, catalogue and
 * index are held by reference and must outlive the stage.
 */
#include "game/scene/LookStage.h"

#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/effects/Effects.h"
#include "game/effects/SpawnSparkle.h"
#include "game/scene/ModelParts.h"
#include "game/style/Palette.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

// The camera sits at the pivot plus its local offset turned by the tilt. For the menu, 40 back
// along a 25 degree downward pitch puts it about 16.9 above and 36.3 behind the pivot, so near y
// 20.9, z -16.3.
const LookStage::Pose LookStage::kMenu{"menu", {0, 4, 20}, 25.f, {0, 0, -40}, 40.f};
const LookStage::Pose LookStage::kDrawing{"drawing", {0, 4, 20}, 45.f, {0, 0, -40}, 40.f};
const LookStage::Pose LookStage::kBattle{"battle", {0, 0, -40}, 34.f, {0, 1.7f, -32.3f}, 60.f};
const LookStage::Pose LookStage::kCloseUp{"closeup", {0, 0, 0}, 18.f, {0, 1.2f, -13.f}, 40.f};
const LookStage::Pose LookStage::kWalls{"walls", {0, 0, 40}, 28.f, {0, 0, -52}, 50.f};

LookStage::LookStage(Engine& engine, AssetCatalogue& catalogue, const CatalogueDef& index)
    : m_engine(engine), m_catalogue(catalogue), m_index(index), m_render(engine.GetSystem<RenderSystem>()) {}

// Both failures return before anything is added to the scene and leave m_camera null, so Render
// then gives an empty image. The error pointer may be null; on success its string is not touched.
bool LookStage::Build(std::size_t environment, std::string* error) {
    if (environment >= m_index.environments.size()) {
        if (error) *error = "no environment " + std::to_string(environment);
        return false;
    }
    LoadResult r = m_catalogue.LoadNow(AssetReference(m_index.environments[environment]), "environment");
    if (!r.ok()) {
        if (error) *error = m_index.environments[environment] + " does not load";
        return false;
    }
    Scene& scene = m_engine.scene();
    m_catalogue.Instantiate(*r.result, scene, Vector3(0.f), Quat::identity);
    // The game paints the night colour for the fourth environment.
    m_night = environment == 3;
    scene.CreateGameObject("Effects").AddComponent<Effects>();
    // The camera hangs under a pivot so that Render can set the pitch on one object and the
    // distance on the other.
    m_pivot = &scene.CreateGameObject("LookPivot");
    m_camera = &scene.CreateGameObject("LookCamera", &m_pivot->transform());
    m_camera->tag = "MainCamera";
    Camera& cam = m_camera->AddComponent<Camera>();
    cam.backgroundColor = m_night ? m_index.cameraNightColor : m_index.cameraDayColor;
    cam.farClipPlane = 400.f;
    cam.referenceAspect = 9.f / 16.f;
    return true;
}

// Returns null when the index is past the list or the template does not load. Own units keep the
// identity rotation and look along +z; opponents get a half turn to face them.
GameObject* LookStage::Spawn(std::size_t type, const Vector3& at, bool self) {
    if (type >= m_index.units.size()) return nullptr;
    LoadResult r = m_catalogue.LoadNow(AssetReference(m_index.units[type]), "unit");
    if (!r.ok()) return nullptr;
    GameObject* o = m_catalogue.Instantiate(*r.result, m_engine.scene(), at, self ? Quat::identity : Quat::Euler(0, 180, 0));
    // A still shows the unit standing, not appearing.
    if (SpawnSparkle* sparkle = o ? o->GetComponentInChildren<SpawnSparkle>() : nullptr) sparkle->TurnOff();
    if (PlayerView* pv = o ? o->GetComponent<PlayerView>() : nullptr) {
        pv->self = self;
        pv->SetBodyMaterial(ModelParts::MaterialFor(self ? Palette::kSelf : Palette::kOpponent));
        pv->SetOtherMaterial(self ? pv->otherSelfMaterial : pv->otherOpponentMaterial);
    }
    return o;
}

GameObject* LookStage::SpawnWall(std::size_t type, const Vector3& at) {
    if (type >= m_index.walls.size()) return nullptr;
    LoadResult r = m_catalogue.LoadNow(AssetReference(m_index.walls[type]), "wall");
    return r.ok() ? m_catalogue.Instantiate(*r.result, m_engine.scene(), at, Quat::identity) : nullptr;
}

void LookStage::LayOutEverything() {
    // Gate, walls and towers as a siege level sets them, 25 ahead of the field's middle.
    SpawnWall(3, {0, 0, 25});
    SpawnWall(0, {-12.5f, 0, 25});
    SpawnWall(0, {12.5f, 0, 25});
    SpawnWall(1, {-22.f, 0, 25});
    SpawnWall(2, {22.f, 0, 25});
    // The same line broken, further back.
    for (auto [type, x] : {std::pair{3, 0.f}, {0, -12.5f}, {0, 12.5f}, {1, -22.f}, {2, 22.f}})
        if (GameObject* w = SpawnWall(static_cast<std::size_t>(type), {x, 0, 58}))
            if (WallView* v = w->GetComponent<WallView>()) v->WallStatus(false);
    // Subtracting 6.5 centres a row of 14 types on x 0: the first stands at -14.3, the last at
    // 14.3. Odd entries of the near army stand 1.5 further forward, at z -38.5 instead of -40.
    for (std::size_t i = 0; i < m_index.units.size(); ++i) {
        const float x = (static_cast<float>(i) - 6.5f) * 2.2f;
        Spawn(i, {x, 0, kBattleDistanceZ + (i % 2 ? 1.5f : 0.f)}, true);
        Spawn(i, {x, 0, 33.f}, false);
        // The close-up: a player's unit (its back to the camera) beside an opponent's of the same type.
        const float cx = (static_cast<float>(i % 7) - 3.f) * 2.3f, cz = i < 7 ? -1.5f : 3.5f;
        // Seven pairs fit a row. Type 8 has column 1, so cx is -4.6 and cz 3.5: its own unit
        // stands at x -5.1, its opponent at x -4.0, z 4.4.
        Spawn(i, {cx - 0.5f, 0, cz}, true);
        Spawn(i, {cx + 0.6f, 0, cz + 0.9f}, false);
    }
}

// Steps are a fixed 1/60 second, so the default of 20 frames advances the game by a third of a
// second however long they take to run.
void LookStage::Settle(int frames) {
    for (int f = 0; f < frames; ++f) m_engine.Frame(1.f / 60.f);
}

// Needs a successful Build first, since m_camera is dereferenced unchecked.
Camera& LookStage::camera() { return *m_camera->GetComponent<Camera>(); }

PixelImage LookStage::Render(const Pose& pose, int width, int height) {
    if (!m_render || !m_camera) return {};
    m_pivot->transform().SetPosition(pose.pivot);
    m_pivot->transform().SetEulerAngles({pose.tilt, 0, 0});
    m_camera->transform().SetLocalPosition(pose.local);
    Camera& cam = camera();
    cam.fieldOfView = pose.fov;
    cam.targetTexture = m_render->CreateRenderTexture(width, height);
    if (!cam.targetTexture) return {};
    m_render->RenderCamera(cam);
    PixelImage img = m_render->ReadPixels(cam.targetTexture.get());
    // Dropped only after the pixels are read, so the camera does not go on drawing into the
    // offscreen texture in later frames.
    cam.targetTexture.reset();
    return img;
}
