/*
 * Runs whole battles without a player by driving the real game scene through its own controllers
 * and injected touch input. Play resets the saved state, loads the scene, waits for the level and
 * the drawing phase, turns the strategy into button presses and drags, then starts the battle and
 * steps frames until it ends. Impl owns the store, engine and systems, which live on from one Play
 * to the next, so whatever a battle leaves behind must be reset at the start of Play. The battle's
 * end arrives through an event that sets a flag, which the frame loop polls.
 */
#include "BattleSimulator.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GameContent.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "game/shop/StoreManager.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/store/PersistentStore.h"

namespace Simulate {
namespace {
constexpr float kFrame = 1.f / 60.f;
// The drawing area: x within ±10, z from -12 (front) back to -45.
constexpr float kFrontZ = -13.5f, kRowStep = 2.f, kHalfWidth = 9.f;
// The progress unlocks: a type every third level, up to the spearman (button 7).
constexpr int kUnlockEvery = 3, kProgressTypes = 8;

// Names must match exactly, including case. The search starts at 1, so the name in slot 0 is not
// accepted, and out is untouched on failure.
bool ParseType(const std::string& name, UnitType& out) {
    for (int i = 1; i <= kUnitTypeCount; ++i)
        if (name == kUnitTypeNames[static_cast<size_t>(i)]) {
            out = static_cast<UnitType>(i);
            return true;
        }
    return false;
}
}  // namespace

// Levels 0 to 2 give one type, level 3 gives two, and from level 21 on (1 + 21 / 3 = 8) the list
// stays at eight. A negative index counts as level 0.
std::vector<UnitType> UnlockedAt(int levelIndex) {
    std::vector<UnitType> out;
    const int n = std::min(kProgressTypes, 1 + std::max(0, levelIndex) / kUnlockEvery);
    for (int i = 1; i <= n; ++i) out.push_back(static_cast<UnitType>(i));
    return out;
}

// out is reset first, so a reused Strategy keeps no strokes from an earlier parse. The rfind calls
// with position 0 are prefix tests, and the substr offsets 6 and 5 are the lengths of "lines:" and
// "file:".
bool Strategy::Parse(const std::string& text, Strategy& out, std::string& error) {
    out = Strategy();
    out.name = text;
    if (text == "unlocked") {
        out.kind = Kind::Unlocked;
    } else if (text == "weak") {
        out.kind = Kind::Weak;
    } else if (text.rfind("lines:", 0) == 0) {
        out.kind = Kind::Lines;
        if (!ParseType(text.substr(6), out.type)) {
            error = "strategy '" + text + "': unknown unit type '" + text.substr(6) + "'";
            return false;
        }
    } else if (text.rfind("file:", 0) == 0) {
        out.kind = Kind::File;
        return LoadStrokes(text.substr(5), out.strokes, error);
    } else {
        error = "unknown strategy '" + text + "' (expected unlocked, weak, lines:TYPE or file:PATH)";
        return false;
    }
    return true;
}

// Strokes are appended to out, and those read before a bad line stay there when it returns false.
// Blank and comment lines are skipped but still counted, so the reported number matches an
// editor's. A file with no strokes at all is an error too.
bool LoadStrokes(const std::string& path, std::vector<Stroke>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string type;
        if (!(ls >> type)) continue;
        Stroke s;
        std::string rest;
        if (!ParseType(type, s.type)) {
            error = path + ":" + std::to_string(n) + ": unknown unit type '" + type + "'";
            return false;
        }
        // The second read must fail: if it finds another word, the line has too many fields.
        if (!(ls >> s.x1 >> s.z1 >> s.x2 >> s.z2) || (ls >> rest)) {
            error = path + ":" + std::to_string(n) + ": expected TYPE X1 Z1 X2 Z2";
            return false;
        }
        out.push_back(s);
    }
    if (out.empty()) error = path + ": no strokes";
    return !out.empty();
}

struct Simulator::Impl {
    // Members are destroyed in reverse order, so the store outlives the engine and systems
    // declared after it.
    PersistentStore store;
    Engine engine;
    GameSystems systems;
    CatalogueDef index;
    BattleResult last;
    bool over = false;
    EventSubscription onOver;

