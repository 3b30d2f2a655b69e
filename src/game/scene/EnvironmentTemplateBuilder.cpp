#include "game/scene/EnvironmentTemplateBuilder.h"

#include <stdexcept>

#include "game/flow/EnvironmentView.h"
#include "game/flow/Layers.h"
#include "game/scene/ModelParts.h"
#include "platform/catalogue/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

void EnvironmentTemplateBuilder::Build(const Template& t, GameObject& root) {
    const EnvironmentDef* def = t.Definition<EnvironmentDef>();
    if (!def) throw std::runtime_error("the template carries no environment definition");
    Scene& scene = root.scene();
    auto& view = root.AddComponent<EnvironmentView>();
    view.profile = def->light;
    view.walkable = def->walkable;
    view.night = def->night;

    GameObject& ground = ModelParts::AddEmpty(root.transform(), "Ground", Vector3(0.f), Layers::Ground);
    ground.transform().SetLocalScale(Vector3(def->groundSize.x / 10.f, 1.f, def->groundSize.y / 10.f));
    ground.AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Plane));
    ground.AddComponent<MeshRenderer>(ModelParts::MaterialFor(def->groundColour));

    GameObject& light = ModelParts::AddEmpty(root.transform(), "Light", Vector3(0.f, 30.f, 0.f), Layers::Default);
    light.transform().SetLocalEulerAngles(def->light.rotation);
    auto& l = light.AddComponent<Light>();
    l.color = def->light.colour;
    l.intensity = def->light.intensity;
    l.ambientColor = def->light.ambient;

    GameObject& scenery = ModelParts::AddEmpty(root.transform(), "Scenery", Vector3(0.f), Layers::Default);
    for (const SceneryDef& s : def->scenery)
        ModelParts::AddShape(scenery.transform(), s.shape, s.obstacle ? Layers::Env_Obstacle : Layers::Default);

    GameObject& surface = ModelParts::AddEmpty(root.transform(), "WalkableSurface", def->walkable.center, Layers::Ground);
    view.navMeshSurface = Ref<GameObject>(&surface);
    (void)scene;
}
