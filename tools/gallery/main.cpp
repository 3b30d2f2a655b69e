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

#include "game/scene/GameContent.h"
#include "game/scene/GameSystems.h"
#include "game/scene/LookStage.h"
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
// Holds a reference to the pose, so the poses must outlive the table.
struct View {
    const LookStage::Pose& pose;
    int w, h;
    const char* suffix;
};
// Widths are multiples of 270, because the contact sheet divides by that to get its shrink factor.
// The suffix keeps the three battle views from overwriting each other's file.
const View kViews[] = {
    {LookStage::kMenu, 540, 960, ""},
    {LookStage::kDrawing, 540, 960, ""},
    {LookStage::kBattle, 540, 960, ""},
    {LookStage::kBattle, 1080, 1920, "_1080x1920"},
    {LookStage::kBattle, 1080, 2340, "_1080x2340"},
    {LookStage::kCloseUp, 540, 960, ""},
    {LookStage::kWalls, 540, 960, ""},
};

// Box-filtered copy at 1/k of the size.
PixelImage Shrink(const PixelImage& src, int k) {
    PixelImage out;
    // Whole-number division drops leftover columns and rows: 1080x2340 at k = 4 becomes 270x585
    // with none left over.
    out.width = src.width / k;
    out.height = src.height / k;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Each channel is averaged by itself over k * k pixels and rounded down: 10, 11,
                // 11, 11 sum to 43 and give 10.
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
        // Each tile brings its own gap, the last one included. The seven 270-wide tiles make a
        // sheet 7 * 276 = 1932 wide, as high as the tallest of them.
        s.width += t.width + gap;
        s.height = std::max(s.height, t.height);
    }
    s.rgba.assign(static_cast<size_t>(s.width) * s.height * 4, 0);
    // Sets only the alpha bytes, so gaps and the space beyond shorter tiles come out opaque black.
    for (size_t i = 3; i < s.rgba.size(); i += 4) s.rgba[i] = 255;
    int ox = 0;
    for (const PixelImage& t : tiles) {
        // Copied row by row because a sheet row is longer than a tile row. Every tile starts at
        // row 0, which is what lines them up.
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
        // A final --content with no folder after it fails this test and ends up as an unknown
        // option.
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) Application::contentPath = argv[++i];
        else if (std::strcmp(argv[i], "--low") == 0) low = true;
        else {
            std::fprintf(stderr, "gallery: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Application::isHeadless = true;
    // The last argument, 0, keeps a driver already set in the environment. This must come before
    // the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "gallery: %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    Log::SetLevel(Log::Level::Warn);
    // One window serves every engine below, and being declared outside the loop it outlives them.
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
        // A throwaway engine without a window, used just to read the index. It is gone at the end
        // of the block, while index lives on to drive the loop.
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
        // Each environment gets a new engine and catalogue, so nothing built for one carries over
        // to the next. The index is therefore loaded again through this catalogue.
        Engine engine;
        GameSystems::Options so;
        so.window = &window;
        GameSystems sys = GameSystems::AddTo(engine, so);
        AssetCatalogue& catalogue = *sys.catalogue;
        RenderSystem& render = *sys.render;
        if (low) render.SetLook(RenderSystem::Look::Low());
        std::vector<ContentError> errors;
        CatalogueDef idx;
        GameContent::LoadIndex(catalogue, idx, errors);
        LookStage stage(engine, catalogue, idx);
        if (!stage.Build(e, &error)) {
            std::fprintf(stderr, "gallery: %s\n", error.c_str());
            return 1;
        }
        stage.LayOutEverything();
        stage.Settle(60);  // past the spawn sparkle
        const std::string envName = fs::path(idx.environments[e]).stem().string();
        std::vector<PixelImage> tiles;
        // The first view that fails ends the run with 1; images already written stay on disk.
        for (const View& v : kViews) {
            const PixelImage img = stage.Render(v.pose, v.w, v.h);
            if (img.empty()) {
                std::fprintf(stderr, "gallery: nothing was drawn (no GL?)\n");
                return 1;
            }
            const std::string file = (out / (envName + "_" + v.pose.name + v.suffix + ".png")).string();
            if (!img.WritePng(file, &error)) {
                std::fprintf(stderr, "gallery: %s\n", error.c_str());
                return 1;
            }
            ++written;
            // The factor is 2 for 540 and 4 for 1080, so every tile is 270 wide whatever the
            // view's size.
            tiles.push_back(Shrink(img, v.w / 270));
        }
        const std::string sheet = (out / ("sheet_" + envName + ".png")).string();
        if (!Sheet(tiles).WritePng(sheet, &error)) {
            std::fprintf(stderr, "gallery: %s\n", error.c_str());
            return 1;
        }
        std::printf("gallery: %s\n", sheet.c_str());
        // Empties the scene while the stage, the engine and the window still exist, before the end
        // of this pass destroys the first two.
        engine.scene().ClearForLoad();
    }
    std::printf("gallery: %d views of %zu environments in %s\n", written, index.environments.size(), out.string().c_str());
    return 0;
}
