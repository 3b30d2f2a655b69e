/*
 * Compares a unit's fall speed and hit points with the previous frame's, and asks the shared
 * Effects for dust or a flash when they change sharply.
 */
#include "game/effects/ImpactWatcher.h"

#include "game/combat/PlayerView.h"
#include "game/effects/Effects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Hit points lost in one blow that count as a hard one.
constexpr float kHardBlow = 60.f;
}

void ImpactWatcher::Start() {
    // Starting from the current hit points keeps the first frame from counting as a blow.
    if (view) m_lastHp = view->hp;
}

void ImpactWatcher::LateUpdate() {
    Effects* fx = Effects::Instance();
    if (!fx) return;
    m_cooldown -= Time::deltaTime();
    if (Rigidbody* rb = hips.get(); rb && !rb->isKinematic()) {
        const float fall = -rb->velocity().y;
        const Vector3 p = rb->position();
        // Falling fast last frame, stopped now, low down: it landed.
        if (m_lastFall > 3.f && fall < m_lastFall * 0.4f && p.y < 0.9f && m_cooldown <= 0.f) {
            // A fall at 5 units per second gives dust of strength 1.
            fx->Dust(p, m_lastFall / 5.f);
            m_cooldown = 0.4f;
        }
        m_lastFall = fall;
    }
    if (PlayerView* pv = view.get()) {
        const float lost = m_lastHp - pv->hp;
        if (lost > 0.5f) {
            const Vector3 at = chest ? chest->transform().position() : transform().position() + Vector3(0, 1.2f, 0);
            fx->Hit(at, lost / kHardBlow);
        }
        // Stored after gains too, so healing shows no flash and later losses count from the new
        // value.
        m_lastHp = pv->hp;
    }
}
