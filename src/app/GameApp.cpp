/*
 * Takes one run of the game from its options to an exit code. Run prepares the data folder, log,
 * content paths and saved store, opens the window, builds the engine's systems, hooks up a script
 * if there is one, loads the first scene and then hands over to a windowed or a headless frame
 * loop. Both loops share LoopDone and AfterFrame, and Finish writes the report afterwards. The
 * order of start-up matters: later steps read the paths, the headless flag and the store that
 * earlier ones set. Report sections are lambdas that read live state, so a script can query the
 * report during the run.
 */
#include "GameApp.h"

#include <SDL.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "DrawingReport.h"
#include "InputScript.h"
#include "ShopReport.h"
#include "ScreensReport.h"
#include "ServicesReport.h"
#include "game/camera/CameraController.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/WallView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DrawController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/flow/Navigation.h"
#include "game/level/CastleController.h"
#include "game/level/LevelView.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GameContent.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "game/services/GraphicsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/shop/StoreManager.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIConfigPanel.h"
#include "game/ui/UIController.h"
#include "game/units/AirTarget.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"
#include "platform/ui/DevOverlay.h"

namespace fs = std::filesystem;

namespace {
// 600 frames at 1/60 s each make a demo of 10 seconds of game time.
constexpr long kDemoFrames = 600;
// That is 108000 frames. It ends a headless script run that has no frame limit of its own, and it
// also bounds the waits a script may ask for.
constexpr long kScriptFrameCap = 60L * 60 * 30;  // half an hour of game at 60 fps
// The fixed step of a headless frame; LoadScript uses the same value to turn a frame count into
// seconds.
constexpr float kFrameSeconds = 1.f / 60.f;

// SIGINT or SIGTERM received by a headless run (0: none). A handler can
// only set a flag; the frame loop reads it between frames.
std::atomic<int> g_stopSignal{0};

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

// The handlers reset themselves, so a second signal stops a run that hangs.
void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = &OnStopSignal;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// SDL hands over a string the caller must free, so it is copied before SDL_free. When SDL gives no
// path, a folder under the system's temporary directory is used instead.
std::string DefaultDataDir() {
    std::string dir;
    if (char* p = SDL_GetPrefPath("Inkfield", "Inkfield")) {
        dir = p;
        SDL_free(p);
    }
    if (dir.empty()) dir = (fs::temp_directory_path() / "inkfield").string();
    return dir;
}

std::string DefaultContentDir() {
    // ./content, then next to the executable or up to four folders above it
    // (a build folder inside the source tree), then the source tree it was built from.
    std::vector<fs::path> candidates{"content"};
    if (char* base = SDL_GetBasePath()) {
        fs::path p(base);
        SDL_free(base);
        for (int up = 0; up <= 4 && !p.empty(); ++up, p = p.parent_path()) candidates.push_back(p / "content");
    }
    candidates.emplace_back(INKFIELD_SOURCE_CONTENT_DIR);
    for (const auto& c : candidates)
        if (fs::is_regular_file(c / "catalogue.json")) return fs::absolute(c).lexically_normal().string();
    // No candidate held a catalogue.json. The plain relative name is returned anyway, and
    // CheckContent decides later whether the run can go on.
    return "content";
}
}  // namespace

// Keeps the parsed script between LoadScript, which runs before there is an engine, and
// StartScript, which moves it into the runner. The header only forward-declares this type, so the
// GameApp destructor has to be defined below this point, where the type is complete.
struct LoadedScript {
    InputScript script;
};

GameApp::GameApp(AppOptions options) : m_options(std::move(options)) {}

// The subscriptions are dropped first because their callbacks refer to the event table of the
// script runner, which the engine owns. Resetting the engine before them would leave game events
// pointing at a destroyed runner.
GameApp::~GameApp() {
    // The scene and its systems go before the GL context they draw into.
    m_scriptSubscriptions.clear();
    Services::Os().screenshotSource = nullptr;  // it reads this window
    m_engine.reset();
    m_window.reset();
    // Prefs holds a pointer to m_store, which is destroyed with the other members once this body
    // ends. Unbinding comes after the engine is gone, so systems still have a bound store while
    // they shut down.
    Prefs::Bind(nullptr);
}

