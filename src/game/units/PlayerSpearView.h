#pragma once
#include "game/units/RangedAttackerView.h"
#include "platform/core/Event.h"

class SpearView;

// The spearman: the aim-and-fire loop every 2 s; the clip's "ReloadTheSpear"
// puts a spear from its pool in the hand and "ThrowTheSpear" throws it.
class PlayerSpearView : public RangedAttackerView {
public:
    // Animation events are ignored this long after every enable.
    static constexpr float kEventsMutedSeconds = 0.6f;

    bool isToAttackClose = false;
    Ref<GameObject> rightSpawnPoint;
    Ref<SpearView> curremtSpear;
    bool isReloaded = false;
    // Loading and throwing allowed; false for good once dead or the battle is over.
    bool isToShootORLoad = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ReloadSpear();
    void ShootSpear();
    // Battle over and death: no more spears, and the held one goes back.
    void StopSpears();
    bool eventsMuted() const { return m_muted; }

private:
    Coroutine Unmute();
    bool m_muted = false;
    EventSubscription m_battleOver;
};
