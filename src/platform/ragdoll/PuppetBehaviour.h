#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class Puppet;

// Game logic that runs inside a puppet: the puppet calls OnInitiate once when
// it starts (or when the behaviour joins later) and OnFixedStep every physics
// step, before it drives its bodies.
class PuppetBehaviour : public Component {
public:
    Puppet* puppet() const { return m_puppet.get(); }

    virtual void OnInitiate() {}
    virtual void OnFixedStep(float dt) { (void)dt; }

private:
    friend class Puppet;
    Ref<Puppet> m_puppet;
    bool m_initiated = false;
};

// A configurable reaction of a puppet (losing balance, recovering): optional
// new weights, an optional wake-up, and listeners.
struct PuppetEvent {
    float pinWeight = -1.f;     // negative: leave as is
    float muscleWeight = -1.f;  // negative: leave as is
    bool wakeUp = false;
    Event<> listeners;

    bool empty() const { return pinWeight < 0.f && muscleWeight < 0.f && !wakeUp && listeners.Count() == 0; }
    void Trigger(Puppet& puppet) const;
};