    explicit Impl(const std::string& contentDir) {
        // Bound before the systems are created, so anything they read from Prefs while starting up
        // comes from this private store.
        Prefs::Bind(&store);
        GameSystems::Options o;
        o.contentDir = contentDir;
        systems = GameSystems::AddTo(engine, o);
        std::vector<ContentError> errors;
        GameContent::LoadIndex(*systems.catalogue, index, errors);
        GamePlayScene::Register(engine.sceneManager());
        // Copies the result while the controllers of the finished battle are still reachable; Play
        // reads only the copy.
        onOver = EventSubscription(BattleController::OnBattleOver, [this] {
            over = true;
            if (Controller* c = Controller::self())
                if (BattleController* b = c->battleController()) last = b->result();
        });
    }
    // Unbinds before the members go, so Prefs is not left pointing at a destroyed store.
    ~Impl() { Prefs::Bind(nullptr); }

    const std::function<void()>* onFrame = nullptr;

    // Advances game time by a fixed 1/60 s however long the work takes, which is what lets battles
    // run faster than real time.
    void Frame() {
        systems.catalogue->WaitForAll();
        engine.Frame(kFrame);
        if (onFrame && *onFrame) (*onFrame)();
    }
    // seconds is game time, so 5 allows about 300 frames. The condition is tested before each
    // frame and once after the last; if it already holds, no frame runs.
    bool FramesUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // One finger stroke over the ground, half a metre per frame.
    void Drag(const Stroke& s) {
        Camera* cam = Camera::main(engine.scene());
        if (!cam) return;
        const Vector3 a(s.x1, 0.f, s.z1), b(s.x2, 0.f, s.z2);
        // A full row from x -9 to 9 is 18 long and takes 36 steps. The minimum of 1 keeps a
        // zero-length stroke from dividing by zero; it becomes a press and a release on one spot.
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.5f));
        for (int i = 0; i <= steps; ++i) {
            // Input is in screen space, so each ground point is projected with the camera as it
            // stands in that frame.
            const Vector3 p = cam->WorldToScreenPoint(a + (b - a) * (static_cast<float>(i) / steps));
            if (i == 0)
                systems.input->InjectDown(p.x, p.y);
            else
                systems.input->InjectMove(p.x, p.y);
            Frame();
            // The release gets a frame of its own, after the one that handled the final move.
            if (i == steps) {
                systems.input->InjectUp(p.x, p.y);
                Frame();
            }
        }
        Frame();
    }
    // Lines of one type across the front rows until its ink (or the total) runs out.
    void DrawLines(DeployController& deploy, UnitType type, int& row, int rowsMax) {
        // Unit types count from 1 and buttons from 0.
        DeployButtonView* button = deploy.button(static_cast<int>(type) - 1);
        if (!button || button->IsLocked()) return;
        for (int guard = 0; guard < rowsMax && button->GetCurrentInk() > 0; ++guard) {
            button->DeployButtonAction();  // what a tap on the button does
            Frame();
            // Read after the button press has had its frame, so a drop in ink can only come from
            // the drag that follows.
            const int before = button->GetCurrentInk();
            // row belongs to the caller and keeps counting across types, so the next type starts
            // behind the last: row 0 is at z -13.5, row 1 at -15.5.
            const float z = kFrontZ - kRowStep * static_cast<float>(row++);
            Drag({type, -kHalfWidth, z, kHalfWidth, z});
            if (button->GetCurrentInk() >= before) break;  // nothing more fits
        }
    }
};

// Impl keeps a pointer to the public member, so a callback assigned later is picked up. The
// unique_ptr member rules out copying, which would leave that pointer aimed at another object.
Simulator::Simulator(const std::string& contentDir) : m(std::make_unique<Impl>(contentDir)) { m->onFrame = &onFrame; }
Simulator::~Simulator() = default;

int Simulator::levelCount() const { return static_cast<int>(m->index.levels.size()); }
std::string Simulator::levelName(int index) const {
    if (index < 0 || index >= levelCount()) return {};
    // Reduces a key such as "levels/level_03.json" to "level_03".
    std::string key = m->index.levels[static_cast<size_t>(index)];
    if (auto slash = key.rfind('/'); slash != std::string::npos) key.erase(0, slash + 1);
    if (auto dot = key.rfind(".json"); dot != std::string::npos) key.erase(dot);
    return key;
}

