/*
 * Builds scene objects out of ShapeDefs. Primitive picks the stock mesh and the scale and offset
 * that fit it to the authored size; AddShape applies these to a child mesh, AddMesh to a single
 * object, and both get their material from the cache in MaterialFor. The objects belong to the
 * parent's scene, and the references returned do not own them.
 */
#include "game/scene/ModelParts.h"

#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace ModelParts {

// Channels are rounded to whole steps of 255 for the key, so 0.5 becomes 128 and colours that
// differ by less than a step may share a material, made from whichever came first. Changing a
// returned material changes it for each object that uses that colour. The static cache keeps its
// materials until the program ends.
std::shared_ptr<Material> MaterialFor(const Color& c) {
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<Material>> cache;
    auto key = std::make_tuple(static_cast<int>(c.r * 255.f + 0.5f), static_cast<int>(c.g * 255.f + 0.5f),
                               static_cast<int>(c.b * 255.f + 0.5f), static_cast<int>(c.a * 255.f + 0.5f));
    auto& m = cache[key];
    if (!m) m = Material::Create(c, true, c.a < 0.999f);
    return m;
}

GameObject& AddEmpty(Transform& parent, const std::string& name, const Vector3& position, int layer) {
    GameObject& o = parent.gameObject().scene().CreateGameObject(name, &parent);
    o.transform().SetLocalPosition(position);
    o.SetLayer(layer);
    return o;
}

namespace {
// The primitive for a shape and the scale that gives it the shape's size; a
// cone's primitive stands on its base, so it gets a centring offset.
PrimitiveType Primitive(const ShapeDef& s, Vector3& scale, Vector3& offset) {
    // Box is the fallback, so an empty or misspelt shape name gives a box of the authored size.
    PrimitiveType type = PrimitiveType::Box;
    scale = s.size;
    offset = Vector3(0.f);
    if (s.shape == "sphere") {
        type = PrimitiveType::Sphere;
    } else if (s.shape == "capsule") {
        type = PrimitiveType::Capsule;
        // A capsule authored 3 high gets a y scale of 1.5, which stretches the 2 high primitive to
        // 3.
        scale.y *= 0.5f;  // the primitive is 2 high
    } else if (s.shape == "cylinder") {
        type = PrimitiveType::Cylinder;
        scale.y *= 0.5f;
    } else if (s.shape == "cone") {
        type = PrimitiveType::Cone;
        offset = {0.f, -0.5f * s.size.y, 0.f};  // centred like the others
    } else if (s.shape == "tree") {
        type = PrimitiveType::Tree;
        scale /= 3.f;  // about 3 high
    } else if (s.shape == "rock") {
        type = PrimitiveType::Rock;
    } else if (s.shape == "flag") {
        type = PrimitiveType::Flag;
        scale /= 2.5f;
    }
    return type;
}
}  // namespace

GameObject& AddShape(Transform& parent, const ShapeDef& s, int layer, MeshRenderer** renderer) {
    GameObject& o = AddEmpty(parent, s.name.empty() ? s.shape : s.name, s.position, layer);
    o.transform().SetLocalEulerAngles(s.rotation);
    GameObject& mesh = o.scene().CreateGameObject("Mesh", &o.transform());
    mesh.SetLayer(layer);
    Vector3 scale, offset;
    const PrimitiveType type = Primitive(s, scale, offset);
    // The offset goes on the child, so the outer object stays exactly at the shape's position.
    if (offset != Vector3(0.f)) mesh.transform().SetLocalPosition(offset);
    mesh.transform().SetLocalScale(scale);
    mesh.AddComponent<MeshFilter>(Mesh::Primitive(type));
    auto& r = mesh.AddComponent<MeshRenderer>(MaterialFor(s.colour));
    if (renderer) *renderer = &r;
    return o;
}

GameObject& AddMesh(Transform& parent, const ShapeDef& s, int layer, MeshRenderer** renderer) {
    Vector3 scale, offset;
    const PrimitiveType type = Primitive(s, scale, offset);
    GameObject& mesh = AddEmpty(parent, s.name.empty() ? s.shape : s.name, Vector3(0.f), layer);
    const Quaternion rot = Quat::Euler(s.rotation);
    // With no outer object to carry the rotation, the centring offset has to be turned by hand.
    // Without that, a cone lying on its side would still be shifted straight down and end up off
    // its position.
    mesh.transform().SetLocalPosition(s.position + rot * offset);
    mesh.transform().SetLocalRotation(rot);
    mesh.transform().SetLocalScale(scale);
    mesh.AddComponent<MeshFilter>(Mesh::Primitive(type));
    auto& r = mesh.AddComponent<MeshRenderer>(MaterialFor(s.colour));
    if (renderer) *renderer = &r;
    return mesh;
}

}  // namespace ModelParts
