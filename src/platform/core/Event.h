#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using EventHandle = std::uint64_t;

// A static-event style callback list. Listeners run synchronously in the order
// they were added. Raise() walks a snapshot: a listener may add or remove
// listeners (itself included) while the event is being raised; the change
// takes effect from the next raise.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    EventHandle Add(Listener fn) {
        EventHandle h = ++m_next;
        Writable().push_back({h, std::make_shared<Listener>(std::move(fn))});
        return h;
    }
    // Removing an unknown or already removed handle is no error.
    void Remove(EventHandle h) {
        if (h == 0) return;
        std::erase_if(Writable(), [h](const Entry& e) { return e.handle == h; });
    }
    void Clear() { m_list = std::make_shared<std::vector<Entry>>(); }
    std::size_t Count() const { return m_list->size(); }

    void Raise(Args... args) const {
        auto snapshot = m_list;  // keeps this list alive while listeners edit the event
        for (const Entry& e : *snapshot) (*e.fn)(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        EventHandle handle;
        std::shared_ptr<Listener> fn;
    };
    // Copy on write only while a raise holds the current list.
    std::vector<Entry>& Writable() {
        if (m_list.use_count() > 1) m_list = std::make_shared<std::vector<Entry>>(*m_list);
        return *m_list;
    }
    std::shared_ptr<std::vector<Entry>> m_list = std::make_shared<std::vector<Entry>>();
    EventHandle m_next = 0;
};

// Removes its listener when it goes out of scope or is reset.
class EventSubscription {
public:
    EventSubscription() = default;
    template <class... A>
    EventSubscription(Event<A...>& ev, typename Event<A...>::Listener fn)
        : m_remove([&ev, h = ev.Add(std::move(fn))] { ev.Remove(h); }) {}
    EventSubscription(EventSubscription&& o) noexcept : m_remove(std::move(o.m_remove)) { o.m_remove = nullptr; }
    EventSubscription& operator=(EventSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            m_remove = std::move(o.m_remove);
            o.m_remove = nullptr;
        }
        return *this;
    }
    ~EventSubscription() { Reset(); }
    void Reset() {
        if (m_remove) m_remove();
        m_remove = nullptr;
    }

private:
    std::function<void()> m_remove;
};
