#pragma once

class GameObject;
class Template;

// Builds a level: root (LevelView) with one LevelNode marker per authored
// unit and one WallNode marker per authored wall; the level's own set-up
// turns them into units and walls before its first frame.
class LevelTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
};
