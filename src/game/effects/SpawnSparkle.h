#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ParticleSystem;
class PlayerView;

// The burst of light a unit appears in, in its side's colour: a pop of light
// round the body, a column of light shooting up and sparks round its feet. Drawn units come from a
// pool and are reused, so the burst plays every time the unit is placed
// (activated), not once when it was built.
class SpawnSparkle : public Component {
public:
    Ref<PlayerView> view;
    Ref<ParticleSystem> sparks, rise, flash;

    // The component and its systems on `at` (a point at the unit's feet);
    // scale is the unit's height over a soldier's.
    static SpawnSparkle& Add(GameObject& at, PlayerView& view, float scale);

    void OnEnable() override;
    // Starts the burst again from its first particle.
    void Replay();
    // Clears the burst and plays it no more: a unit posed for a still or a preview.
    void TurnOff();
};
