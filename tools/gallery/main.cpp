// The look's gallery: every environment in the menu, drawing-stage and
// battle views (the battle also at 1080x1920 and 1080x2340), and every unit
// type of both sides close up and at battle distance, on the authored
// content. Writes each view as a PNG and one contact sheet per environment.
//   gallery OUT [--content DIR] [--low]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/combat/PlayerView.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameSystems.h"
#include "game/scene/ModelParts.h"
#include "game/scene/UnitRig.h"
#include "game/style/Palette.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace fs = std::filesystem;

namespace {
struct View {
    std::string name;
    int w, h;
    Vector3 pivot;
    float tilt;
    Vector3 local;
    float fov;
};

// The game's camera poses: the pivot tilted per phase, the camera behind it.
const View kViews[] = {
    {"menu", 540, 960, {0, 4, 20}, 25.f, {0, 0, -40}, 40.f},
    {"drawing", 540, 960, {0, 4, 20}, 45.f, {0, 0, -40}, 40.f},
    {"battle", 540, 960, {0, 0, -40}, 34.f, {0, 1.7f, -32.3f}, 60.f},
    {"battle_1080x1920", 1080, 1920, {0, 0, -40}, 34.f, {0, 1.7f, -32.3f}, 60.f},
    {"battle_1080x2340", 1080, 2340, {0, 0, -40}, 34.f, {0, 1.7f, -32.3f}, 60.f},
    {"closeup", 540, 960, {0, 0, 0}, 18.f, {0, 1.2f, -13.f}, 40.f},
};

// Box-filtered copy at 1/k of the size.
PixelImage Shrink(const PixelImage& src, int k) {
    PixelImage out;
    out.width = src.width / k;
    out.height = src.height / k;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i) sum += src.At(x * k + i, y * k + j)[c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<std::uint8_t>(sum / (k * k));
            }
    return out;
}

