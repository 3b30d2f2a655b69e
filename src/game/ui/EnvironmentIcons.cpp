/*
 * Makes a picture of each environment once one has loaded. For every index without a stored
 * picture it builds the model at a stand of its own, mutes the parts that would act on the game,
 * swaps the scene's lights for the model's, captures one camera view and removes it all again. The
 * stored pictures live in ModelIcons under the key of the index, so later loads only fill gaps.
 */
#include "game/ui/EnvironmentIcons.h"

#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/EnvironmentView.h"
#include "game/ui/ModelIcons.h"
#include "game/ui/UIMenu.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

namespace {
// Far beside the battlefield, one stand per environment: no camera of the
// game sees it, and its haze and shadows are its own.
constexpr float kStandX = 4000.f, kStandStep = 1500.f;
// From the far side of the field toward the scenery at its corner, with the sky above.
const Vector3 kEye{52.f, 5.f, 76.f};
// Both points are offsets from the stand, so their difference gives the view direction for every
// stand.
const Vector3 kLookAt{30.f, 1.5f, 52.f};
constexpr float kFieldOfView = 48.f;
}  // namespace

void EnvironmentIcons::OnEnable() {
    Listen(AddressableController::OnEnvironmentIsLoaded, [this] { DrawAll(); });
}

int EnvironmentIcons::DrawAll() {
    ModelIcons* icons = ModelIcons::Instance();
    Controller* c = Controller::self();
    EnvironmentController* ec = c ? c->environmentController() : nullptr;
    if (!icons || !ec) return 0;
    int pictured = 0;
    for (int i = 0; i < ec->TotalEnvironmentCount(); ++i)
        if (icons->Find(Key(i)) || Draw(i)) ++pictured;
    if (pictured > 0 && menu) menu->ShowEnvironmentIcons();
    return pictured;
}

SpritePtr EnvironmentIcons::Draw(int environment) {
    Engine* engine = scene().engine();
    RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    AssetCatalogue* cat = engine ? engine->GetSystem<AssetCatalogue>() : nullptr;
    Controller* c = Controller::self();
    EnvironmentController* ec = c ? c->environmentController() : nullptr;
    ModelIcons* icons = ModelIcons::Instance();
    // Everything needed is checked before anything is built, so an early exit leaves nothing to
    // undo.
    if (!render || !render->hasGL() || !cat || !ec || !icons) return nullptr;
    const AssetReference& ref = ec->m_EnvironmentAssetReferences[static_cast<std::size_t>(environment)];
    LoadResult loaded = cat->LoadNow(ref, "environment");
    if (!loaded.ok()) {
        Log::Warn("{}: /: no picture of environment {}: it does not load", ref.key, environment);
        return nullptr;
    }
    // Environment 0 stands at x = 4000, environment 2 at 7000.
    const Vector3 stand(kStandX + kStandStep * static_cast<float>(environment), 0.f, 0.f);
    GameObject* env = cat->Instantiate(*loaded.result, scene(), stand, Quat::identity, nullptr, false);
    if (!env) return nullptr;
    // Only a picture: it hands nothing to the controller, builds no walkable
    // surface and stands in no physics.
    for (EnvironmentView* v : env->GetComponentsInChildren<EnvironmentView>(true)) v->SetEnabled(false);
    for (NavMeshSurface* n : env->GetComponentsInChildren<NavMeshSurface>(true)) n->gameObject().SetActive(false);
    for (Collider* col : env->GetComponentsInChildren<Collider>(true)) col->SetEnabled(false);
    // Under its own light alone.
    std::vector<Light*> others;
    // Collected before the model is switched on, so its own lights are not in the list. Only
    // lights that are on are kept, so restoring does not light one that was off.
    for (Light* l : scene().FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) others.push_back(l);
    for (Light* l : others) l->SetEnabled(false);
    // Switched on only now, after the views, surfaces and colliders above are muted.
    env->SetActive(true);

    // A child of the model, so it goes away with it.
    GameObject& eye = scene().CreateGameObject("EnvironmentIconCamera", &env->transform());
    eye.transform().SetPosition(stand + kEye);
    eye.transform().SetRotation(Quat::LookRotation(kLookAt - kEye));
    Camera& cam = eye.AddComponent<Camera>();
    cam.fieldOfView = kFieldOfView;
    cam.farClipPlane = 400.f;
    cam.depth = -20.f;
    cam.backgroundColor =
        environment == EnvironmentController::kNightEnvironmentIndex ? ec->cameraNightColor : ec->cameraDayColor;
    SpritePtr icon = icons->Capture(Key(environment), cam, ModelIcons::kEnvironmentSize, ModelIcons::kEnvironmentSize,
                                    {.clear = true, .round = true});
    // Switched off before the others return, so the model's lights do not mix with the scene's.
    // This also runs when the capture gave null.
    env->SetActive(false);
    Destroy(*env);
    for (Light* l : others) l->SetEnabled(true);
    return icon;
}