// Settles m_options.dataDir for good: the log, the store, the services file, the walkable cache
// and the default report path are all built from it, so this has to run before any of them.
bool GameApp::PrepareDataDir(std::string& error) {
    if (m_options.dataDir.empty()) m_options.dataDir = DefaultDataDir();
    std::error_code ec;
    // A folder that already exists is no error here; only a real failure sets ec.
    fs::create_directories(m_options.dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + m_options.dataDir + ": " + ec.message();
        return false;
    }
    m_logPath = (fs::path(m_options.dataDir) / "inkfield.log").string();
    m_storePath = (fs::path(m_options.dataDir) / "store.db").string();
    // Append mode creates a missing log but leaves the lines of earlier runs in place. The probe
    // closes on return, before Log::Configure opens the same path.
    std::ofstream probe(m_logPath, std::ios::app);
    if (!probe) {
        error = "the data folder " + m_options.dataDir + " is not writable (cannot open " + m_logPath + ")";
        return false;
    }
    return true;
}

// m_window is created even if opening fails, so after this call code asks IsOpen() rather than
// testing the pointer. A failed open is an error only for a windowed run.
bool GameApp::OpenWindow(std::string& error) {
    m_window = std::make_unique<Window>();
    WindowOptions wo;
    wo.width = m_options.width;
    wo.height = m_options.height;
    wo.headless = Application::isHeadless;
    std::string why;
    if (m_window->Open(wo, &why)) return true;
    if (Application::isHeadless) {
        // Headless without GL: the null renderer keeps the simulation going.
        Log::Warn("no GL context ({}); running with the null renderer", why);
        return true;
    }
    error = "cannot open the game window: " + why;
    return false;
}

namespace {
// The window's focus and minimising stand for a phone app leaving and regaining the foreground.
void ForwardForegroundEvent(const SDL_Event& ev) {
    if (ev.type == SDL_APP_WILLENTERBACKGROUND) Application::SetPaused(true);
    if (ev.type == SDL_APP_DIDENTERFOREGROUND) Application::SetPaused(false);
    // SDL_Event is a union: ev.window holds meaningful data only when the type is SDL_WINDOWEVENT,
    // so everything else must leave before the switch.
    if (ev.type != SDL_WINDOWEVENT) return;
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocus(true); break;
        case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
        default: break;
    }
}
}  // namespace

// Needs the result of OpenWindow and the headless flag, and must come before StartScript, which
// adds its runner to this engine. The raw pointers kept here belong to the engine and are valid
// only while it lives.
void GameApp::CreateSystems() {
    m_engine = std::make_unique<Engine>();
    Engine& e = *m_engine;
    // False for a headless run that got no GL context. The systems then receive a null window but
    // still the requested width and height.
    const bool gl = m_window && m_window->IsOpen();
    GameSystems::Options so;
    so.window = gl ? m_window.get() : nullptr;
    so.width = m_options.width;
    so.height = m_options.height;
    so.openAudioDevice = !Application::isHeadless;
    const GameSystems systems = GameSystems::AddTo(e, so);
    m_render = systems.render;
    m_catalogue = systems.catalogue;
    // Baked walkable tiles kept next to the store: a later run does not bake them again.
    systems.navigation->SetBakedTilesFile((fs::path(m_options.dataDir) / "walkable.cache").string());
    // The key must already be set in LevelController::levelFileOverride, which Run does before
    // calling this. The catalogue then resolves that key to the tester's own file.
    if (!m_options.levelFile.empty()) m_catalogue->MapFile(LevelController::levelFileOverride.key, m_options.levelFile);
    InputSystem& input = *systems.input;

    // Always there for its actions; drawn only when it could attach to a window.
    m_overlay = &e.AddSystem(std::make_unique<DevOverlay>());
    // Registered whether or not the overlay can be drawn, so a script's devAction hook can run it
    // by its label in a headless run too.
    m_overlay->AddAction("Tuning panel", [] { UIConfigPanel::ToggleCurrent(); });
    DevOverlay* overlay = nullptr;
    if (gl && !Application::isHeadless && m_overlay->AttachToCurrentContext()) overlay = m_overlay;
    // The local pointer is set only when the overlay is attached to a real window. These rows and
    // the coin action are therefore absent from a headless run.
    if (overlay) {
        overlay->AddRow("phase", [] { return std::string(GlobalData::PhaseName()); });
        overlay->AddRow("level index", [] { return std::to_string(LevelController::GetCurrentLevelIndex()); });
        overlay->AddRow("environment", [] { return std::to_string(EnvironmentController::GetCurrentEnvironmentIndex()); });
        overlay->AddRow("time scale", [] { return std::to_string(Time::timeScale()); });
        overlay->AddAction("Give 1000 coins", [] { UIButton::GiveTestCurrency(); });
    }
    if (gl)
        m_window->SetEventCallback([&input, overlay](const void* ev) {
            // Focus and pause changes are forwarded whatever the overlay does. The overlay then
            // sees the event before it is asked whether it wants the pointer; while it does, the
            // game's input gets no events, so a click on a panel does not also draw on the field
            // behind it.
            ForwardForegroundEvent(*static_cast<const SDL_Event*>(ev));
            if (overlay) overlay->HandleSdlEvent(ev);
            if (!overlay || !overlay->wantsPointer()) input.HandleSdlEvent(ev);
        });
}

