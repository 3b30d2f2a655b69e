#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Material;
class PlayerView;

// The side cue that is not a colour: the player's units carry a round shield
// and a banner on the back, the opponent's wear horns. Apply(self) shows one
// set. Until the battle code calls it, the cue follows the body's side
// material (the sides are blue and red, so its hue tells which).
class SideLook : public Component {
public:
    Ref<GameObject> selfCue, opponentCue;
    Ref<PlayerView> view;

    void Apply(bool self);
    bool isSelf() const { return m_self; }
    void LateUpdate() override;

private:
    bool m_self = false;
    bool m_applied = false;
    const Material* m_seen = nullptr;
};
