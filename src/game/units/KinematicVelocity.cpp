/*
 * Turns frame-to-frame position changes into a unit direction; Initialize records the starting
 * position, without which the first Update would measure from the origin.
 */
#include "game/units/KinematicVelocity.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void KinematicVelocity::Initialize() { oldpos = transform().position(); }

void KinematicVelocity::Update() {
    if (isToStopUpdate) return;
    const Vector3 p = transform().position();
    const float dt = Time::deltaTime();
    const Vector3 v = dt > 0.f ? (p - oldpos) / dt : Vector3(0.f);
    const float len = glm::length(v);
    velocity = len > 1e-5f ? v / len : Vector3(0.f);
    oldpos = p;
    newpos = p;
}
