#pragma once
#include "game/units/ChargerApproach.h"

class ParticleSystem;

// The bomb carrier walks up to its target with a lit bomb and, once within
// minDistanceToAttack and on its feet, blows itself up (BombCarrierView).
class PlayerBombCarrierView : public ChargerApproach {
public:
    Ref<ParticleSystem> carrierBombParticle;  // the burning fuse
    Ref<GameObject> carrierBomb;
    float bombBlastAffectRange = 5.f;
    Ref<GameObject> playerBombStickCarrierOnHit, playerBombStickCarrierOnIdle;

    void Awake() override;
    void BlustBomb();
    // The relay's "ReadyBombCarrier" (onHit true) and "ResetBombCarrierStick".
    void MoveBombTo(bool onHit);

protected:
    void ApproachStep(const Vector3& target) override;

private:
    void OnDead();
};
