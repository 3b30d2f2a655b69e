#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ParticleSystem;
class PlayerView;

// The carried bomb's blast: the opponent army's units in range are knocked
// away and take the carrier's damage (or, in the wall phase, every standing
// opponent wall does), the carrier dies, and the player's own units in range
// are knocked away unharmed.
class BombCarrierView : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<ParticleSystem> bombBlastParticle;
    float blastActionForce = 700.f;

    void BlastTheBomb(PlayerView& carrier, float range);
};