// Returns 1 when the set-up fails, 2 when the script cannot be loaded or names something unknown,
// and 3 when it fails or is cut short by the end of the run. Before the log is configured, stderr
// is the only place for a message.
int GameApp::Run() {
    std::string error;
    if (!PrepareDataDir(error)) {
        std::fprintf(stderr, "inkfield: %s\n", error.c_str());
        return 1;
    }
    if (!Log::Configure(m_logPath, &error)) {
        std::fprintf(stderr, "inkfield: cannot open the log %s: %s\n", m_logPath.c_str(), error.c_str());
        return 1;
    }
    Log::Level level = Log::Level::Info;
    Log::ParseLevel(m_options.logLevel, level);
    Log::SetLevel(level);

    Application::persistentDataPath = m_options.dataDir;
    Application::contentPath = m_options.contentDir.empty() ? DefaultContentDir() : m_options.contentDir;
    // The demo implies headless. The flag must be final before the window, the audio device and
    // the choice of frame loop, which all depend on it.
    Application::isHeadless = m_options.headless || m_options.demo;
    // Headless means an offscreen GL context where one can be had.
    if (Application::isHeadless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Seeded before any scene is loaded, so the random draws made while building the level follow
    // from the seed as well.
    Random::InitState(m_options.seed);
    {
        // Tells a services file asked for by option from the default one in the data folder;
        // InstallFromFile receives the distinction along with the path.
        const bool named = !m_options.servicesFile.empty();
        const std::string path = named ? m_options.servicesFile : (fs::path(m_options.dataDir) / "services.json").string();
        const auto problems = Services::InstallFromFile(path, named);
        // path and problems are captured by value: both are locals of this block, while the
        // section runs much later.
        m_report.AddSection([path, problems](nlohmann::json& j) {
            j["services"] = {{"file", path}, {"errors", problems}};
            if (const AnalyticsLog* a = Services::simulated().analytics)
                j["services"]["analyticsLines"] = a->written() + a->waiting();
        });
    }
    Log::Info("Inkfield {} starting: seed {}, data {}, content {}", Application::version, m_options.seed,
              m_options.dataDir, Application::contentPath);

    // Parsed before a window or engine exists, so a mistake in the script ends the run early.
    // Attaching it has to wait for StartScript, which needs the engine and the store.
    if (!LoadScript()) return 2;
    if (!CheckContent()) return 1;
    // A tester's level: read from its own file under a key of the catalogue's.
    LevelController::levelFileOverride = m_options.levelFile.empty() ? AssetReference() : AssetReference("tester/level.json");
    GraphicsManager::startLow = m_options.lowGraphics;
    // Without a trace file the writer is never opened, yet the same object still supplies unit ids
    // to the drawing report.
    if (!m_options.traceFile.empty()) {
        if (!m_trace.Open(m_options.traceFile, m_options.traceEvery, &error)) {
            std::fprintf(stderr, "inkfield: --trace: %s\n", error.c_str());
            return 1;
        }
    }

    // A store that fails to open gives a warning, not an exit: the run goes on, and the "store"
    // section of the report carries the problem. Prefs is bound here because StartScript writes
    // saved values through it and the scene reads them.
    m_store = std::make_unique<PersistentStore>();
    if (!m_store->Open(m_storePath)) Log::Warn("saved state: {}", m_store->problem());
    Prefs::Bind(m_store.get());

    if (!OpenWindow(error)) {
        Log::Error("{}", error);
        std::fprintf(stderr, "inkfield: %s\n", error.c_str());
        return 1;
    }
    // A window keeps a copy of each presented frame (a read-back) only when something will ask for it.
    if (m_window->IsOpen() && !Application::isHeadless)
        m_window->SetKeepLastFrame(!m_options.screenshotFile.empty() || m_options.screenshotEvery > 0 ||
                                   !m_options.scriptFile.empty());
    CreateSystems();
    // The share plug-in's screenshot: the last frame drawn, as PNG bytes.
    Services::Os().screenshotSource = [this] {
        return m_window && m_window->IsOpen() ? m_window->LastFrame().EncodePng() : std::vector<std::uint8_t>{};
    };
    // Placed between the systems and the first scene load: the runner needs the engine, while its
    // saved values and event subscriptions must be in place before loading starts, or the scene
    // would read old values and the script would miss the earliest events.
    if (!StartScript()) return 2;
    GamePlayScene::Register(m_engine->sceneManager());
    // The load is requested and then processed right here, ahead of the first pass of the frame
    // loop.
    m_engine->sceneManager().LoadScene(0);
    m_engine->ProcessSceneLoad();

    // This section and those below fetch the controllers again on each call instead of capturing
    // them, since they may be absent or replaced by the time the report is built.
    m_report.AddSection([](nlohmann::json& j) { j["savedLevelIndex"] = LevelController::GetCurrentLevelIndex(); });
    m_report.AddSection([](nlohmann::json& j) {
        j["environmentIndex"] = EnvironmentController::GetCurrentEnvironmentIndex();
        Controller* c = Controller::self();
        LevelController* lc = c ? c->levelController() : nullptr;
        PlayerController* pc = c ? c->playerController() : nullptr;
        // Stays JSON null until a level has spawned; PrintSummary tests for an object before it
        // reads the name.
        nlohmann::json level = nullptr;
        if (lc && lc->currentLevel) {
            level = {{"name", lc->currentLevelName},
                     {"random", lc->isPlayingRandomLevel},
                     {"opponentSize", lc->currentLevel->GetOpponentSize()}};
        }
        j["level"] = level;
        // Without a player controller both counts are left out instead of being written as null,
        // so readers need a default, as PrintSummary has with value(..., 0).
        if (pc) {
            j["opponentUnits"] = pc->opponentPlayerViews.size();
            j["opponentWalls"] = pc->opponentWalls.size();
        }
    });
    m_report.AddSection([](nlohmann::json& j) {
        // The player's walls stand only on castle levels: the castle's pieces.
        j["castleLevel"] = GlobalData::isInPlayerCastleLevel;
        Controller* c = Controller::self();
        PlayerController* pc = c ? c->playerController() : nullptr;
        auto walls = nlohmann::json::array();
        if (pc)
            for (const auto& ref : pc->selfWalls)
                if (const WallView* w = ref.get()) walls.push_back({{"name", w->gameObject().name}, {"hp", w->hp}});
        j["playerWalls"] = walls;
    });
    // Reads m_store without a null check, which holds because the store is created before this
    // section is added and lives until GameApp is destroyed.
    m_report.AddSection([this](nlohmann::json& j) {
        j["store"] = {{"path", m_storePath},
                      {"problem", m_store->problem()},
                      {"keptAside", m_store->setAsidePath()},
                      {"mode", PersistentStore::ModeName(m_store->mode())},
                      {"failedWrites", m_store->failedWrites()}};
    });
    AddDrawingReport(m_report, m_trace);
    m_report.AddSection([](nlohmann::json& j) {
        Controller* c = Controller::self();
        BattleController* bc = c ? c->battleController() : nullptr;
        // A battle that has not started gives null, which keeps it distinct from one that started
        // and is still undecided.
        if (!bc || !bc->battleStarted()) {
            j["battle"] = nullptr;
            return;
        }
        // Undecided (the run ended first): the time so far and the armies now.
        const BattleResult& r = bc->result();
        // Decides where the figures come from: the stored result once the battle has ended, live
        // values before. A battle stopped at 12.5 s with 4 player units against 3 opponents gives
        // winner "none", endTime 12.5 and the counts 4 and 3.
        const bool over = r.how != BattleEnd::None;
        // c cannot be null here, because bc was obtained through it and has passed the check
        // above.
        PlayerController* pc = c->playerController();
        j["battle"] = {{"winner", !over ? "none" : r.playerWon ? "player" : "opponent"},
                       {"endTime", over ? r.endTime : bc->battleTime()},
                       {"playerUnits", over ? r.selfCount : pc ? static_cast<int>(pc->selfPlayers.size()) : 0},
                       {"opponentUnits", over ? r.opponentCount : pc ? static_cast<int>(pc->opponentPlayerViews.size()) : 0},
                       {"how", BattleEndName(r.how)}};
    });
    AddShopReport(m_report);
    AddScreensReport(m_report);
    AddServicesReport(m_report);

    m_report.AddSection([](nlohmann::json& j) {
        // The key exists only after a signal. Two signals are caught, so anything other than
        // SIGINT is SIGTERM.
        if (const int sig = g_stopSignal.load()) j["stoppedBy"] = sig == SIGINT ? "SIGINT" : "SIGTERM";
    });

    if (Application::isHeadless)
        RunHeadless();
    else
        RunWindowed();
    // Runs before the exit code is chosen, so a failed or interrupted script still leaves its
    // report.
    Finish();
    // Checked ahead of the script's state: a signal that cuts a script short would otherwise count
    // as an unfinished script and return 3.
    if (const int sig = g_stopSignal.load()) {
        // Stopped like a closed window: the report and the store are written, nothing failed.
        std::fprintf(stderr, "inkfield: stopped by %s after %ld frames\n", sig == SIGINT ? "SIGINT" : "SIGTERM",
                     m_framesRun);
        return 0;
    }
    // The runner belongs to the engine, which is still alive at this point; it goes in the
    // destructor.
    if (m_script) {
        const ScriptResult& r = m_script->result();
        // Still running means that something else ended the loop, either the frame limit or the
        // closing of the window.
        if (r.status == ScriptResult::Status::Running) {
            std::fprintf(stderr, "inkfield: %s:%d: the run ended before the script did (line %d)\n",
                         m_options.scriptFile.c_str(), m_script->currentLine(), m_script->currentLine());
            return 3;
        }
        // A failure goes to stderr and any other outcome to stdout.
        std::fprintf(r.status == ScriptResult::Status::Failed ? stderr : stdout, "%s\n", r.Describe().c_str());
        if (r.status == ScriptResult::Status::Failed) return 3;
    }
    return 0;
}

// Reads the index through a catalogue made just for this check, since the engine's own does not
// exist yet. The parsed index is thrown away; only success matters, and on failure every error
// goes to both the log and stderr.
bool GameApp::CheckContent() {
    // Without a usable index no scene can load: say so rather than run an empty game.
    auto catalogue = ContentSceneSetup::CreateCatalogue(Application::contentPath);
    CatalogueDef index;
    std::vector<ContentError> errors;
    if (GameContent::LoadIndex(*catalogue, index, errors)) return true;
    for (const ContentError& e : errors) {
        Log::Error("{}", e.ToString());
        std::fprintf(stderr, "inkfield: content %s: %s\n", Application::contentPath.c_str(), e.ToString().c_str());
    }
    return false;
}

// Having no script counts as success and leaves m_loadedScript null, which is how StartScript
// knows there is nothing to attach.
bool GameApp::LoadScript() {
    if (m_options.scriptFile.empty()) return true;
    m_loadedScript = std::make_unique<LoadedScript>();
    std::vector<ScriptError> errors;
    // No wait may outlast the run's frames.
    ScriptLimits limits;
    // With a limit of 300 frames a wait may last at most 300/60 = 5 s. With no limit the cap of
    // 108000 frames allows 1800 s.
    limits.maxSeconds = static_cast<float>(m_options.frames > 0 ? m_options.frames : kScriptFrameCap) * kFrameSeconds;
    if (InputScript::Load(m_options.scriptFile, m_loadedScript->script, errors, limits)) return true;
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.Describe().c_str());
    return false;
}

