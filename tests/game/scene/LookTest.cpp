#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../platform/render/RenderTestEnv.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/effects/Effects.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameSystems.h"
#include "game/scene/LookStage.h"
#include "game/scene/SideLook.h"
#include "game/style/Palette.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/catalogue/Template.h"
#include "platform/core/Application.h"
#include "platform/render/ParticleSystem.h"

namespace {

// The game's systems on the shared offscreen window and the authored content.
struct LookEnv {
    explicit LookEnv(Window* window) {
        Application::contentPath = INKFIELD_CONTENT_DIR;
        GameSystems::Options o;
        o.window = window;
        systems = GameSystems::AddTo(engine, o);
        std::vector<ContentError> errors;
        indexOk = GameContent::LoadIndex(*systems.catalogue, index, errors);
        stage = std::make_unique<LookStage>(engine, *systems.catalogue, index);
    }
    ~LookEnv() { engine.scene().ClearForLoad(); }
    template <class T>
    const T* Def(const std::string& key, const char* kind) {
        LoadResult r = systems.catalogue->LoadNow(AssetReference(key), kind);
        if (!r.ok()) return nullptr;
        kept.push_back(r.result);  // the definition lives in the template
        return r.result->Definition<T>();
    }
    std::vector<TemplatePtr> kept;
    Engine engine;
    GameSystems systems;
    CatalogueDef index;
    bool indexOk = false;
    std::unique_ptr<LookStage> stage;
};

// Pixels that change when `o` is hidden: its silhouette. Drawn without
// shadows, so its shadow on the ground does not count as the unit.
std::vector<bool> Mask(LookStage& stage, RenderSystem& render, GameObject& o, const LookStage::Pose& pose, int w, int h,
                       PixelImage* with = nullptr) {
    const RenderSystem::Look look = render.look();
    RenderSystem::Look flat = look;
    flat.shadows = false;
    render.SetLook(flat);
    const PixelImage a = stage.Render(pose, w, h);
    o.SetActive(false);
    const PixelImage b = stage.Render(pose, w, h);
    o.SetActive(true);
    render.SetLook(look);
    std::vector<bool> m(static_cast<size_t>(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t *p = a.At(x, y), *q = b.At(x, y);
            m[static_cast<size_t>(y) * w + x] = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        }
    if (with) *with = a;
    return m;
}

// Rows a mask covers above its lowest row (the shadow lies flat below the feet).
int Height(const std::vector<bool>& m, int w, int h) {
    int lo = h, hi = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m[static_cast<size_t>(y) * w + x]) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
    return hi >= lo ? hi - lo + 1 : 0;
}

Color Mean(const PixelImage& img, const std::vector<bool>& m, bool inside) {
    double r = 0, g = 0, b = 0;
    long n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (m[static_cast<size_t>(y) * img.width + x] == inside) {
                const std::uint8_t* p = img.At(x, y);
                r += p[0];
                g += p[1];
                b += p[2];
                ++n;
            }
    n = std::max(n, 1L);
    return Color(static_cast<float>(r / n / 255.0), static_cast<float>(g / n / 255.0), static_cast<float>(b / n / 255.0));
}

}  // namespace

// Sides far apart in hue, each 3:1 in luminance off every day ground; texts
// on their panels and buttons 4.5:1.
TEST(Look, PaletteReadsOnEveryGround) {
    LookEnv env(nullptr);
    ASSERT_TRUE(env.indexOk);
    const float hueGap = std::fabs(Palette::Hue(Palette::kSelf) - Palette::Hue(Palette::kOpponent));
    EXPECT_GT(std::min(hueGap, 360.f - hueGap), 120.f);
    for (size_t e = 0; e < env.index.environments.size(); ++e) {
        const EnvironmentDef* def = env.Def<EnvironmentDef>(env.index.environments[e], "environment");
        ASSERT_NE(def, nullptr);
        SCOPED_TRACE(env.index.environments[e]);
        if (def->night) continue;  // measured in the picture below
        EXPECT_GE(Palette::Contrast(Palette::kSelf, def->groundColour), 3.f);
        EXPECT_GE(Palette::Contrast(Palette::kOpponent, def->groundColour), 3.f);
    }
    EXPECT_GE(Palette::Contrast(Palette::kTextLight, Palette::kPanel), 4.5f);
    EXPECT_GE(Palette::Contrast(Palette::kTextDark, Palette::kAccent), 4.5f);
    EXPECT_GE(Palette::Contrast(Palette::kTextLight, Palette::kNeutral), 4.5f);
}

