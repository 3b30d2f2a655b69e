#pragma once
#include <vector>

#include "platform/core/EngineSystem.h"

class Animator;
class GameObject;

// Advances every enabled animator after the tweens of the frame, by the
// frame's scaled delta time, lower updateOrder first.
class AnimationSystem : public EngineSystem {
public:
    static constexpr int kOrder = 400;
    int order() const override { return kOrder; }
    void OnLateFrame() override;

    // The animation system of the engine that runs this object, or null.
    static AnimationSystem* Of(const GameObject& context);

    void Register(Animator& a);
    void Unregister(Animator& a);
    std::size_t animatorCount() const;

private:
    std::vector<Animator*> m_animators;
    bool m_sorted = true;
    bool m_hasHoles = false;
    int m_advancing = 0;
};
