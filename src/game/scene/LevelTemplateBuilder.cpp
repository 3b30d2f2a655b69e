/*
 * Turns the LevelDef carried by a template into children of root, placed in root's local space and
 * stamped with their type and the authored entry they came from. The definition is checked before
 * anything is added, so a throw leaves root as it was.
 */
#include "game/scene/LevelTemplateBuilder.h"

#include <stdexcept>

#include "game/flow/NotifyOnDestroy.h"
#include "game/level/LevelNode.h"
#include "game/level/LevelView.h"
#include "game/level/WallNode.h"
#include "game/scene/ContentDefs.h"
#include "platform/catalogue/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

void LevelTemplateBuilder::Build(const Template& t, GameObject& root) {
    const LevelDef* def = t.Definition<LevelDef>();
    if (!def) throw std::runtime_error("the template carries no level definition");
    Scene& scene = root.scene();
    auto& view = root.AddComponent<LevelView>();
    view.extraSize = def->extraSize;
    view.source = t.reference().key;
    for (std::size_t i = 0; i < def->units.size(); ++i) {
        const UnitMarkerDef& u = def->units[i];
        GameObject& o = scene.CreateGameObject(std::string(UnitTypeName(u.type)), &root.transform());
        o.transform().SetLocalPosition(u.position);
        auto& n = o.AddComponent<LevelNode>();
        n.m_UnitType = u.type;
        // The index is the entry's place in the definition's list, counted from 0: the third unit
        // gets the template's key followed by " /units/2". Reordering the authored list therefore
        // changes the sources.
        n.source = t.reference().key + " /units/" + std::to_string(i);
    }
    for (std::size_t i = 0; i < def->walls.size(); ++i) {
        const WallMarkerDef& w = def->walls[i];
        GameObject& o = scene.CreateGameObject(std::string(WallTypeName(w.type)), &root.transform());
        o.transform().SetLocalPosition(w.position);
        o.transform().SetLocalEulerAngles(w.rotation);
        o.transform().SetLocalScale(w.scale);
        auto& n = o.AddComponent<WallNode>();
        n.m_WallType = w.type;
        n.m_WallUnitType = w.unit;
        n.source = t.reference().key + " /walls/" + std::to_string(i);
    }
}
