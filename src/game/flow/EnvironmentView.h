#pragma once
#include "game/scene/ContentDefs.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// On the root of an environment template: hands the environment's lighting
// profile and walkable surface to the environment controller when enabled.
class EnvironmentView : public Component {
public:
    LightDef profile;
    // The object that stands for the walkable surface, and its description.
    Ref<GameObject> navMeshSurface;
    WalkableDef walkable;
    bool night = false;

    void OnEnable() override;
};
