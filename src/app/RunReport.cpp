/*
 * Gathers the phase changes of a run and, when asked, turns them with the seed, the frame count
 * and the added sections into one JSON document indented by two spaces.
 */
#include "RunReport.h"

#include <fstream>
#include <nlohmann/json.hpp>

void RunReport::Observe(const std::string& phase, double gameTime, long frame) {
    // Comparing with just the last entry keeps returns: phases A, A, B, A are stored as A, B, A.
    if (!m_changes.empty() && m_changes.back().phase == phase) return;
    m_changes.push_back({phase, gameTime, frame});
}

nlohmann::json RunReport::ToJson(std::uint32_t seed, long frames) const {
    nlohmann::json j;
    j["seed"] = seed;
    j["frames"] = frames;
    auto& list = j["phaseChanges"] = nlohmann::json::array();
    for (auto& c : m_changes) list.push_back({{"phase", c.phase}, {"time", c.time}, {"frame", c.frame}});
    j["finalPhase"] = finalPhase();
    // Sections run last, in the order they were added, so one that sets an existing key replaces
    // its value.
    for (auto& fill : m_sections) fill(j);
    return j;
}

bool RunReport::Write(const std::string& path, std::uint32_t seed, long frames, std::string& error) const {
    std::ofstream f(path);
    if (!f) {
        error = "cannot write the report to " + path;
        return false;
    }
    f << ToJson(seed, frames).dump(2) << "\n";
    return static_cast<bool>(f);
}
