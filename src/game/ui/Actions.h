#pragma once
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Math.h"

class Graphic;
class Image;
class MeshRenderer;
class ParticleSystem;
class Text;

// Small timed routines that each animate one property of one object. Unless
// said otherwise a routine runs once per frame, moves t by the scaled frame
// time over the duration (clamped to 1), sets the value linearly between the
// one read on its first frame and the target, and ends after the frame in
// which t reaches 1, so the target is always set exactly. Start one with
// StartCoroutine, or co_await it to wait for its end. A routine whose object
// goes away ends quietly.
namespace Actions {
Coroutine ZoomTo(GameObject& object, float scale, float duration);
// The alpha of an image's or a text's colour; red, green and blue kept.
Coroutine FadeTo(Graphic& graphic, float alpha, float duration);
Coroutine FadeTo(MeshRenderer& renderer, float alpha, float duration);
Coroutine FadeTo(ParticleSystem& particles, float alpha, float duration);
Coroutine Move(GameObject& object, Vector3 localPosition, float duration);
// As Move, but t advances by the physics step length each frame.
Coroutine MoveWithFixedTime(GameObject& object, Vector3 localPosition, float duration);
// Each frame from the current colour toward the target by t: fast, then slow.
Coroutine ChangeColor(Image& image, Color target, float duration);
// Local rotation, each frame a spherical blend from the current one toward the target by t.
Coroutine RotateTo(GameObject& object, Vector3 localEuler, float duration);
// World rotation, blended from the start to the target by t.
Coroutine RotateTo(GameObject& object, Quaternion rotation, float duration);
// World rotation toward the one with Euler angles (q.x + angles.x, q.y +
// angles.y, q.z + angles.z), q the start rotation's quaternion components.
Coroutine RotateBy(GameObject& object, Vector3 angles, float duration);
// Turns about the axis by speed degrees a second; never ends.
Coroutine RotateAlways(GameObject& object, Vector3 axis, float speed);
// Noise on local x and y, full for the first half and fading to nothing at
// the end, then back to where it started.
Coroutine DoShake(GameObject& object, float duration, float magnitude, float shakingSpeed);
// Linear from start to end plus an arc of the given height at the middle.
Coroutine Jump(GameObject& object, Vector3 start, Vector3 end, float duration, float height);
inline Coroutine JumpTo(GameObject& object, Vector3 start, Vector3 end, float duration, float height) {
    return Jump(object, start, end, duration, height);
}
// Shows the whole part of t * count every frame.
Coroutine Count(Text& text, int count, float duration);
// One step (not a routine): a blend by 8 x frame time toward looking from
// the object at the target.
void RotateAgainstTarget(GameObject& object, const GameObject& target);

// Smooth noise in [0, 1] along one axis (the shake's source).
float Noise(float x, int seed);
}  // namespace Actions
