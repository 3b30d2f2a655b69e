#include "game/scene/CastleTemplateBuilder.h"

#include <stdexcept>

#include "game/flow/Layers.h"
#include "game/level/CastleSpawnIgnoreArea.h"
#include "game/scene/ModelParts.h"
#include "game/scene/WallLook.h"
#include "game/scene/WallTemplateBuilder.h"
#include "platform/catalogue/Template.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace {
// A solid box on the Ground layer: the drawing ray hits it and the walkable surface is built over it.
GameObject& Solid(Transform& parent, const ShapeDef& s, const char* tag) {
    GameObject& o = ModelParts::AddShape(parent, s, Layers::Ground);
    o.tag = tag;
    o.AddComponent<BoxCollider>().SetSize(s.size);
    return o;
}
}  // namespace

void CastleTemplateBuilder::Build(const Template& t, GameObject& root) {
    const CastleDef* def = t.Definition<CastleDef>();
    if (!def) throw std::runtime_error("the template carries no castle definition");
    const std::string& file = t.reference().key;

    GameObject& walls = ModelParts::AddEmpty(root.transform(), "Walls", Vector3(0.f), Layers::Wall);
    for (std::size_t i = 0; i < def->walls.size(); ++i) {
        const CastleWallDef& w = def->walls[i];
        GameObject& piece = ModelParts::AddEmpty(walls.transform(), w.name.empty() ? "Wall" + std::to_string(i) : w.name,
                                                 w.position, Layers::Wall);
        piece.transform().SetLocalEulerAngles(w.rotation);
        WallTemplateBuilder::BuildWall(w.wall, piece, file + " /walls/" + std::to_string(i), false);
    }

    GameObject& floors = ModelParts::AddEmpty(root.transform(), "Floors", Vector3(0.f), Layers::Ground);
    for (const ShapeDef& s : def->floors) WallLook::Dress(Solid(floors.transform(), s, Layers::CASTLE_SPAWN_POINT_TAG), s, false);
    for (const ShapeDef& s : def->ramps) WallLook::Dress(Solid(floors.transform(), s, Layers::CASTLE_SPAWN_POINT_TAG), s, false);

    GameObject& areas = ModelParts::AddEmpty(root.transform(), "IgnoreAreas", Vector3(0.f), Layers::Ground);
    for (const CastleIgnoreAreaDef& a : def->ignoreAreas) {
        // Only the drawing ray meets it: nothing of it shows.
        GameObject& o = ModelParts::AddEmpty(areas.transform(), a.shape.name.empty() ? "IgnoreArea" : a.shape.name,
                                             a.shape.position, Layers::Ground);
        o.transform().SetLocalEulerAngles(a.shape.rotation);
        o.tag = Layers::CASTLE_IGNORE_SPAWN_POINT_TAG;
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(a.shape.size);
        // A trigger: the drawing ray meets it, yet it never pushes a unit or enters the walkable surface.
        box.SetIsTrigger(true);
        auto& area = o.AddComponent<CastleSpawnIgnoreArea>();
        area.direction = a.direction;
        area.m_Collider = Ref<Collider>(o.GetComponent<BoxCollider>());
        GameObject& point = ModelParts::AddEmpty(root.transform(), o.name + "_TransferPoint", a.transferPoint, Layers::Default);
        area.spawnTransferPoint = Ref<GameObject>(&point);
    }

    GameObject& props = ModelParts::AddEmpty(root.transform(), "Props", Vector3(0.f), Layers::Default);
    for (const ShapeDef& s : def->props) {
        GameObject& o = ModelParts::AddShape(props.transform(), s, Layers::Default);
        // Stone and timber props take the walls' look; banners and roofs stay plain.
        if (s.name == "Door" || s.name == "Lintel") WallLook::Dress(o, s, false);
    }
}
