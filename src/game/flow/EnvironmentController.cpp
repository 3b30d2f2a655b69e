/*
 * Picks the environment from a stored index, spawns it asynchronously and passes the result on
 * through events and the castle controller. Start spawns and tints the cameras from the same
 * index, while SetNextEnvironmentIndex only changes the store, so a new choice shows at the next
 * spawn. Callbacks hold a Ref to the controller, since a load may finish after it is gone. The
 * navigation part rebuilds the walkable surface on request and can draw it as a coloured mesh.
 */
#include "game/flow/EnvironmentController.h"

#include <algorithm>
#include <limits>

#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/level/CastleController.h"
#include "game/flow/EnvironmentView.h"
#include "game/flow/NotifyOnDestroy.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PersistentStore.h"

namespace {
AssetCatalogue* CatalogueOf(const Component& c) {
    Engine* e = c.scene().engine();
    return e ? e->GetSystem<AssetCatalogue>() : nullptr;
}
}  // namespace

int EnvironmentController::GetCurrentEnvironmentIndex() {
    // An index beyond the list (a shortened list, a hand-edited store) wraps into it.
    Controller* c = Controller::self();
    // Being static, this takes the list length from the registered controller, which counts its
    // list in Awake. Before that, or without a registry, the count is 0.
    const EnvironmentController* ec = c ? c->environmentController() : nullptr;
    const int count = ec ? ec->TotalEnvironmentCount() : 0;
    // With no list to wrap into, the stored value is only kept from being negative.
    if (count <= 0) return Prefs::GetIntClamped(KEY_ENVIRONMENT, 0, 0, std::numeric_limits<int>::max());
    const int stored = Prefs::GetInt(KEY_ENVIRONMENT, 0);
    if (stored >= 0 && stored < count) return stored;
    // C++ remainders keep the sign, hence the added count. With 4 environments a stored 6 gives 2,
    // and a stored -1 gives (-1 + 4) % 4 = 3.
    const int wrapped = (stored % count + count) % count;
    Prefs::ReportUnusable(KEY_ENVIRONMENT, std::to_string(wrapped));
    return wrapped;
}
int EnvironmentController::EnvironmentCycle() {
    // The upper limit is one below the largest int, so the + 1 in SetNextEnvironmentIndex cannot
    // overflow.
    return Prefs::GetIntClamped(KEY_ENVIRONMENT_CYCLE, 0, 0, std::numeric_limits<int>::max() - 1);
}
void EnvironmentController::SetEnvironmentCycle(int value) { Prefs::SetInt(KEY_ENVIRONMENT_CYCLE, value); }

// Counted once, so references added to the list after Awake are not seen by the range checks.
void EnvironmentController::Awake() { m_totalEnvironmentCount = static_cast<int>(m_EnvironmentAssetReferences.size()); }

void EnvironmentController::Start() {
    Spawn(GetCurrentEnvironmentIndex());
    SetCameraColor();
}

void EnvironmentController::SetNextEnvironmentIndex(int level) {
    // Level 0 is a multiple of 5 too and moves on like 5 or 10.
    if (level % 5 != 0) return;
    int next = GetCurrentEnvironmentIndex() + 1;
    // With 4 environments, index 3 gives 4, which is past the end: the cycle count rises by one
    // and the index returns to 0.
    if (next >= m_totalEnvironmentCount) {
        SetEnvironmentCycle(EnvironmentCycle() + 1);
        Log::Info("EnvironmentCycle updated: : : : : {}", EnvironmentCycle());
        next = 0;
    }
    Prefs::SetInt(KEY_ENVIRONMENT, next);
}

