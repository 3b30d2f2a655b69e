#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class WallView;

// Stone chips, dust and a shake when a wall's broken pieces come out.
class WallBreakWatcher : public Component {
public:
    Ref<WallView> wall;
    Vector3 halfExtents{5.f, 2.f, 1.f};
    Color stone{0.7f, 0.68f, 0.63f, 1.f};

    void Start() override;
    void LateUpdate() override;

private:
    bool IsBroken() const;
    bool m_wasBroken = false;
};
