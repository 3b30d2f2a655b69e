/*
 * Turns an environment definition into a tree of objects under root: view, ground, light, scenery
 * and navigation surface. Build copies the values the game needs later into EnvironmentView, then
 * creates the parts with meshes from Terrain and objects from ModelParts. The layers given to the
 * ground and the obstacles are the ones the navigation masks at the end select, so the two must be
 * changed together.
 */
#include "game/scene/EnvironmentTemplateBuilder.h"

#include <stdexcept>

#include "game/flow/EnvironmentView.h"
#include "game/flow/Layers.h"
#include "game/scene/ModelParts.h"
#include "game/scene/Terrain.h"
#include "platform/catalogue/Template.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

void EnvironmentTemplateBuilder::Build(const Template& t, GameObject& root) {
    const EnvironmentDef* def = t.Definition<EnvironmentDef>();
    // Checked before anything is added, so a template without a definition leaves root untouched.
    if (!def) throw std::runtime_error("the template carries no environment definition");
    Scene& scene = root.scene();
    auto& view = root.AddComponent<EnvironmentView>();
    view.profile = def->light;
    view.walkable = def->walkable;
    view.night = def->night;

    GameObject& ground = ModelParts::AddEmpty(root.transform(), "Ground", Vector3(0.f), Layers::Ground);
    // The ground's collider below is 10 by 10 before scaling, hence the division: a groundSize of
    // 40 by 80 gives a scale of 4 and 8. The y scale stays 1, so the slab keeps its thickness.
    ground.transform().SetLocalScale(Vector3(def->groundSize.x / 10.f, 1.f, def->groundSize.y / 10.f));
    ground.AddComponent<MeshFilter>(Terrain::Ground(*def));
    // Flat: it receives shadows and has none worth a pass over the whole shadow map.
    ground.AddComponent<MeshRenderer>(ModelParts::MaterialFor(def->groundColour)).castShadows = false;
    // On layer Default and without a collider, so the apron is neither solid nor part of the
    // walkable surface.
    GameObject& apron = ModelParts::AddEmpty(root.transform(), "GroundApron", Vector3(0.f), Layers::Default);
    apron.AddComponent<MeshFilter>(Terrain::Apron(*def));
    apron.AddComponent<MeshRenderer>(ModelParts::MaterialFor(def->groundColour)).castShadows = false;
    // A slab under the plane: units stand on it and the walkable surface is built from it.
    auto& groundBox = ground.AddComponent<BoxCollider>();
    groundBox.SetSize({10.f, 1.f, 10.f});
    // A slab 1 thick centred at -0.5 has its top face at y = 0, level with the ground object's
    // origin.
    groundBox.SetCenter({0.f, -0.5f, 0.f});

    GameObject& light = ModelParts::AddEmpty(root.transform(), "Light", Vector3(0.f, 30.f, 0.f), Layers::Default);
    light.transform().SetLocalEulerAngles(def->light.rotation);
    auto& l = light.AddComponent<Light>();
    l.color = def->light.colour;
    l.intensity = def->light.intensity;
    l.ambientColor = def->light.ambient;
    l.groundColor = def->light.bounce;
    l.rimColor = def->light.rim;
    l.rimIntensity = def->light.rimIntensity;
    l.hazeDensity = def->light.haze;
    l.shadowStrength = def->light.shadowStrength;
    l.skyGradient = true;

    GameObject& scenery = ModelParts::AddEmpty(root.transform(), "Scenery", Vector3(0.f), Layers::Default);
    for (const SceneryDef& s : def->scenery) {
        // The layer decides the prop's role: Env_Obstacle is what obstacleLayerMask selects below,
        // while a prop on Default is only seen.
        GameObject& prop =
            ModelParts::AddShape(scenery.transform(), s.shape, s.obstacle ? Layers::Env_Obstacle : Layers::Default);
        if (!s.obstacle) continue;
        // Obstacles block units and are carved out of the walkable surface.
        auto& box = prop.AddComponent<BoxCollider>();
        box.SetSize(s.shape.size);
        // Raises the box by half its height so that it stands on the prop's origin: a height of 4
        // gives a centre at 2 and a span from 0 to 4.
        box.SetCenter({0.f, s.shape.size.y * 0.5f, 0.f});
    }

    // Looks only: nothing of these is solid or walkable.
    GameObject& details = ModelParts::AddEmpty(scenery.transform(), "GroundDetails", Vector3(0.f), Layers::Default);
    details.AddComponent<MeshFilter>(Terrain::Details(*def));
    auto& detailRenderer = details.AddComponent<MeshRenderer>(ModelParts::MaterialFor(Color(1, 1, 1, 1)));
    detailRenderer.castShadows = false;
    detailRenderer.detail = true;
    // Filled by Terrain::Frame through the pointers passed below. Either may stay null, and then
    // its object is not created.
    std::shared_ptr<Mesh> glow, pools;
    GameObject& frame = ModelParts::AddEmpty(scenery.transform(), "FieldFrame", Vector3(0.f), Layers::Default);
    frame.AddComponent<MeshFilter>(Terrain::Frame(*def, &glow, &pools));
    frame.AddComponent<MeshRenderer>(ModelParts::MaterialFor(Color(1, 1, 1, 1)));
    if (glow) {
        GameObject& flames = ModelParts::AddEmpty(scenery.transform(), "Torches", Vector3(0.f), Layers::Default);
        flames.AddComponent<MeshFilter>(glow);
        flames.AddComponent<MeshRenderer>(Material::Create(Color(1, 1, 1, 1), false));
    }
    if (pools) {
        GameObject& light = ModelParts::AddEmpty(scenery.transform(), "TorchLight", Vector3(0.f), Layers::Default);
        light.AddComponent<MeshFilter>(pools);
        light.AddComponent<MeshRenderer>(Material::Create(Color(1, 1, 1, 1), false, true)).castShadows = false;
    }

    GameObject& surface = ModelParts::AddEmpty(root.transform(), "WalkableSurface", def->walkable.center, Layers::Ground);
    auto& nav = surface.AddComponent<NavMeshSurface>();
    const WalkableDef& w = def->walkable;
    // Ground and Wall both count as surface to walk on, so anything put on those layers can take
    // part in the navigation build.
    nav.layerMask = Layers::Mask(Layers::Ground) | Layers::Mask(Layers::Wall);
    nav.obstacleLayerMask = Layers::Mask(Layers::Env_Obstacle);
    nav.agentRadius = w.agentRadius;
    nav.agentHeight = w.agentHeight;
    nav.agentClimb = w.stepHeight;
    nav.agentSlope = w.maxSlope;
    nav.cellSize = w.cellSize;
    nav.cellHeight = w.cellHeight;
    nav.buildOnStart = true;  // the environment's own baked surface
    // The view keeps the handle, so other code can reach the surface without searching by name.
    view.navMeshSurface = Ref<GameObject>(&surface);
    (void)scene;
}
