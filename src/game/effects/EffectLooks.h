#pragma once
#include "platform/core/Math.h"

class GameObject;
class ParticleSystem;

// How the ranged attacks' bursts look, built from layered particle systems
// so each reads at battle distance: the potion's splash of poison (lime
// droplets, violet fizz, bubbles and a low cloud) and the mage's blast (a cone of bright
// magic with a glow, a flash at the staff and twinkles left on its path).
// Nothing gory. Replay starts every layer under an object again.
namespace EffectLooks {
// One layer of a one-shot burst: how many, how long, how fast, how big
// (and its size at the end, as a factor), its pull (times gravity) and colour.
struct Layer {
    int count;
    float lifetime, lifetimeMax;
    float speed, speedMax;
    float size, sizeMax, sizeEnd;
    float gravity;
    Color colour;
};
// A burst that plays when told (not on waking), fading out over its life.
void SetBurst(ParticleSystem& ps, const Layer& layer, float delay = 0.f);
// The splash's layers on `root`; the system returned lasts longest (the
// pooled effect goes back to its pool when it stops).
ParticleSystem& PoisonSplash(GameObject& root);
// One side's blast under `parent`, pointing along the parent's +Z; the
// system returned is the bolt, the other layers are its children.
ParticleSystem& MagicBlast(GameObject& parent, const char* name, bool playerSide);
// Clears and plays every active particle system in `o` and its children.
void Replay(GameObject& o);
}  // namespace EffectLooks
