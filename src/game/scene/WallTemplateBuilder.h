#pragma once

class GameObject;
class Template;

// Builds a wall piece: root (WallView, layer Wall) with its intact pieces,
// broken pieces (inactive, debris as children), target points, the troop's
// platform and the troop's marker (a LevelNode inside the wall).
class WallTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
};
