#pragma once
#include "common/Figure.h"

// What a battle frame asks of the physics and crowd libraries, with none of
// the game around them: so many awake ragdoll parts, kinematic parts moved
// every step, joints and crowd agents.
struct BareCounts {
    int ragdolls = 0;  // humanoids the awake parts are dealt over (0: as few as hold them)
    int awakeBodies = 0;
    int kinematicBodies = 0;
    int joints = 0;
    int agents = 0;
};

// A plain Bullet world and a DetourCrowd set up as the game sets up its own,
// two armies of those bodies and agents walking into each other on a field
// like the first level's; frames of 1/60 s (the fixed 1/50 s physics steps
// due, then one crowd update) timed once the fronts have met.
FrameTimes BareBattleFrames(const BareCounts& counts, int frames);
