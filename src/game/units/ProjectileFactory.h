#pragma once
#include "platform/render/Gradient.h"

class GameObject;
class Scene;

// Builds the bodies of the pooled projectiles and of the balloon: the
// object, its body (kinematic while held), its trigger collider on the
// Ranged_Weapon layer and the component with its rules. How they look is
// kept plain here.
namespace ProjectileFactory {
GameObject* Arrow(Scene& scene);
GameObject* BalloonArrow(Scene& scene);
GameObject* Spear(Scene& scene);
GameObject* Stone(Scene& scene);
GameObject* Poison(Scene& scene);
// The potion's splash: a short particle burst that returns itself to its pool.
GameObject* PoisonEffect(Scene& scene);
// A balloon on a string (not pooled: one per balloon kill).
GameObject& Balloon(Scene& scene);
// An arrow trail's colours for a side.
const Gradient& TrailColours(bool self);
}  // namespace ProjectileFactory
