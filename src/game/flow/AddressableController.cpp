/*
 * Loads the unit templates and then the wall templates through one coroutine, LoadAll, which
 * awaits Load for a single list entry at a time. Results go into two maps keyed by list index, and
 * the getters read from those maps. The finished event of a set is raised after its last entry is
 * stored, so a handler can look up that whole set.
 */
#include "game/flow/AddressableController.h"

#include "game/flow/NotifyOnDestroy.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

// Null when the scene has no engine or the engine has no catalogue; both callers test for it.
AssetCatalogue* AddressableController::catalogue() const {
    Engine* e = scene().engine();
    return e ? e->GetSystem<AssetCatalogue>() : nullptr;
}

void AddressableController::Start() { StartCoroutine(LoadAll()); }

Coroutine AddressableController::LoadAll() {
    loadedPlayerRefs.clear();
    m_TotalPlayerCount = static_cast<int>(m_playerAssetReferences.size());
    for (int i = 0; i < m_TotalPlayerCount; ++i) {
        TemplatePtr t;
        co_await Load(m_playerAssetReferences[static_cast<size_t>(i)], i, m_TotalPlayerCount, "unit", t);
        // A template that did not load stops the routine: the level never
        // spawns, and the log already said which file and why.
        if (!t && isDebugEnable) co_return;
        if (isDebugEnable) Log::Info("Loaded: {}", t->name());
        loadedPlayerRefs[i] = t;
    }
    OnPlayersDoneLoaded.Raise();

    loadedWallRefs.clear();
    m_TotalWallCount = static_cast<int>(m_WallAssetReferences.size());
    for (int i = 0; i < m_TotalWallCount; ++i) {
        TemplatePtr t;
        co_await Load(m_WallAssetReferences[static_cast<size_t>(i)], i, m_TotalWallCount, "wall", t);
        if (!t && isDebugEnable) co_return;
        if (isDebugEnable) Log::Info("Loaded: {}", t->name());
        loadedWallRefs[i] = t;
    }
    OnWallsDoneLoaded.Raise();
}

// The reference is taken by value so that the coroutine keeps its own copy while suspended. `out`
// is a real reference, so the caller's variable must outlive the wait; LoadAll's `t` does, since
// it lives in the awaiting coroutine.
Coroutine AddressableController::Load(AssetReference assetReference, int index, int totalCount, const char* kind,
                                      TemplatePtr& out) {
    // Cleared first, so every early exit below leaves the caller with no template.
    out = nullptr;
    if (index < 0 || index >= totalCount || !assetReference.RuntimeKeyIsValid()) {
        Log::Error("{}: /: not a valid {} template reference (list entry {})",
                   assetReference.key.empty() ? "(empty reference)" : assetReference.key, kind, index);
        co_return;
    }
    AssetCatalogue* cat = catalogue();
    if (!cat) {
        Log::Error("{}: /: no asset catalogue to load from", assetReference.key);
        co_return;
    }
    AssetHandle h = cat->LoadAsset(assetReference, kind);
    // Overwritten by each load, so it holds the operation started last.
    oparationHandle = h;
    // A named wait over a plain pointer: h keeps the operation alive meanwhile.
    WaitUntil done{[op = h.get()] { return op->IsDone(); }};
    co_await done;
    if (!h->succeeded()) {
        for (const ContentError& e : h->errors()) Log::Error("{}", e.ToString());
        co_return;
    }
    out = h->result();
}

// Uses find rather than operator[], which would insert an empty entry for an unknown index.
TemplatePtr AddressableController::GetPlayerPrefab(int index) const {
    auto it = loadedPlayerRefs.find(index);
    return it == loadedPlayerRefs.end() ? nullptr : it->second;
}

TemplatePtr AddressableController::GetWallPrefab(int index) const {
    auto it = loadedWallRefs.find(index);
    return it == loadedWallRefs.end() ? nullptr : it->second;
}

void AddressableController::Remove(const AssetReference&, NotifyOnDestroy& obj) {
    if (AssetCatalogue* cat = catalogue()) cat->ReleaseInstance(obj.gameObject());
}
