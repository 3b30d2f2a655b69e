#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Puppet;

// On each muscle's object: tells its puppet about contacts, so that a moving
// body hitting a sleeping puppet wakes it.
class MuscleContactRelay : public Component {
public:
    Ref<Puppet> puppet;
    void OnCollisionEnter(Collision& c) override;
};