// Every authored level's walls, foot and top, lie inside the battle view at
// the reference shape and on the two tall phones, wherever in the drawing
// area (z from -45 to -11) the army's rear stands: the camera follows it, so
// an army drawn along the front line brings the camera nearest.
TEST(Look, WallsOfEveryLevelFitTheBattleViewOnEveryScreen) {
    LookEnv env(nullptr);
    ASSERT_TRUE(env.indexOk);
    std::vector<const WallDef*> walls;
    for (const std::string& k : env.index.walls) walls.push_back(env.Def<WallDef>(k, "wall"));
    GameObject& pivot = env.engine.scene().CreateGameObject("Pivot");
    GameObject& camObj = env.engine.scene().CreateGameObject("Camera", &pivot.transform());
    Camera& cam = camObj.AddComponent<Camera>();
    const LookStage::Pose& pose = LookStage::kBattle;
    cam.fieldOfView = pose.fov;
    cam.referenceAspect = 9.f / 16.f;
    camObj.transform().SetLocalPosition(pose.local);
    pivot.transform().SetEulerAngles({pose.tilt, 0, 0});
    const Vector3 levelRoot(0, 0, 30);  // where the level controller spawns a level
    for (const auto& [w, h] : {std::pair{540, 960}, {1080, 1920}, {1080, 2340}}) {
        env.systems.render->SetScreenSize(w, h);
        for (const std::string& key : env.index.levels) {
            const LevelDef* level = env.Def<LevelDef>(key, "level");
            ASSERT_NE(level, nullptr) << key;
            for (float rear : {-45.f, -28.f, -11.f}) {
                pivot.transform().SetPosition({0, 0, rear});
                for (const WallMarkerDef& m : level->walls) {
                    const WallDef* wd = walls[static_cast<size_t>(m.type) - 1];
                    const Quaternion rot = Quat::Euler(m.rotation);
                    for (float side : {-1.f, 1.f})
                        for (float up : {0.f, wd->height * m.scale.y}) {
                            const Vector3 end = levelRoot + m.position + rot * Vector3(side * 0.5f * wd->width * m.scale.x, up, 0);
                            const Vector3 s = cam.WorldToScreenPoint(end);
                            EXPECT_TRUE(s.x >= 0.f && s.x <= static_cast<float>(w) && s.y >= 0.f && s.y <= static_cast<float>(h))
                                << key << " at " << w << "x" << h << ", rear " << rear << ": wall end at (" << s.x << ", " << s.y << ")";
                        }
                }
            }
        }
    }
}

// At battle distance a unit stands 45 px tall at 540x960, and
// the two sides differ in hue and in shape (the cue that is not a colour).
TEST(Look, UnitsReadAtBattleDistance) {
    REQUIRE_GL();
    LookEnv env(SharedTestWindow());
    ASSERT_TRUE(env.stage->Build(0));
    const Vector3 at(0, 0, LookStage::kBattleDistanceZ);
    GameObject* self = env.stage->Spawn(0, at, true);
    GameObject* opp = env.stage->Spawn(0, at + Vector3(4, 0, 0), false);
    ASSERT_TRUE(self && opp);
    env.stage->Settle();
    PixelImage img;
    const int w = 540, h = 960;
    const std::vector<bool> ms = Mask(*env.stage, *env.systems.render, *self, LookStage::kBattle, w, h, &img);
    const std::vector<bool> mo = Mask(*env.stage, *env.systems.render, *opp, LookStage::kBattle, w, h);
    EXPECT_GE(Height(ms, w, h), 45);
    EXPECT_GE(Height(mo, w, h), 45);
    const float hs = Palette::Hue(Mean(img, ms, true)), ho = Palette::Hue(Mean(img, mo, true));
    EXPECT_GT(std::min(std::fabs(hs - ho), 360.f - std::fabs(hs - ho)), 60.f) << hs << " vs " << ho;

    // Shape: the same unit close up on either side; their silhouettes differ.
    self->transform().SetPosition({0, 0, 0});
    opp->SetActive(false);
    const LookStage::Pose& close = LookStage::kCloseUp;
    const std::vector<bool> a = Mask(*env.stage, *env.systems.render, *self, close, w, h);
    self->GetComponentInChildren<SideLook>()->Apply(false);
    const std::vector<bool> b = Mask(*env.stage, *env.systems.render, *self, close, w, h);
    long differ = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i];
        either += a[i] || b[i];
    }
    EXPECT_GT(static_cast<double>(differ) / static_cast<double>(std::max(either, 1L)), 0.06);
}

