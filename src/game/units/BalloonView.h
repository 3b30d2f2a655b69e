#pragma once
#include "platform/core/Component.h"

// Keeps a balloon upright while the body it is tied to tumbles.
class BalloonView : public Component {
public:
    void Update() override;
};
