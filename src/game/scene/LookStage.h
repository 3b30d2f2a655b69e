#pragma once
#include <string>
#include <vector>

#include "game/scene/ContentDefs.h"
#include "platform/render/PixelImage.h"

class AssetCatalogue;
class Camera;
class Engine;
class GameObject;
class RenderSystem;

// A still scene for looking at the game: one environment of the authored
// content, units of either side and walls placed by hand, and the game's
// camera poses, rendered offscreen at any screen size. The gallery, the
// look's pixel tests and its benchmark share it.
class LookStage {
public:
    struct Pose {
        const char* name;
        Vector3 pivot;  // the main camera's pivot
        float tilt;     // the pivot's pitch
        Vector3 local;  // the camera under the pivot
        float fov;
    };
    // The menu, drawing-stage and battle poses of the game's camera, and a close-up.
    static const Pose kMenu, kDrawing, kBattle, kCloseUp, kWalls;
    // Where the rear of the player's army stands in the battle pose: the
    // camera follows it, so this is the battle distance.
    static constexpr float kBattleDistanceZ = -40.f;

    LookStage(Engine& engine, AssetCatalogue& catalogue, const CatalogueDef& index);
    // Spawns environment `index`; false (with *error) when it does not load.
    bool Build(std::size_t environment, std::string* error = nullptr);
    bool night() const { return m_night; }
    // A unit of a type (UnitType value - 1) on a side, facing the other side.
    GameObject* Spawn(std::size_t type, const Vector3& at, bool self);
    // A wall template (WallType value - 1).
    GameObject* SpawnWall(std::size_t type, const Vector3& at);
    // The gallery's layout: a siege line of walls, every type of both sides
    // at battle distance, and pairs for the close-up.
    void LayOutEverything();
    // Lets animations and starts run.
    void Settle(int frames = 20);
    Camera& camera();
    PixelImage Render(const Pose& pose, int width, int height);

private:
    Engine& m_engine;
    AssetCatalogue& m_catalogue;
    const CatalogueDef& m_index;
    RenderSystem* m_render = nullptr;
    GameObject* m_pivot = nullptr;
    GameObject* m_camera = nullptr;
    bool m_night = false;
};