// Gives the runner its hooks into the game, writes the script's saved values, registers the names
// it may wait for and finally validates it. Validation must stay last, because a name registered
// after it would count as unknown.
bool GameApp::StartScript() {
    if (!m_loadedScript) return true;
    ScriptHooks hooks;
    hooks.currentPhase = [] { return std::string(GlobalData::PhaseName()); };
    hooks.storeValue = [this](const std::string& key) -> std::optional<std::string> {
        auto& values = m_store->values();
        auto it = values.find(key);
        // A key never saved gives nullopt, which the caller can tell apart from a saved empty
        // string.
        if (it == values.end()) return std::nullopt;
        if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
        // fmt writes the shortest text that reads back as the same float: 0.5 gives "0.5", where
        // std::to_string would give "0.500000".
        if (auto* f = std::get_if<float>(&it->second)) return fmt::format("{}", *f);
        return std::get<std::string>(it->second);
    };
    hooks.screenshot = [this](const std::string& file, std::string* error) {
        if (!m_window->IsOpen()) {
            if (error) *error = "no GL context to take a screenshot with";
            return false;
        }
        return m_window->Screenshot(file, error);
    };
    hooks.worldToScreen = [this](const Vector3& world) -> std::optional<Vector2> {
        // The camera the player looks through (the spectator one while it is on).
        Controller* c = Controller::self();
        Cam::CameraController* rig = c ? c->cameraController() : nullptr;
        // Before a camera rig exists, or when it has no active camera, the scene's main camera is
        // used instead.
        Camera* cam = rig && rig->GetActiveCamera() ? rig->GetActiveCamera() : Camera::main(m_engine->scene());
        if (!cam) return std::nullopt;
        Vector3 p = cam->WorldToScreenPoint(world);
        // The z of a screen point is its depth in front of the camera. At zero or below the point
        // lies on or behind the camera plane, where x and y do not describe a visible place.
        if (p.z <= 0.f) return std::nullopt;
        return Vector2(p.x, p.y);
    };
    hooks.reportValue = [this](const std::string& pointer, std::string* error) -> std::optional<std::string> {
        // Builds the whole report anew for each query, so the script sees values as they are at
        // that moment, not as they were at the last frame written.
        const nlohmann::json j = m_report.ToJson(m_options.seed, m_framesRun);
        try {
            // Parsing a malformed pointer and looking up a missing path both throw, so both stand
            // inside the try; either one becomes nullopt with a message.
            const nlohmann::json& v = j.at(nlohmann::json::json_pointer(pointer));
            // Strings are returned without JSON quotes so that they compare as plain text; other
            // values use their JSON form, such as 3, true or null.
            return v.is_string() ? v.get<std::string>() : v.dump();
        } catch (const nlohmann::json::exception& e) {
            if (error) *error = std::string("no such value (") + e.what() + ")";
            return std::nullopt;
        }
    };
    // False both when there is no overlay and when the action was not run.
    hooks.devAction = [this](const std::string& label) { return m_overlay && m_overlay->RunAction(label); };
    // The script's saved values, before the scene reads any.
    for (const ScriptCommand& c : m_loadedScript->script.storeLines()) {
        // The text decides the type, and a number must use up the whole value. "12" is saved as an
        // int and "12.5" as a float. "3000000000" does not fit an int and so becomes a float,
        // while "12abc" and an empty value stay strings.
        long long n = 0;
        double d = 0;
        const char* b = c.value.data();
        const char* e = b + c.value.size();
        if (auto r = std::from_chars(b, e, n); r.ec == std::errc() && r.ptr == e && n >= INT32_MIN && n <= INT32_MAX)
            Prefs::SetInt(c.name, static_cast<int>(n));
        else if (auto r2 = std::from_chars(b, e, d); r2.ec == std::errc() && r2.ptr == e)
            Prefs::SetFloat(c.name, static_cast<float>(d));
        else
            Prefs::SetString(c.name, c.value);
    }
    // The engine takes ownership of the runner and m_script only observes it. The script is moved
    // out here, so m_loadedScript must not be read afterwards; the saved values above had to be
    // taken first.
    m_script = &m_engine->AddSystem(
        std::make_unique<InputScriptRunner>(*m_engine, std::move(m_loadedScript->script), std::move(hooks)));
    ScriptEvents& ev = m_script->events();
    // A condition is a state that can be tested at any time, unlike the events below, which are
    // moments. It holds once a level has spawned.
    ev.AddCondition("loaded", [] {
        Controller* c = Controller::self();
        LevelController* lc = c ? c->levelController() : nullptr;
        return lc && lc->currentLevel;
    });
    // The game's named moments: every static event of the game, fired as it is raised.
    auto relay = [this, &ev]<class... A>(Event<A...>& e, const char* name) {
        // The name is declared before the subscription, which makes it known to Validate even if
        // the event never fires. The callback accepts the event's arguments and drops them, since
        // a script waits for the name alone. It keeps the bare pointer to the name, so callers
        // must pass string literals.
        ev.AddEvent(name);
        m_scriptSubscriptions.emplace_back(e, [&ev, name](A...) { ev.Fire(name); });
    };
    // The text given here is the name a script has to write. An event the game gains later needs
    // its own line in this list before scripts can wait for it.
    relay(AddressableController::OnPlayersDoneLoaded, "OnPlayersDoneLoaded");
    relay(AddressableController::OnWallsDoneLoaded, "OnWallsDoneLoaded");
    relay(AddressableController::OnLevelIsLoaded, "OnLevelIsLoaded");
    relay(AddressableController::OnEnvironmentIsLoaded, "OnEnvironmentIsLoaded");
    relay(AddressableController::OnEnvironmentMapIsLoaded, "OnEnvironmentMapIsLoaded");
    relay(AddressableController::OnEnvironmentMapSpawned, "OnEnvironmentMapSpawned");
    relay(AddressableController::OnDoneLoadingEverything, "OnDoneLoadingEverything");
    relay(LevelController::OnLevelSpawned, "OnLevelSpawned");
    relay(CastleController::OnCastleSpawn, "OnCastleSpawn");
    relay(Navigation::OnSceneLoadStarted, "OnSceneLoadStarted");
    relay(Navigation::OnSceneLoadFinished, "OnSceneLoadFinished");
    relay(GameController::OnPhaseChanged, "OnPhaseChanged");
    relay(UIController::OnMenuUIOpen, "OnMenuUIOpen");
    relay(UIController::OnPreGameUIOpen, "OnPreGameUIOpen");
    relay(UIController::OnGameUIOpen, "OnGameUIOpen");
    relay(UIController::OnGameOverUIOpen, "OnGameOverUIOpen");
    relay(UIController::OnSettingsUIOpen, "OnSettingsUIOpen");
    relay(UIController::OnScreenChanged, "OnScreenChanged");
    relay(DrawController::OnInkChanged, "OnInkChanged");
    relay(DrawController::OnInkFillChanged, "OnInkFillChanged");
    relay(DrawController::OnTutorialHint, "OnTutorialHint");
    relay(DrawController::OnDrawHereTextStatus, "OnDrawHereTextStatus");
    relay(DeployButtonView::OnSelectItemInStore, "OnSelectItemInStore");
    relay(BattleController::OnBattleStart, "OnBattleStart");
    relay(BattleController::OnBattleOver, "OnBattleOver");
    relay(BattleController::OnUnitCountChanged, "OnUnitCountChanged");
    relay(BattleController::OnSpeedChanged, "OnSpeedChanged");
    relay(AirTarget::OnStartFlying, "OnStartFlying");
    relay(AirTarget::OnEndFlying, "OnEndFlying");
    relay(Cam::CameraController::OnMainCameraActive, "OnMainCameraActive");
    relay(Cam::CameraController::OnSpectatorCameraActive, "OnSpectatorCameraActive");
    relay(StoreManager::OnPurchaseComplete, "OnPurchaseComplete");
    relay(StoreManager::OnStoreInitialized, "OnStoreInitialized");
    relay(SoundManager::OnSoundToggled, "OnSoundToggled");
    relay(VibrationManager::OnVibrationToggled, "OnVibrationToggled");
    relay(GraphicsManager::OnGraphicsToggled, "OnGraphicsToggled");
    // Every problem is printed before the run is refused, so a script with several wrong names can
    // be corrected in one go.
    const auto problems = m_script->Validate();
    for (auto& e : problems) std::fprintf(stderr, "%s\n", e.Describe().c_str());
    return problems.empty();
}

