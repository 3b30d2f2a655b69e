#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;
class Rigidbody;

// Turns what a unit's body does into effects without the combat code having
// to call them: dust where its hips hit the ground after a fall, a flash
// where it loses hit points (a hard blow also shakes the view). Reads only.
class ImpactWatcher : public Component {
public:
    Ref<PlayerView> view;
    Ref<Rigidbody> hips;
    Ref<GameObject> chest;  // where a blow's flash shows

    void Start() override;
    void LateUpdate() override;

private:
    float m_lastFall = 0.f;  // downward speed of the hips last frame
    float m_lastHp = 0.f;
    float m_cooldown = 0.f;
};
