#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// Callbacks due at times of a clock that Tick advances: how the simulated
// services answer later, always from the frame loop and in the order posted.
class CallbackQueue {
public:
    void Post(double delaySeconds, std::function<void()> fn);
    // Advances the clock and runs what is due, including what those callbacks post for now.
    void Tick(double seconds);
    double now() const { return m_now; }
    bool empty() const { return m_items.empty(); }

private:
    struct Item {
        double at;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Item> m_items;
    double m_now = 0.0;
    std::uint64_t m_seq = 0;
};
