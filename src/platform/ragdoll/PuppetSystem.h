#pragma once
#include <vector>

#include "platform/core/EngineSystem.h"

class GameObject;
class Puppet;

// Shows awake ragdolls on their visible skeletons after the animation of the
// frame (the mapping weight). Puppets register themselves while enabled.
class PuppetSystem : public EngineSystem {
public:
    static constexpr int kOrder = 450;
    int order() const override { return kOrder; }
    void OnLateFrame() override;

    static PuppetSystem* Of(const GameObject& context);
    void Register(Puppet& p);
    void Unregister(Puppet& p);

    std::size_t puppetCount() const { return m_puppets.size(); }
    std::size_t awakeCount() const;

private:
    std::vector<Puppet*> m_puppets;
};
