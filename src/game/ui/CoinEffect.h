#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class RectTransform;

// The coin burst of a payout: coins spring out of the reward, spin and fly
// into the coin counter, shrinking, each with a light tap and a jump of the
// counter as it lands.
class CoinEffect : public Component {
public:
    Ref<RectTransform> endPoint;
    Ref<RectTransform> localEndPoint;
    std::vector<Ref<RectTransform>> coins;
    float minArea = 0.5f, maxArea = 1.f;  // of the effect's half size
    float minStartScale = 0.8f, maxStartScale = 1.1f;
    float endScale = 0.2f;
    float startMoveDurationMin = 1.f, startMoveDurationMax = 2.f;
    float endMoveDurationMin = 4.f, endMoveDurationMax = 5.f;
    float lifetimeRotationMin = 80.f, lifetimeRotationMax = 110.f;
    Event<> OnComplete;

    void OnEnable() override;
    void Update() override;

private:
    void Landed();
    bool m_started = false;
};
