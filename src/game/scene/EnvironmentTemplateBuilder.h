#pragma once

class GameObject;
class Template;

// Builds an environment: root (EnvironmentView) with the ground (layer
// Ground), the light, the scenery (obstacles on layer Env_Obstacle) and the
// walkable surface object that navigation builds from.
class EnvironmentTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
};
