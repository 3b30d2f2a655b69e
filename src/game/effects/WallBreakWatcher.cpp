/*
 * Polls a wall each frame and plays the break effect once, on the change from whole to broken.
 */
#include "game/effects/WallBreakWatcher.h"

#include "game/combat/WallView.h"
#include "game/effects/Effects.h"
#include "platform/core/GameObject.h"

bool WallBreakWatcher::IsBroken() const {
    const WallView* w = wall.get();
    if (!w) return false;
    if (w->isBroken) return true;
    // An active broken piece counts even while the flag is unset.
    for (const auto& piece : w->brokenWallTransforms)
        if (piece && piece->activeSelf()) return true;
    return false;
}

// A wall already broken at the start sets off nothing.
void WallBreakWatcher::Start() { m_wasBroken = IsBroken(); }

void WallBreakWatcher::LateUpdate() {
    const bool broken = IsBroken();
    if (broken && !m_wasBroken)
        if (Effects* fx = Effects::Instance())
            fx->WallBreak(transform().position() + Vector3(0, halfExtents.y, 0), halfExtents, stone);
    m_wasBroken = broken;
}
