#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ArrowColliderView;
class LineRenderer;
class PlayerView;

// The bow of archers and balloon shooters: loads an arrow from its pool at
// the draw hand, draws the string through the hand or its rest point, and
// releases the arrow on the clip's "ShootBow".
class ArrowView : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<LineRenderer> lineRenderer;
    // Upper end, rest point, lower end of the string.
    std::array<Ref<GameObject>, 3> lineTransforms;
    Ref<GameObject> rightHandTransform;
    Ref<GameObject> middleLine;
    Ref<GameObject> arrowHolder;
    Ref<ArrowColliderView> currentArrow;

    void Awake() override;
    void Start() override;
    void Update() override;

    void LoadBow();
    void Shoot();
    void SetMiddleLine(bool toHand);
    void OnDead();
};