void EnvironmentController::Spawn(int index) {
    if (index < 0 || index >= m_totalEnvironmentCount) {
        Log::Error("environment index {} is outside the environment list ({} environments); nothing spawned", index,
                   m_totalEnvironmentCount);
        return;
    }
    const AssetReference ref = m_EnvironmentAssetReferences[static_cast<size_t>(index)];
    if (!ref.RuntimeKeyIsValid()) {
        Log::Error("{}: /: environment list entry {} is not a valid reference; nothing spawned",
                   ref.key.empty() ? "(empty reference)" : ref.key, index);
        return;
    }
    AssetCatalogue* cat = CatalogueOf(*this);
    if (!cat) return;
    // Counts requests that reach the catalogue, not the ones refused above and not finished
    // spawns.
    ++m_spawnRequests;
    m_spawnHandle = cat->InstantiateAsync(ref, scene(), Vector3(0.f), Quat::identity, nullptr);
    Ref<EnvironmentController> self(this);
    // Captures the index and reference by value because this method's locals may be gone when the
    // operation completes.
    m_spawnHandle->Completed.Add([self, index, ref](AsyncOperation& op) {
        if (!op.succeeded()) {
            for (const ContentError& e : op.errors()) Log::Error("{}", e.ToString());
            return;
        }
        // The controller may have been destroyed while the load ran; nothing below may touch it
        // without this test.
        EnvironmentController* ec = self.get();
        GameObject* env = op.instance();
        if (!ec || !env) return;
        env->name = "Environment_" + std::to_string(index);
        ec->m_currentEnvironment = Ref<EnvironmentView>(env->GetComponent<EnvironmentView>());
        // Ties the catalogue instance to the object's life: when the environment is destroyed, the
        // notifier calls Remove, which releases the instance. Without it the release would have to
        // be made by hand.
        auto& notify = env->AddComponent<NotifyOnDestroy>();
        notify.SetAssetReference(ref);
        notify.OnDestroyed.Add([self](const AssetReference& r, NotifyOnDestroy& n) {
            if (EnvironmentController* c = self.get()) c->Remove(r, n);
        });
        // Raised after m_currentEnvironment is set, so handlers can already read the new
        // environment.
        AddressableController::OnEnvironmentIsLoaded.Raise();
        // The environment answers whether this level gives the player a castle.
        if (Controller* c = Controller::self())
            if (CastleController* castle = c->castleController()) castle->CastleStatus();
    });
}

void EnvironmentController::Remove(const AssetReference&, NotifyOnDestroy& obj) {
    if (AssetCatalogue* cat = CatalogueOf(*this)) cat->ReleaseInstance(obj.gameObject());
}

// Returns silently without a catalogue or a valid reference, and then the map event is not raised.
void EnvironmentController::LoadMap() {
    AssetCatalogue* cat = CatalogueOf(*this);
    if (!cat || !m_EnvironmentMapAssetRef.RuntimeKeyIsValid()) return;
    m_mapHandle = cat->LoadAsset(m_EnvironmentMapAssetRef);
    Ref<EnvironmentController> self(this);
    m_mapHandle->Completed.Add([self](AsyncOperation& op) {
        EnvironmentController* ec = self.get();
        if (!ec || !op.succeeded()) return;
        // Stored before the event, so a handler finds the map in place.
        ec->m_EnvironmentMap = op.result();
        AddressableController::OnEnvironmentMapIsLoaded.Raise();
    });
}

// Does nothing unless a map is held, and drops it afterwards, so calling this twice releases the
// map once.
void EnvironmentController::RemoveMapRef() {
    if (!m_EnvironmentMapAssetRef.RuntimeKeyIsValid() || !m_EnvironmentMap) return;
    if (AssetCatalogue* cat = CatalogueOf(*this)) cat->Release(m_EnvironmentMapAssetRef);
    m_EnvironmentMap.reset();
}

void EnvironmentController::SetCameraColor() {
    // Reads the stored index rather than the spawned object, so the colour is right even while the
    // environment is still loading.
    currentCameraColor = GetCurrentEnvironmentIndex() == kNightEnvironmentIndex ? cameraNightColor : cameraDayColor;
    // Main and spectator camera alike.
    for (Camera* cam : scene().FindObjectsOfType<Camera>(true)) cam->backgroundColor = currentCameraColor;
}

