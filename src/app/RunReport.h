#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What happened in one run: phase changes with their game time, and whatever
// the game adds at the end (level, environment, armies...). Written as JSON.
class RunReport {
public:
    struct PhaseChange {
        std::string phase;
        double time;
        long frame;
    };

    // Records the phase when it differs from the last one.
    void Observe(const std::string& phase, double gameTime, long frame);
    const std::vector<PhaseChange>& changes() const { return m_changes; }
    std::string finalPhase() const { return m_changes.empty() ? "" : m_changes.back().phase; }

    // Sections added by game subsystems, filled when the report is written.
    void AddSection(std::function<void(nlohmann::json&)> fill) { m_sections.push_back(std::move(fill)); }

    nlohmann::json ToJson(std::uint32_t seed, long frames) const;
    bool Write(const std::string& path, std::uint32_t seed, long frames, std::string& error) const;

private:
    std::vector<PhaseChange> m_changes;
    std::vector<std::function<void(nlohmann::json&)>> m_sections;
};