// The end conditions common to both loops. A frame limit of zero means no limit here; the headless
// loop adds its own bound, and the windowed one also ends when the window closes.
bool GameApp::LoopDone() const {
    if (g_stopSignal.load()) return true;
    if (m_options.frames > 0 && m_framesRun >= m_options.frames) return true;
    return m_script && m_script->finished();
}

void GameApp::AfterFrame() {
    // Counted first, so the rest of this method sees the number of finished frames, starting at 1.
    // With screenshotEvery at 60 the first picture is frame_000060.png.
    ++m_framesRun;
    m_report.Observe(GlobalData::PhaseName(), Time::timeAsDouble(), Time::frameCount());
    m_trace.AfterFrame(Time::frameCount());
    if (m_window->IsOpen()) m_window->Present();
    if (m_options.screenshotEvery > 0 && m_framesRun % m_options.screenshotEvery == 0 && m_window->IsOpen()) {
        char name[64];
        // Six padded digits keep the pictures in order when sorted by name, up to frame 999999.
        std::snprintf(name, sizeof name, "frame_%06ld.png", m_framesRun);
        std::error_code ec;
        // Harmless when the folder exists. Its error is not looked at, because the Screenshot call
        // below reports its own failure.
        fs::create_directories(m_options.screenshotDir, ec);
        std::string err;
        if (!m_window->Screenshot((fs::path(m_options.screenshotDir) / name).string(), &err))
            Log::Warn("screenshot: {}", err);
    }
}