// Night keeps units and walls high in contrast against the ground around them
// (measured in the picture), in the full look and on the low setting.
TEST(Look, NightKeepsUnitsAndWallsAboveTheGround) {
    REQUIRE_GL();
    LookEnv env(SharedTestWindow());
    ASSERT_TRUE(env.stage->Build(3));
    ASSERT_TRUE(env.stage->night());
    RenderSystem& render = *env.systems.render;
    // The ground round a mask's box, 30 px wide.
    auto contrast = [&](GameObject& o) {
        PixelImage img;
        const std::vector<bool> m = Mask(*env.stage, render, o, LookStage::kBattle, 540, 960, &img);
        int lo = 960, hi = 0, left = 540, right = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x)
                if (m[static_cast<size_t>(y) * 540 + x]) {
                    lo = std::min(lo, y), hi = std::max(hi, y), left = std::min(left, x), right = std::max(right, x);
                }
        EXPECT_GT(hi, lo) << "not in view";
        std::vector<bool> ring(m.size(), true);
        for (int y = std::max(0, lo - 30); y < std::min(960, hi + 30); ++y)
            for (int x = std::max(0, left - 30); x < std::min(540, right + 30); ++x)
                ring[static_cast<size_t>(y) * 540 + x] = m[static_cast<size_t>(y) * 540 + x];
        return Palette::Contrast(Mean(img, m, true), Mean(img, ring, false));
    };
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "low setting" : "full look");
        render.SetLook(low ? RenderSystem::Look::Low() : RenderSystem::Look::High());
        for (bool side : {true, false}) {
            SCOPED_TRACE(side ? "player" : "opponent");
            GameObject* u = env.stage->Spawn(0, {0, 0, LookStage::kBattleDistanceZ}, side);
            ASSERT_NE(u, nullptr);
            env.stage->Settle(5);
            EXPECT_GE(contrast(*u), 3.f);
            u->SetActive(false);
        }
        GameObject* wall = env.stage->SpawnWall(0, {0, 0, 0});
        ASSERT_NE(wall, nullptr);
        env.stage->Settle(2);
        EXPECT_GE(contrast(*wall), 3.f) << "wall";
        wall->SetActive(false);
    }
}

// A blow, a fall and a breaking wall show without the combat code calling
// anything; a hard blow shakes the view and leaves the camera's pose alone.
TEST(Look, EffectsFollowWhatHappens) {
    REQUIRE_GL();
    LookEnv env(SharedTestWindow());
    ASSERT_TRUE(env.stage->Build(0));
    GameObject* unit = env.stage->Spawn(0, {0, 0, -20}, true);
    GameObject* wall = env.stage->SpawnWall(0, {0, 0, 10});
    ASSERT_TRUE(unit && wall);
    env.stage->Settle(60);  // the spawn sparkle is over
    Effects* fx = Effects::Instance();
    ASSERT_NE(fx, nullptr);
    auto count = [&](const char* name) {
        GameObject* o = env.engine.scene().Find(name);
        return o ? o->GetComponent<ParticleSystem>()->particleCount() : -1;
    };
    EXPECT_EQ(count("Spark"), 0);
    Camera& cam = env.stage->camera();
    const Vector3 pose = cam.transform().position();

    unit->GetComponent<PlayerView>()->hp -= 90.f;  // a hard blow
    env.stage->Settle(2);
    EXPECT_GT(count("Spark"), 0);
    EXPECT_GT(fx->shakeLeft(), 0.f);
    EXPECT_GT(glm::length(cam.viewPosition() - pose), 1e-4f);
    EXPECT_EQ(cam.transform().position(), pose);
    env.stage->Settle(30);
    EXPECT_EQ(fx->shakeLeft(), 0.f);
    EXPECT_EQ(cam.viewPosition(), pose);

    EXPECT_EQ(count("Chips"), 0);
    wall->GetComponent<WallView>()->WallStatus(false);
    env.stage->Settle(2);
    EXPECT_GT(count("Chips"), 0);
    EXPECT_GT(count("Dust"), 0);
}
