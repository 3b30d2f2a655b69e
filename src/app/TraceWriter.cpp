/*
 * Writes the state of the battle as one JSON line per sampled frame. Open creates the file and
 * subscribes to deaths; AfterFrame picks the frames and hands them to Sample, which builds the
 * line from the rosters, the recorded dead, the walls and the active camera. Ids are given out
 * while a line is being built, so the order in which Sample visits things decides the numbers.
 * Sampling therefore changes the writer's state, and an extra call can alter later ids.
 */
#include "TraceWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "game/camera/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/UnitType.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

TraceWriter::~TraceWriter() {
    if (m_file) std::fclose(m_file);
}

bool TraceWriter::Open(const std::string& path, int every, std::string* error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        if (error) *error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return false;
    }
    // AfterFrame divides by this interval, so values below 1 become 1, which writes every frame.
    m_every = every < 1 ? 1 : every;
    // Deaths are noted as they happen, between samples too, which keeps m_dead in order of death.
    m_deaths = EventSubscription(PlayerView::OnPlayerDead, [this](PlayerView* u) {
        if (u) m_dead.emplace_back(u);
    });
    return true;
}

std::string TraceWriter::Number(double v) {
    std::string s = fmt::format("{:.3f}", v);
    // A tiny negative such as -0.0004 rounds to "-0.000"; dropping the sign gives equal values
    // equal text.
    if (s == "-0.000") s = "0.000";
    return s;
}

int TraceWriter::IdOf(const PlayerView& unit) {
    // The pool life is part of the key, so a reused object with the same life token still gets a
    // new id for its next life.
    const std::pair<const void*, int> key{unit.lifeToken().get(), unit.poolLife};
    auto it = m_ids.find(key);
    if (it != m_ids.end() && it->second.unit) return it->second.id;
    const int id = m_nextId++;
    m_ids[key] = Seen{Ref<PlayerView>(const_cast<PlayerView*>(&unit)), id};
    return id;
}

std::string TraceWriter::UnitLine(const PlayerView& u, const char* side) {
    // Where the body is (a joint rig's root object stays where it was spawned).
    const Vector3 p = u.AnimPosition();
    const PlayerView* t = u.engagedWithPlayer.get();
    // The target's id is fetched before the unit's own. If both are new, the target gets the lower
    // number: the first unit sampled, engaged with an unseen one, becomes 2 and its target 1.
    const std::string target = t ? std::to_string(IdOf(*t)) : "null";
    return fmt::format(
        R"({{"id":{},"type":"{}","side":"{}","pos":[{},{},{}],"hp":{},"alive":{},"fallen":{},"swinging":{},"wallTroop":{},"target":{}}})",
        IdOf(u), UnitTypeName(u.unitType), side, Number(p.x), Number(p.y), Number(p.z), Number(u.hp),
        u.isDead ? "false" : "true", u.IsKnockedDown() ? "true" : "false", u.isHitting ? "true" : "false",
        u.isWallTroop ? "true" : "false", target);
}

int TraceWriter::WallIdOf(const WallView& wall) {
    // Matched by address. The Ref of a destroyed wall no longer yields that address, so a new wall
    // placed there is not taken for the old one.
    for (const SeenWall& w : m_walls)
        if (w.wall.get() == &wall) return w.id;
    m_walls.push_back({Ref<WallView>(const_cast<WallView*>(&wall)), m_nextWallId});
    return m_nextWallId++;
}

std::string TraceWriter::Sample(long frame) {
    // Retire the ids of destroyed units so their tokens can go.
    std::erase_if(m_ids, [](const auto& e) { return !e.second.unit; });
    std::erase_if(m_dead, [](const Ref<PlayerView>& r) { return !r; });
    // The wall loop below dereferences each entry without a check, so entries of destroyed walls
    // have to go first.
    std::erase_if(m_walls, [](const SeenWall& w) { return !w.wall; });
    std::string line = fmt::format(R"({{"version":{},"frame":{},"time":{},"phase":"{}","timeScale":{},"units":[)",
                                   kVersion, frame, Number(Time::timeAsDouble()), GlobalData::PhaseName(),
                                   Number(Time::timeScale()));
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    // Shared by both armies and the dead, so the commas come out right even when the first groups
    // are empty.
    bool first = true;
    auto add = [&](const PlayerView& u, const char* side) {
        line += (first ? "" : ",") + UnitLine(u, side);
        first = false;
    };
    auto army = [&](const std::vector<Ref<PlayerView>>& roster, const char* side) {
        for (const auto& ref : roster)
            if (const PlayerView* u = ref.get()) add(*u, side);
    };
    if (pc) {
        army(pc->selfPlayers, "player");
        army(pc->opponentPlayerViews, "opponent");
    }
    // The dead lie on the field: listed after the living, in order of death.
    for (const auto& ref : m_dead)
        if (const PlayerView* u = ref.get()) add(*u, u->self ? "player" : "opponent");
    line += "],\"walls\":[";
    // These loops just hand out ids to new walls. The output below goes through m_walls, so a wall
    // that has left its roster is still listed until it is destroyed.
    if (pc) {
        for (const auto& ref : pc->selfWalls)
            if (ref) WallIdOf(*ref);
        for (const auto& ref : pc->opponentWalls)
            if (ref) WallIdOf(*ref);
    }
    first = true;
    for (const SeenWall& w : m_walls) {
        const WallView& v = *w.wall;
        line += fmt::format(R"({}{{"id":{},"side":"{}","hp":{},"broken":{}}})", first ? "" : ",", w.id,
                            v.self ? "player" : "opponent", Number(v.hp), v.isBroken ? "true" : "false");
        first = false;
    }
    line += "]";
    // The view the player had: the active camera's world pose and field of view.
    Cam::CameraController* cam = c ? c->cameraController() : nullptr;
    // With no active camera the "camera" key is left out altogether, not written as null.
    if (const Camera* view = cam ? cam->GetActiveCamera() : nullptr) {
        const Vector3 p = view->transform().position();
        const Vector3 e = view->transform().eulerAngles();
        line += fmt::format(R"(,"camera":{{"active":"{}","pos":[{},{},{}],"euler":[{},{},{}],"fov":{}}})",
                            cam->IsSpectatorCameraActive() ? "spectator" : "main", Number(p.x), Number(p.y),
                            Number(p.z), Number(e.x), Number(e.y), Number(e.z), Number(view->fieldOfView));
    }
    line += "}";
    return line;
}

void TraceWriter::AfterFrame(long frame) {
    // With the default interval of 6, frames 0, 6 and 12 are written and those between are skipped
    // without building a line.
    if (!m_file || frame % m_every != 0) return;
    const std::string line = Sample(frame);
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
}