void EnvironmentController::BuildNavMesh() {
    // The flag is off by default, so the call has no effect until it is set.
    if (!m_IsToRuntimeNavMeshBaked) return;
    GameObject* surfaceObject = navMeshSurface.get();
    // The surface is null both when no object is set and when the object lacks the component;
    // either way it ends in the warning.
    NavMeshSurface* surface = surfaceObject ? surfaceObject->GetComponent<NavMeshSurface>() : nullptr;
    if (!surface) {
        Log::Warn("BuildNavMesh: the environment has no walkable surface to build");
        return;
    }
    // From the scene as it is now, so castle walls placed meanwhile count.
    if (!surface->BuildNavMesh())
        Log::Error("BuildNavMesh: {}", surface->lastError());
    else
        Log::Info("BuildNavMesh: the walkable surface rebuilt in {:.1f} ms ({} tiles built, {} baked before, {} "
                  "unchanged)",
                  surface->lastBuildSeconds() * 1000.0, surface->lastTilesBuilt(), surface->lastTilesCopied(),
                  surface->lastTilesKept());
    if (m_IsToVisualizeNavMesh) ShowNavMesh();
}

void EnvironmentController::ShowNavMesh() {
    NavMeshSystem* nav = scene().engine() ? scene().engine()->GetSystem<NavMeshSystem>() : nullptr;
    if (!nav) return;
    const NavMeshTriangulation tri = nav->CalculateTriangulation();
    // One mesh, its triangles grouped by area in first-seen order, each area its own colour.
    auto mesh = std::make_shared<Mesh>();
    // Lists each area number once. Areas 0, 2, 0, 5 give 0, 2, 5, and the position in this list
    // picks the colour.
    std::vector<int> order;
    for (int a : tri.areas)
        if (std::find(order.begin(), order.end(), a) == order.end()) order.push_back(a);
    const Color palette[] = {{0.2f, 0.6f, 1.f, 0.45f}, {1.f, 0.4f, 0.2f, 0.45f}, {0.3f, 1.f, 0.4f, 0.45f},
                             {1.f, 0.9f, 0.2f, 0.45f}};
    for (size_t k = 0; k < order.size(); ++k)
        for (size_t t = 0; t < tri.areas.size(); ++t) {
            // Each pass over the triangles takes those of one area, which keeps an area's
            // triangles together in the mesh.
            if (tri.areas[t] != order[k]) continue;
            for (int c = 0; c < 3; ++c) {
                MeshVertex v;
                // Triangle t owns three consecutive indices, so t = 2 reads 6, 7 and 8. The small
                // lift keeps the drawing out of the plane of the surface it covers, where the two
                // would flicker.
                v.position = tri.vertices[static_cast<size_t>(tri.indices[t * 3 + c])] + Vector3(0.f, 0.05f, 0.f);
                v.normal = {0.f, 1.f, 0.f};
                // The four colours repeat, so a fifth area looks like the first.
                v.color = palette[k % 4];
                // The size is read before the push, which makes it the index of the vertex about
                // to be added. Corners are not shared between triangles, so colours do not blend
                // across area borders.
                mesh->indices.push_back(static_cast<std::uint32_t>(mesh->vertices.size()));
                mesh->vertices.push_back(v);
            }
        }
    mesh->MarkChanged();
    // The view object is made on the first call; later calls only swap its mesh.
    if (!m_navMeshView) {
        GameObject& view = scene().CreateGameObject("NavMeshView");
        view.AddComponent<MeshFilter>(mesh);
        auto material = std::make_shared<Material>();
        // The palette's alpha of 0.45 needs a transparent material for the ground to show through.
        material->transparent = true;
        material->lit = false;
        view.AddComponent<MeshRenderer>(material);
        m_navMeshView = Ref<GameObject>(&view);
    } else if (auto* f = m_navMeshView->GetComponent<MeshFilter>()) {
        f->mesh = mesh;
    }
    m_navMeshView->SetActive(true);
}
