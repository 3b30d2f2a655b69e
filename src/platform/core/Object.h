#pragma once
#include <cassert>
#include <memory>

// Base of everything that can be destroyed while others still point at it.
// The life token outlives the object so that weak handles can tell.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_life->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return m_life; }

private:
    std::shared_ptr<LifeToken> m_life;
};

// Weak handle to a GameObject or Component: reads as none once the object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_life(p ? p->lifeToken() : nullptr), m_ptr(p) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return m_life && m_life->alive ? m_ptr : nullptr; }
    // Test the handle first: in debug builds reaching through an empty or dead one stops here.
    T* operator->() const {
        T* p = get();
        assert(p && "Ref: -> on an empty or destroyed object");
        return p;
    }
    T& operator*() const {
        T* p = get();
        assert(p && "Ref: * on an empty or destroyed object");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        m_life.reset();
        m_ptr = nullptr;
    }

private:
    std::shared_ptr<LifeToken> m_life;
    T* m_ptr = nullptr;
};