void GameApp::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    // Taken just before the loop, so the time spent on start-up and loading does not turn into one
    // huge first step.
    auto last = Clock::now();
    while (!m_window->ShouldClose() && !LoopDone()) {
        m_window->PumpEvents();
        const auto now = Clock::now();
        // A windowed frame advances by the real time since the previous one started, sleep
        // included, so its course depends on the machine, unlike a headless run.
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        m_engine->Frame(dt);
        AfterFrame();
        const int fps = m_engine->targetFrameRate();
        // The deadline counts from the start of the frame, so the work done is part of the period.
        // At 60 fps a frame that took 5 ms sleeps about 11.7 ms more, and one that took 20 ms does
        // not sleep. The rate is read each time, so a change made by the game applies at once.
        if (fps > 0) std::this_thread::sleep_until(now + std::chrono::duration<double>(1.0 / fps));
    }
}

void GameApp::RunHeadless() {
    // A script runs to its end (its waits have time-outs); otherwise --frames or the demo's length.
    const long frames = m_options.frames > 0 ? m_options.frames : (m_script ? kScriptFrameCap : kDemoFrames);
    const auto start = std::chrono::steady_clock::now();
    // Installed only for this loop. During start-up, and in windowed runs, this class leaves both
    // signals as they were.
    CatchStopSignals();
    for (long i = 0; i < frames && !LoopDone(); ++i) {
        // With the null renderer there is no open window to take events from.
        if (m_window->IsOpen()) m_window->PumpEvents();
        // On the virtual clock loads finish between two frames, so a run with a
        // given seed is the same however fast the machine is.
        m_catalogue->WaitForAll();
        // The step is constant even when the loop is slowed down below; speed changes how long the
        // run takes, never what happens in it.
        m_engine->Frame(kFrameSeconds);
        AfterFrame();
        // Zero means as fast as possible. At speed 2, frame 120 is due 120/60/2 = 1 s after the
        // start. Deadlines count from the start rather than from the previous frame, so small
        // delays do not add up and a late run catches up.
        if (m_options.speed > 0) {
            auto due = start + std::chrono::duration<double>((i + 1) * kFrameSeconds / m_options.speed);
            std::this_thread::sleep_until(due);
        }
    }
}

