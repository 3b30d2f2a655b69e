#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using EventHandle = std::uint64_t;

class EventSubscription;

// A static-event style callback list. Listeners run synchronously in the order
// they were added. Raise() walks a snapshot: a listener may add or remove
// listeners (itself included) while the event is being raised. A listener
// added during a raise runs from the next raise; one removed during a raise
// does not run again, not even later in the same raise.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // A copy gets listeners of its own: removing from one leaves the other alone.
    Event(const Event& o) : m_core(std::make_shared<Core>()) {
        for (const Entry& e : *o.m_core->list)
            if (!e.slot->removed) m_core->list->push_back({e.handle, std::make_shared<Slot>(e.slot->fn)});
        m_core->next = o.m_core->next;
    }
    Event& operator=(const Event& o) {
        if (this != &o) *this = Event(o);
        return *this;
    }
    // A moved event keeps its listeners and subscriptions; the source is left empty.
    Event(Event&& o) : m_core(std::exchange(o.m_core, std::make_shared<Core>())) {}
    Event& operator=(Event&& o) {
        if (this != &o) m_core = std::exchange(o.m_core, std::make_shared<Core>());
        return *this;
    }

    EventHandle Add(Listener fn) {
        EventHandle h = ++m_core->next;
        m_core->Writable().push_back({h, std::make_shared<Slot>(std::move(fn))});
        return h;
    }
    // Removing an unknown or already removed handle is no error.
    void Remove(EventHandle h) { m_core->Remove(h); }
    // A subscription that removes its listener when reset or destroyed; it may
    // outlive the event.
    EventSubscription Subscribe(Listener fn);
    void Clear() {
        for (const Entry& e : *m_core->list) e.slot->removed = true;
        m_core->list = std::make_shared<std::vector<Entry>>();
    }
    std::size_t Count() const { return m_core->list->size(); }

    void Raise(Args... args) const {
        auto snapshot = m_core->list;  // keeps this list alive while listeners edit the event
        for (const Entry& e : *snapshot) {
            auto slot = e.slot;  // the listener may remove itself and drop the last other owner
            if (!slot->removed) slot->fn(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Slot {
        explicit Slot(Listener f) : fn(std::move(f)) {}
        Listener fn;
        bool removed = false;
    };
    struct Entry {
        EventHandle handle;
        std::shared_ptr<Slot> slot;
    };
    struct Core {
        std::shared_ptr<std::vector<Entry>> list = std::make_shared<std::vector<Entry>>();
        EventHandle next = 0;
        // Copy on write only while a raise holds the current list.
        std::vector<Entry>& Writable() {
            if (list.use_count() > 1) list = std::make_shared<std::vector<Entry>>(*list);
            return *list;
        }
        void Remove(EventHandle h) {
            if (h == 0) return;
            for (const Entry& e : *list)
                if (e.handle == h) e.slot->removed = true;
            std::erase_if(Writable(), [h](const Entry& e) { return e.handle == h; });
        }
    };
    std::shared_ptr<Core> m_core = std::make_shared<Core>();
};

// Removes its listener when it goes out of scope or is reset. Safe in either
// order of destruction: an event that is gone already needs no removal.
class EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::function<void()> remove) : m_remove(std::move(remove)) {}
    template <class... A>
    EventSubscription(Event<A...>& ev, typename Event<A...>::Listener fn) : EventSubscription(ev.Subscribe(std::move(fn))) {}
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
        auto remove = std::exchange(m_remove, nullptr);
        if (remove) remove();
    }
    explicit operator bool() const { return static_cast<bool>(m_remove); }

private:
    std::function<void()> m_remove;
};

template <class... Args>
EventSubscription Event<Args...>::Subscribe(Listener fn) {
    const EventHandle h = Add(std::move(fn));
    return EventSubscription([weak = std::weak_ptr<Core>(m_core), h] {
        if (auto core = weak.lock()) core->Remove(h);
    });
}
