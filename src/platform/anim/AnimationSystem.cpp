/*
 * Keeps the registered animators and advances them once a frame. Animation events can run code
 * that enables or disables animators in the middle of the pass, so a removal then only leaves a
 * null hole, and an addition lands behind the range being walked.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

AnimationSystem* AnimationSystem::Of(const GameObject& context) {
    Engine* e = context.scene().engine();
    return e ? e->GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Register(Animator& a) {
    if (std::find(m_animators.begin(), m_animators.end(), &a) != m_animators.end()) return;
    m_animators.push_back(&a);
    m_sorted = false;
}

void AnimationSystem::Unregister(Animator& a) {
    auto it = std::find(m_animators.begin(), m_animators.end(), &a);
    if (it == m_animators.end()) return;
    // Erasing now would shift later entries under the running loop and make it skip one.
    if (m_advancing > 0) {
        *it = nullptr;  // compacted after the pass
        m_hasHoles = true;
    } else {
        m_animators.erase(it);
    }
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::OnLateFrame() {
    auto byOrder = [](const Animator* a, const Animator* b) { return a->updateOrder < b->updateOrder; };
    // updateOrder can change after registration, so the order is checked again each frame. The
    // stable sort keeps equal animators in their present order.
    if (!m_sorted || !std::is_sorted(m_animators.begin(), m_animators.end(), byOrder)) {
        std::stable_sort(m_animators.begin(), m_animators.end(), byOrder);
        m_sorted = true;
    }
    const float dt = Time::deltaTime();
    ++m_advancing;
    // Animators enabled by an event this frame start next frame.
    const size_t n = m_animators.size();
    // Uses an index because Register may reallocate the vector during Advance.
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = m_animators[i]) a->Advance(dt);
    --m_advancing;
    if (m_hasHoles) {
        // Holes must be gone before the next sort, since byOrder dereferences each entry.
        m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), nullptr), m_animators.end());
        m_hasHoles = false;
    }
}