// Leaves the chosen report path in m_reportPath and the demo's picture in m_demoShot, both of
// which PrintSummary prints, so the summary has to come last. Failures in here are logged but do
// not change the exit code.
void GameApp::Finish() {
    m_reportPath = m_options.reportFile.empty() ? (fs::path(m_options.dataDir) / "report.json").string()
                                                : m_options.reportFile;
    std::string error;
    if (!m_options.screenshotFile.empty()) {
        if (!m_window->IsOpen())
            Log::Warn("no screenshot: there is no GL context to draw with");
        else if (!m_window->Screenshot(m_options.screenshotFile, &error))
            Log::Error("screenshot {}: {}", m_options.screenshotFile, error);
        else
            Log::Info("screenshot written to {}", m_options.screenshotFile);
    }
    // Uses the same seed and frame count as the script's report queries, so the file has the form
    // that scripts see through reportValue.
    if (!m_report.Write(m_reportPath, m_options.seed, m_framesRun, error)) Log::Error("{}", error);
    if (const int sig = g_stopSignal.load()) Log::Info("{} received: stopping", sig == SIGINT ? "SIGINT" : "SIGTERM");
    Log::Info("run ended after {} frames in phase {}", m_framesRun, m_report.finalPhase());
    // The demo picture is skipped when a screenshot file was named, as that one already shows the
    // last frame. m_demoShot is set only if the write succeeds, which keeps the summary from
    // naming a picture that is not there.
    if (m_options.demo) {
        // The demo leaves a picture of where it ended.
        const std::string shot = (fs::path(m_options.dataDir) / "demo.png").string();
        if (m_options.screenshotFile.empty() && m_window->IsOpen() && m_window->Screenshot(shot, nullptr))
            m_demoShot = shot;
        PrintSummary();
    }
}

