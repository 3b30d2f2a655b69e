#pragma once

class GameObject;
class Template;

// Builds the player's castle: its walls (WallViews on the Wall layer), the
// raised floors units may be drawn on (tagged "Castle_Spawn_Point"), the
// ramps down from them, the ignore areas whose touches are moved
// (CastleSpawnIgnoreArea, tagged "Castle_Ignore_Spawn_Point") and props
// that are looks only. Floors, ramps and ignore areas are on the Ground
// layer, where the drawing ray looks.
class CastleTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
};
