#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

class PlayerView;
class WallView;

// --trace FILE: one JSON line per sample with the game time, the phase, the
// time scale and every unit of both armies. Numbers are printed in one fixed
// format so that two runs of the same seed and script compare byte for byte.
// docs/trace.md is the reference.
class TraceWriter {
public:
    static constexpr int kVersion = 1;

    ~TraceWriter();
    // False with a reason when the file cannot be written.
    bool Open(const std::string& path, int every, std::string* error);
    // Called after every frame; writes on every `every`-th frame.
    void AfterFrame(long frame);
    // The line of one sample as it would be written (tests).
    std::string Sample(long frame);

    // Ids are handed out in order of first sight and are never given again:
    // a pooled unit's next life is a new id, a destroyed unit's id is retired.
    int IdOf(const PlayerView& unit);

    // Walls get ids of their own, in order of first sight.
    int WallIdOf(const WallView& wall);

    // A number in the trace's format: fixed, 3 decimals, no negative zero.
    static std::string Number(double v);

private:
    struct Seen {
        Ref<PlayerView> unit;  // keeps the life token, so no new object can share the key
        int id;
    };
    struct SeenWall {
        Ref<WallView> wall;
        int id;
    };
    std::string UnitLine(const PlayerView& u, const char* side);

    std::FILE* m_file = nullptr;
    std::vector<Ref<PlayerView>> m_dead;
    std::vector<SeenWall> m_walls;
    int m_nextWallId = 1;
    EventSubscription m_deaths;
    int m_every = 6;
    int m_nextId = 1;
    std::map<std::pair<const void*, int>, Seen> m_ids;  // (life token, pool life) -> id
};