void GameApp::PrintSummary() const {
    // Built again from live state instead of being read from the file, so the summary is complete
    // even when the report could not be written.
    const nlohmann::json j = m_report.ToJson(m_options.seed, m_framesRun);
    std::printf("Inkfield headless demo\n");
    std::printf("  frames run:     %ld (%.1f s of game time)\n", m_framesRun, Time::timeAsDouble());
    std::printf("  phases:        ");
    for (auto& c : m_report.changes()) std::printf(" %s@%.2fs", c.phase.c_str(), c.time);
    std::printf("\n  final phase:    %s\n", m_report.finalPhase().c_str());
    // j is const, and operator[] on a const JSON object requires the key to exist, so contains()
    // has to come first.
    if (j.contains("level") && j["level"].is_object())
        std::printf("  level:          %s (opponent size %d)\n",
                    j["level"]["name"].get<std::string>().c_str(), j["level"]["opponentSize"].get<int>());
    else
        std::printf("  level:          none spawned\n");
    // value() supplies 0 for a key the report left out, as happens to the army counts when there
    // is no player controller.
    std::printf("  environment:    %d\n", j.value("environmentIndex", 0));
    std::printf("  enemy army:     %d units, %d walls\n", j.value("opponentUnits", 0), j.value("opponentWalls", 0));
    std::printf("  saved level:    %d\n", LevelController::GetCurrentLevelIndex());
    if (!m_demoShot.empty()) std::printf("  screenshot:     %s\n", m_demoShot.c_str());
    std::printf("  report:         %s\n", m_reportPath.c_str());
    std::printf("  log:            %s\n", m_logPath.c_str());
}
