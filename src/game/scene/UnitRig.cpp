/*
 * Finds a bone by exact name, or gives back null.
 */
#include "game/scene/UnitRig.h"

const UnitRig::Bone* UnitRig::FindBone(const std::string& name) const {
    for (const Bone& b : bones)
        if (b.name == name) return &b;
    return nullptr;
}
