#pragma once
#include <memory>

#include "game/scene/ContentDefs.h"

class Mesh;

// The procedural parts of an environment's look: a ground that varies at two
// scales and darkens where the field ends, the small things strewn on it
// (tufts, pebbles, drifts) and the scenery that frames the field per theme.
// Everything is seeded from the environment, so a theme looks the same every
// run. None of it is solid.
namespace Terrain {
// The ground in the space of a 10 x 10 plane (the ground object is scaled to
// the ground size): vertex colours around white, to multiply the ground colour.
std::shared_ptr<Mesh> Ground(const EnvironmentDef& env);
// The land round the ground out to the horizon, in world space, a little
// below it: flat in the colour of the ground's rim, so the far distance
// hazes into the sky instead of ending in a line.
std::shared_ptr<Mesh> Apron(const EnvironmentDef& env);
// Small details on the walkable field, in world space, one mesh.
std::shared_ptr<Mesh> Details(const EnvironmentDef& env);
// Props round the field (fences and bushes, dunes, snowbanks, torch posts and
// braziers), in world space, one mesh; flames and glows (unlit) go to *glow,
// the warm light they throw on the ground (blended, alpha from the middle out)
// to *pools; each is left null where the theme has none.
std::shared_ptr<Mesh> Frame(const EnvironmentDef& env, std::shared_ptr<Mesh>* glow, std::shared_ptr<Mesh>* pools = nullptr);
}  // namespace Terrain
