/*
 * Measures the cost of rebuilding and hit-testing a full game HUD, first through Google Benchmark
 * and then as summary figures printed by main. Each benchmark function builds its own Hud, whose
 * constructor sets up an engine with input and UI systems and fills the scene, then loops on
 * Rebuild or RaycastTop. Change edits the texts and the ink bar between rebuilds, so the still and
 * changing runs can be compared. In main both timed loops share one Hud, the unchanged one going
 * first.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "common/Figure.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {
// The drawing-stage HUD at full size: a bottom strip of fourteen deploy
// buttons (icon, ink count, lock caption), the ink bar, Go / Undo / Clear /
// Home / video buttons with icons and labels, the coin counter, the level
// label and the two army counters of the battle HUD.
struct Hud {
    // The engine owns the UI system and the scene. The raw pointers below lead into them, so they
    // hold only while this Hud and the objects it created live.
    Engine engine;
    UISystem* ui = nullptr;
    // Filled in a fixed order: coins, player count, enemy count. Change addresses them by index,
    // so a new counter belongs at the end or Change must follow.
    std::vector<Text*> counters;
    Image* inkFill = nullptr;

    Hud() {
        // Time is static and shared by every Hud built in this process, so it is reset before each
        // new engine starts.
        Time::Reset();
        engine.AddSystem(std::make_unique<InputSystem>(540, 960));
        ui = &engine.AddSystem(std::make_unique<UISystem>(540, 960));
        Scene& s = engine.scene();
        GameObject& canvasGo = s.CreateGameObject("GameCanvas");
        canvasGo.AddComponent<Canvas>();
        Transform* root = &canvasGo.transform();
        SpriteLibrary& sprites = ui->sprites();

        // Callers that pass one point as both anchors give a plain size, such as 800 by 60 for the
        // ink bar. Those that pass two points stretch over the parent, and the size is then a
        // correction to that stretch, zero for text that fills its parent.
        auto element = [&](const std::string& name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pos,
                           Vector2 size) -> RectTransform& {
            RectTransform& rt = RectTransform::Create(s, name, parent);
            rt.anchorMin = aMin;
            rt.anchorMax = aMax;
            rt.anchoredPosition = pos;
            rt.sizeDelta = size;
            return rt;
        };
        // Returns the component so that callers can keep its address or override a default, as the
        // enemy count does with its alignment.
        auto text = [&](const std::string& name, Transform* parent, const std::string& str, int size) -> Text& {
            RectTransform& rt = element(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
            Text& t = rt.gameObject().AddComponent<Text>();
            t.text = str;
            t.fontSize = size;
            t.alignment = TextAnchor::MiddleCenter;
            t.fontStyle = FontStyle::Bold;
            return t;
        };
        // Builds three objects: the background that carries the Button, an icon child and a label
        // child. Unlike text(), the label fits its size between 14 and 36. An empty label, as on
        // the home button, still adds a Text component.
        auto button = [&](const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                          const std::string& icon, const std::string& label) -> RectTransform& {
            RectTransform& rt = element(name, parent, anchor, anchor, pos, size);
            Image& bg = rt.gameObject().AddComponent<Image>();
            bg.sprite = sprites.RoundedRect(28);
            bg.type = Image::Type::Sliced;
            bg.color = {0.95f, 0.75f, 0.2f, 1};
            rt.gameObject().AddComponent<Button>();
            // The icon is a square of half the button's height, so a deploy button 240 high gets a
            // 120 by 120 icon. The label below takes the band up to 0.4 of the height.
            RectTransform& ic = element(name + "Icon", &rt.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 18},
                                        {size.y * 0.5f, size.y * 0.5f});
            ic.gameObject().AddComponent<Image>().sprite = sprites.Icon(icon);
            RectTransform& lb = element(name + "Label", &rt.transform(), {0, 0}, {1, 0.4f}, {0, 0}, {0, 0});
            Text& t = lb.gameObject().AddComponent<Text>();
            t.text = label;
            t.resizeTextForBestFit = true;
            t.resizeTextMinSize = 14;
            t.resizeTextMaxSize = 36;
            t.alignment = TextAnchor::MiddleCenter;
            return rt;
        };

        // Bottom panel with the scrolling strip of deploy buttons.
        RectTransform& bottom = element("ButtomRect", root, {0, 0}, {1, 0}, {0, 150}, {0, 300});
        bottom.gameObject().AddComponent<Image>().color = {0, 0, 0, 0.35f};
        bottom.gameObject().AddComponent<ScrollRect>();
        // The strip starts with zero width and relies on fitContentSize to grow to its buttons.
        // These alone need 14 * 220 + 13 * 20 = 3340 units before padding. The pivot on the left
        // edge makes it grow to the right.
        RectTransform& strip = element("DeployButtonsHolder", &bottom.transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 260});
        strip.pivot = {0, 0.5f};
        auto& row = strip.gameObject().AddComponent<HorizontalLayoutGroup>();
        row.spacing = 20;
        row.padding = {20, 20, 0, 0};
        row.fitContentSize = true;
        row.childAlignment = TextAnchor::MiddleLeft;
        // The scroll area was added before the strip existed, so the two are joined only here.
        bottom.gameObject().GetComponent<ScrollRect>()->content = &strip;
        const char* icons[] = {"shield", "sword", "heart", "ink", "star", "bow", "sword", "shield",
                               "bow", "sword", "camera", "coin", "gift", "home"};
        // The count must match the icons array, which has exactly 14 entries; a higher count would
        // read past its end. Labels run from 5 to 18 and captions from Level 0 to Level 39.
        for (int i = 0; i < 14; ++i) {
            RectTransform& b = button("DeployButton" + std::to_string(i), &strip.transform(), {0.5f, 0.5f}, {0, 0},
                                      {220, 240}, icons[i], std::to_string(5 + i));
            RectTransform& cap = element("UnlockInfo", &b.transform(), {0, 1}, {1, 1}, {0, 20}, {0, 40});
            Text& t = cap.gameObject().AddComponent<Text>();
            t.text = "Level " + std::to_string(3 * i);
            t.fontSize = 28;
            t.alignment = TextAnchor::MiddleCenter;
        }

        // Ink bar.
        RectTransform& bar = element("CapBar", root, {0.5f, 1}, {0.5f, 1}, {0, -220}, {800, 60});
        bar.gameObject().AddComponent<Image>().color = {0.2f, 0.2f, 0.2f, 0.8f};
        RectTransform& fill = element("CapBarFill", &bar.transform(), {0, 0}, {1, 1}, {0, 0}, {-8, -8});
        // Kept so that Change can move the bar without searching the scene.
        inkFill = &fill.gameObject().AddComponent<Image>();
        inkFill->type = Image::Type::Filled;
        inkFill->SetFillAmount(0.4f);

        // Action buttons.
        button("GoButton", root, {0.5f, 0}, {0, 420}, {360, 160}, "play", "GO!");
        button("UndoButton", root, {0, 0}, {120, 420}, {180, 160}, "undo", "Undo");
        button("ClearButton", root, {1, 0}, {-120, 420}, {180, 160}, "clear", "Clear");
        button("HomeButton", root, {0, 1}, {100, -100}, {140, 140}, "home", "");
        button("InkVideoButton", root, {1, 1}, {-100, -340}, {160, 160}, "video", "+3 Ink");

        // Coins, level, army counters.
        RectTransform& coins = element("Coins", root, {1, 1}, {1, 1}, {-170, -100}, {300, 90});
        coins.gameObject().AddComponent<Image>().sprite = sprites.RoundedRect(40);
        counters.push_back(&text("CoinText", &coins.transform(), "1250", 48));
        RectTransform& level = element("LevelInfo", root, {0.5f, 1}, {0.5f, 1}, {0, -110}, {500, 100});
        text("LevelText", &level.transform(), "Level 12", 64);
        RectTransform& counter = element("UnitCounter", root, {0.5f, 1}, {0.5f, 1}, {0, -330}, {600, 100});
        counter.gameObject().AddComponent<CanvasGroup>();
        counters.push_back(&text("PlayerCount", &counter.transform(), "24", 56));
        counters.push_back(&text("EnemyCount", &counter.transform(), "31", 56));
        // back() is the enemy count only because it was pushed last; a counter added in between
        // would take this alignment instead.
        counters.back()->alignment = TextAnchor::MiddleRight;

        // A few frames run before any timing, so that work done once at the start stays out of the
        // measured loops.
        for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60.f);
    }

    // What a frame with changing numbers costs: counters and the bar move.
    void Change(int frame) {
        // Values repeat every 100 frames: frame 7 gives 1257, 7, 43 and a fill of 0.07. All three
        // texts and the bar differ from one frame to the next, and the fill stops at 0.99 before
        // it wraps to 0.
        counters[0]->text = std::to_string(1250 + frame % 100);
        counters[1]->text = std::to_string(frame % 50);
        counters[2]->text = std::to_string(50 - frame % 50);
        inkFill->SetFillAmount(static_cast<float>(frame % 100) / 100.f);
    }
};

void BM_HudRebuild(benchmark::State& s) {
    Hud hud;
    // Only Rebuild is timed, not a whole engine frame. Feeding the index count to DoNotOptimize
    // keeps the result in use.
    for (auto _ : s) benchmark::DoNotOptimize(hud.ui->Rebuild().indices.size());
    // The sizes are read after the loop from the last draw list, so they add nothing to the time
    // and tell how much geometry the figure stands for.
    s.counters["vertices"] = static_cast<double>(hud.ui->drawList().vertices.size());
    s.counters["commands"] = static_cast<double>(hud.ui->drawList().commands.size());
}
BENCHMARK(BM_HudRebuild);

void BM_HudRebuild_CountersChanging(benchmark::State& s) {
    Hud hud;
    int frame = 0;
    for (auto _ : s) {
        // The edit is inside the timed loop, so this result also includes formatting the numbers.
        hud.Change(++frame);
        benchmark::DoNotOptimize(hud.ui->Rebuild().indices.size());
    }
}
BENCHMARK(BM_HudRebuild_CountersChanging);

void BM_HudRaycast(benchmark::State& s) {
    Hud hud;
    // The same point, halfway across the 540 wide screen, is tested each time with no Rebuild call
    // in between.
    for (auto _ : s) benchmark::DoNotOptimize(hud.ui->RaycastTop({270.f, 100.f}));
}
BENCHMARK(BM_HudRaycast);

// Gives the mean wall time of one call in microseconds, with the call's index passed to f. There
// is no warm-up or outlier removal, and n must be above zero because the total is divided by it.
template <class F>
double MicrosPer(int n, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
}
}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv. The figures further down are computed separately,
    // so a benchmark filter does not affect them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Hud hud;
    const int n = 2000;
    const double still = MicrosPer(n, [&](int) { benchmark::DoNotOptimize(hud.ui->Rebuild().indices.size()); });
    const double changing = MicrosPer(n, [&](int i) {
        hud.Change(i);
        benchmark::DoNotOptimize(hud.ui->Rebuild().indices.size());
    });
    PrintFigure("full HUD rebuild per frame (layout + draw list)", still, "us");
    PrintFigure("full HUD rebuild with three counters and the bar changing", changing, "us");
    // A 60 fps frame lasts 1e6 / 60, about 16667 us, so a rebuild of 500 us prints as 0.03. The
    // figure is a fraction, not a percentage.
    PrintFigure("share of a 60 fps frame spent rebuilding the HUD", changing / (1e6 / 60.0), "");
    PrintFigure("ratio changing texts / unchanged", changing / still, "x");
    benchmark::Shutdown();
    return 0;
}
