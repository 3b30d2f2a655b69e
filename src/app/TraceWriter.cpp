#include "TraceWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/UnitType.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

TraceWriter::~TraceWriter() {
    if (m_file) std::fclose(m_file);
}

bool TraceWriter::Open(const std::string& path, int every, std::string* error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        if (error) *error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return false;
    }
    m_every = every < 1 ? 1 : every;
    return true;
}

std::string TraceWriter::Number(double v) {
    std::string s = fmt::format("{:.3f}", v);
    if (s == "-0.000") s = "0.000";
    return s;
}

int TraceWriter::IdOf(const PlayerView& unit) {
    const std::pair<const void*, int> key{unit.lifeToken().get(), unit.poolLife};
    auto it = m_ids.find(key);
    if (it != m_ids.end() && it->second.unit) return it->second.id;
    const int id = m_nextId++;
    m_ids[key] = Seen{Ref<PlayerView>(const_cast<PlayerView*>(&unit)), id};
    return id;
}

std::string TraceWriter::Sample(long frame) {
    // Retire the ids of destroyed units so their tokens can go.
    std::erase_if(m_ids, [](const auto& e) { return !e.second.unit; });
    std::string line = fmt::format(R"({{"version":{},"frame":{},"time":{},"phase":"{}","timeScale":{},"units":[)",
                                   kVersion, frame, Number(Time::timeAsDouble()), GlobalData::PhaseName(),
                                   Number(Time::timeScale()));
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    bool first = true;
    auto army = [&](const std::vector<Ref<PlayerView>>& roster, const char* side) {
        for (const auto& ref : roster) {
            const PlayerView* u = ref.get();
            if (!u) continue;
            const Vector3 p = u->transform().position();
            line += fmt::format(R"({}{{"id":{},"type":"{}","side":"{}","pos":[{},{},{}]}})", first ? "" : ",", IdOf(*u),
                                UnitTypeName(u->unitType), side, Number(p.x), Number(p.y), Number(p.z));
            first = false;
        }
    };
    if (pc) {
        army(pc->selfPlayers, "player");
        army(pc->opponentPlayerViews, "opponent");
    }
    line += "]}";
    return line;
}

void TraceWriter::AfterFrame(long frame) {
    if (!m_file || frame % m_every != 0) return;
    const std::string line = Sample(frame);
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
}
