#pragma once
#include "game/units/RangedAttackerView.h"

class ParticleSystem;
class StoneView;

// The catapult: the aim-and-fire loop every 3 s with close distance 10, a
// stone in its bucket thrown with the short-range impulse; when it dies the
// intact model gives way to broken pieces that burst apart and vanish.
class PlayerCatapultView : public RangedAttackerView {
public:
    static constexpr float kPiecesSeconds = 3.5f;

    Ref<GameObject> spawnPoint;
    Ref<StoneView> currentStone;
    // The burst when it breaks (built with the unit, played then); may be missing.
    Ref<ParticleSystem> explosionPS;
    bool isBroken = false;
    Ref<GameObject> catapultTransform, brokenCatapultTransform;

    PlayerCatapultView() {
        cadence = 3.f;
        minDistance = 10.f;
    }
    void Awake() override;
    void Start() override;

    void SetCatapult(bool status);
    void Load();
    void Shoot();
    void OnDead();
    void Break();
};