// Tiles side by side, bottoms aligned, on a dark strip.
PixelImage Sheet(const std::vector<PixelImage>& tiles) {
    PixelImage s;
    const int gap = 6;
    for (const PixelImage& t : tiles) {
        s.width += t.width + gap;
        s.height = std::max(s.height, t.height);
    }
    s.rgba.assign(static_cast<size_t>(s.width) * s.height * 4, 0);
    for (size_t i = 3; i < s.rgba.size(); i += 4) s.rgba[i] = 255;
    int ox = 0;
    for (const PixelImage& t : tiles) {
        for (int y = 0; y < t.height; ++y)
            std::memcpy(&s.rgba[(static_cast<size_t>(y) * s.width + ox) * 4], t.At(0, y), static_cast<size_t>(t.width) * 4);
        ox += t.width + gap;
    }
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gallery OUT [--content DIR] [--low]\n");
        return 2;
    }
    const fs::path out = argv[1];
    Application::contentPath = INKFIELD_CONTENT_DIR;
    bool low = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) Application::contentPath = argv[++i];
        else if (std::strcmp(argv[i], "--low") == 0) low = true;
        else {
            std::fprintf(stderr, "gallery: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Application::isHeadless = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "gallery: %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    Log::SetLevel(Log::Level::Warn);
    Window window;
    WindowOptions wo;
    wo.headless = true;
    std::string error;
    if (!window.Open(wo, &error)) {
        std::fprintf(stderr, "gallery: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    Time::Reset();
    int written = 0;
    CatalogueDef index;
    {
        Engine probe;
        GameSystems::Options so;
        AssetCatalogue& cat = *GameSystems::AddTo(probe, so).catalogue;
        std::vector<ContentError> errors;
        if (!GameContent::LoadIndex(cat, index, errors)) {
            for (const ContentError& e : errors) std::fprintf(stderr, "gallery: %s\n", e.ToString().c_str());
            return 1;
        }
    }
    for (size_t e = 0; e < index.environments.size(); ++e) {
        Engine engine;
        GameSystems::Options so;
        so.window = &window;
        GameSystems sys = GameSystems::AddTo(engine, so);
        AssetCatalogue& catalogue = *sys.catalogue;
        RenderSystem& render = *sys.render;
        if (low) render.SetLook(RenderSystem::Look::Low());
        Scene& scene = engine.scene();
        std::vector<ContentError> errors;
        CatalogueDef idx;
        GameContent::LoadIndex(catalogue, idx, errors);
        auto load = [&](const std::string& key, const char* kind) -> TemplatePtr {
            LoadResult r = catalogue.LoadNow(AssetReference(key), kind);
            if (!r.ok()) std::fprintf(stderr, "gallery: %s does not load\n", key.c_str());
            return r.ok() ? r.result : nullptr;
        };
        TemplatePtr env = load(idx.environments[e], "environment");
        if (!env) return 1;
        catalogue.Instantiate(*env, scene, Vector3(0.f), Quat::identity);
        const bool night = e == 3;

        // Walls as a siege level lays them out, an opponent of every type
        // behind them, and the player's army at battle distance.
        const std::string wallKinds[] = {"Gate", "Wall", "Wall", "RoundTower", "SquareTower"};
        const float wallX[] = {0.f, -12.5f, 12.5f, -22.f, 22.f};
        for (int i = 0; i < 5; ++i) {
            const int t = i == 0 ? 3 : i < 3 ? 0 : i == 3 ? 1 : 2;
            TemplatePtr w = load(idx.walls[static_cast<size_t>(t)], "wall");
            if (w) catalogue.Instantiate(*w, scene, {wallX[i], 0, 25}, Quat::identity);
            (void)wallKinds;
        }
        auto spawn = [&](size_t type, const Vector3& at, bool self) {
            TemplatePtr t = load(idx.units[type], "unit");
            if (!t) return;
            GameObject* o = catalogue.Instantiate(*t, scene, at, self ? Quat::identity : Quat::Euler(0, 180, 0));
            PlayerView& pv = *o->GetComponent<PlayerView>();
            pv.self = self;
            pv.SetBodyMaterial(ModelParts::MaterialFor(self ? Palette::kSelf : Palette::kOpponent));
            pv.SetOtherMaterial(self ? pv.otherSelfMaterial : pv.otherOpponentMaterial);
        };
        for (size_t i = 0; i < idx.units.size(); ++i) {
            const float x = (static_cast<float>(i) - 6.5f) * 2.2f;
            spawn(i, {x, 0, -34.f + (i % 2 ? 1.5f : 0.f)}, true);
            spawn(i, {x, 0, 33.f}, false);
            // The close-up pairs: a player's unit in front of an opponent's of the same type.
            const float cx = (static_cast<float>(i % 7) - 3.f) * 2.3f, cz = i < 7 ? -1.5f : 3.5f;
            spawn(i, {cx - 0.5f, 0, cz}, true);
            spawn(i, {cx + 0.6f, 0, cz + 0.9f}, false);
        }
        for (int f = 0; f < 20; ++f) engine.Frame(1.f / 60.f);

        GameObject& pivot = scene.CreateGameObject("Pivot");
        GameObject& camObj = scene.CreateGameObject("Camera", &pivot.transform());
        Camera& cam = camObj.AddComponent<Camera>();
        cam.backgroundColor = night ? idx.cameraNightColor : idx.cameraDayColor;
        cam.farClipPlane = 400.f;
        cam.referenceAspect = 9.f / 16.f;
        std::vector<PixelImage> tiles;
        for (const View& v : kViews) {
            pivot.transform().SetPosition(v.pivot);
            pivot.transform().SetEulerAngles({v.tilt, 0, 0});
            camObj.transform().SetLocalPosition(v.local);
            cam.fieldOfView = v.fov;
            cam.targetTexture = render.CreateRenderTexture(v.w, v.h);
            render.RenderCamera(cam);
            const PixelImage img = render.ReadPixels(cam.targetTexture.get());
            const std::string file = (out / (env->name() + "_" + v.name + ".png")).string();
            if (!img.WritePng(file, &error)) {
                std::fprintf(stderr, "gallery: %s\n", error.c_str());
                return 1;
            }
            ++written;
            tiles.push_back(Shrink(img, v.w / 270));
        }
        cam.targetTexture.reset();
        const std::string sheet = (out / ("sheet_" + env->name() + ".png")).string();
        if (!Sheet(tiles).WritePng(sheet, &error)) {
            std::fprintf(stderr, "gallery: %s\n", error.c_str());
            return 1;
        }
        std::printf("gallery: %s\n", sheet.c_str());
        engine.scene().ClearForLoad();
    }
    std::printf("gallery: %d views of %zu environments in %s\n", written, index.environments.size(), out.string().c_str());
    return 0;
}
