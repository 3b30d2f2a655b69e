/*
 * Runs posted callbacks once the clock reaches their time, earliest first; equal times fall back
 * on the posting number. Negative delays count as zero.
 */
#include "platform/services/CallbackQueue.h"

#include <algorithm>

void CallbackQueue::Post(double delaySeconds, std::function<void()> fn) {
    m_items.push_back({m_now + std::max(0.0, delaySeconds), ++m_seq, std::move(fn)});
}

void CallbackQueue::Tick(double seconds) {
    m_now += seconds;
    for (;;) {
        auto due = std::min_element(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            return a.at != b.at ? a.at < b.at : a.seq < b.seq;
        });
        if (due == m_items.end() || due->at > m_now + 1e-9) break;
        // Taken out of the list before the call, because fn may Post and so reallocate m_items.
        auto fn = std::move(due->fn);
        m_items.erase(due);
        fn();
    }
}