Outcome Simulator::Play(int levelIndex, const Strategy& strategy, std::uint32_t seed, float timeLimit) {
    Outcome out;
    // Stands for each early return below: the level did not load, drawing did not become ready, or
    // no unit was drawn.
    out.how = "no battle";
    // Clears the progress of the previous Play before this level's index and units are set; wiping
    // later would remove them.
    m->store.DeleteAll();
    LevelController::SetCurrentLevelIndex(levelIndex);
    for (UnitType t : UnlockedAt(levelIndex)) StoreManager::GiveProduct(DeployController::ItemId(static_cast<int>(t) - 1), 1);
    // Seeded before the scene loads, so random draws made during loading depend on the seed as
    // well.
    Random::InitState(seed);
    Time::SetTimeScale(1.f);
    m->over = false;
    m->engine.sceneManager().LoadScene(0);
    m->engine.ProcessSceneLoad();
    auto registry = [] { return Controller::self(); };
    // The controller is looked up afresh on each test, and references to it are taken only once
    // the level and its deploy controller exist.
    if (!m->FramesUntil([&] {
            Controller* c = registry();
            return c && c->levelController() && c->levelController()->currentLevel && c->deployController();
        }, 30.f))
        return out;
    Controller& c = *registry();
    m->Frame();
    c.gameController()->DoPlay();
    DeployController& deploy = *c.deployController();
    if (!m->FramesUntil([&] { return deploy.isDrawingReady; }, 5.f)) return out;

    int row = 0;
    const auto unlocked = UnlockedAt(levelIndex);
    switch (strategy.kind) {
        case Strategy::Kind::Lines: m->DrawLines(deploy, strategy.type, row, 12); break;
        case Strategy::Kind::Unlocked:
            // Goes from the newest type back to the first, so the latest unlock gets the front
            // rows, at most three per type.
            for (auto it = unlocked.rbegin(); it != unlocked.rend(); ++it) m->DrawLines(deploy, *it, row, 3);
            break;
        case Strategy::Kind::Weak: {
            if (DeployButtonView* b = deploy.button(0)) b->DeployButtonAction();
            m->Frame();
            m->Drag({UnitType::Shield_Man, 0.f, kFrontZ, 0.f, kFrontZ});
            break;
        }
        case Strategy::Kind::File:
            for (const Stroke& s : strategy.strokes) {
                if (DeployButtonView* b = deploy.button(static_cast<int>(s.type) - 1)) b->DeployButtonAction();
                m->Frame();
                m->Drag(s);
            }
            break;
    }
    PlayerController& players = *c.playerController();
    // Counted before the battle starts, as the starting strengths that the survivors are compared
    // with.
    out.drawn = static_cast<int>(players.selfPlayers.size());
    out.opponents = static_cast<int>(players.opponentPlayerViews.size());
    if (out.drawn == 0) return out;

    // Go.
    GlobalData::isInPreGame = false;
    GlobalData::isInGamePlay = true;
    c.battleController()->StartBattle();
    // Polls for five seconds beyond the limit, so 180 allows about 185. A battle still running
    // then is reported as unfinished with the limit itself as its time.
    m->FramesUntil([&] { return m->over; }, timeLimit + 5.f);
    const auto alive = [](const std::vector<Ref<PlayerView>>& v) {
        // An empty reference counts as a lost unit.
        return static_cast<int>(std::count_if(v.begin(), v.end(), [](const Ref<PlayerView>& p) { return p && !p->isDead; }));
    };
    out.survivors = alive(players.selfPlayers);
    out.opponentsLeft = alive(players.opponentPlayerViews);
    if (m->over) {
        out.won = m->last.playerWon;
        out.how = BattleEndName(m->last.how);
        out.seconds = m->last.endTime;
    } else {
        out.how = "unfinished";
        out.seconds = timeLimit;
    }
    return out;
}

}  // namespace Simulate
