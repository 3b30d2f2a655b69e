#pragma once
#include <memory>
#include <string>

#include "game/scene/ContentDefs.h"

class GameObject;
class Material;
class MeshRenderer;
class Transform;

// Turns authored shapes into scene objects: an object posed by the shape's
// position and rotation, and under it a "Mesh" child scaled to the shape's
// size, so the posed object keeps unit scale for physics and animation.
namespace ModelParts {
// A shared material per colour (main thread only).
std::shared_ptr<Material> MaterialFor(const Color& colour);
// Creates the posed object under parent; returns it. *renderer receives the mesh's renderer.
GameObject& AddShape(Transform& parent, const ShapeDef& shape, int layer, MeshRenderer** renderer = nullptr);
// Just the mesh object, posed and scaled by the shape, for pieces nothing
// hangs under (one object instead of two).
GameObject& AddMesh(Transform& parent, const ShapeDef& shape, int layer, MeshRenderer** renderer = nullptr);
// A bare posed object (no mesh).
GameObject& AddEmpty(Transform& parent, const std::string& name, const Vector3& position, int layer);
}  // namespace ModelParts
