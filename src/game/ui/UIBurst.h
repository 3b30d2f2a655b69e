#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Image;

// A burst of small pictures flying out of a point and fading, over a ring
// (or flash) that swells: a star landing on the result screen. The pieces keep
// even angles with a fixed jitter (no random draw, so the game's seeded
// sequence stays where it was).
class UIBurst : public Component {
public:
    std::vector<Ref<Image>> pieces;
    Ref<Image> glow;
    float radius = 220.f;     // how far the pieces fly, canvas units
    float duration = 0.55f;   // seconds of game time

    void Play();
    // A piece or the flash is still showing.
    bool isPlaying() const;
};
