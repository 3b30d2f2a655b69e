#pragma once

#include <string>

#include "game/scene/ContentDefs.h"

class GameObject;
class Template;
class WallView;

// Builds a wall piece: root (WallView, layer Wall) with its intact pieces,
// broken pieces (inactive, debris as children), target points, the troop's
// platform and the troop's marker (a LevelNode inside the wall).
class WallTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
    // The wall itself on root; withTroop adds the troop's platform and marker
    // (a castle's walls have neither). source names it in messages.
    static WallView& BuildWall(const WallDef& def, GameObject& root, const std::string& source, bool withTroop);
};
