#pragma once
#include <any>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/catalogue/AssetReference.h"
#include "platform/catalogue/AsyncOperation.h"
#include "platform/catalogue/ContentValidator.h"
#include "platform/catalogue/Template.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

class GameObject;
class Scene;
class Transform;

// How one kind of content file ("unit", "wall", "level", "environment") is
// checked and built. validate runs on the loader thread: it must only read
// the document and record problems; what it returns becomes the template's
// typed definition. build runs on the main thread and fills a fresh,
// inactive root object with the template's object tree.
struct TemplateKind {
    std::function<std::any(const nlohmann::json& doc, ContentValidator& v)> validate;
    std::function<void(const Template& t, GameObject& root)> build;
};

// Result of a synchronous load (tools and tests).
struct LoadResult {
    TemplatePtr result;
    std::vector<ContentError> errors;
    bool ok() const { return result != nullptr; }
};

// Asset references to templates. Files are read, parsed and validated on a
// loader thread; completions (and the instantiations that waited for them)
// are delivered on the main thread, in OnInput and after the frame's routines,
// in the order the loads finished. A loaded template stays cached while anything holds it:
// each successful LoadAsset and each InstantiateAsync holds it once, Release
// and ReleaseInstance let go.
class AssetCatalogue : public EngineSystem {
public:
    // Every content document carries this "version".
    static constexpr int kContentVersion = 1;

    // contentRoot defaults to Application::contentPath.
    explicit AssetCatalogue(std::string contentRoot = {});
    ~AssetCatalogue() override;

    const std::string& contentRoot() const { return m_root; }
    std::string PathOf(const AssetReference& ref) const;
    // Reads key from a file of its own, outside the content folder (a level a
    // tester wrote). Map it before anything loads it.
    void MapFile(const std::string& key, std::string path) { m_mapped[key] = std::move(path); }

    void RegisterKind(const std::string& kind, TemplateKind k);
    bool HasKind(const std::string& kind) const;

    // Starts loading a template. expectedKind, when given, must match the
    // document's "kind". Never completes inside this call.
    AssetHandle LoadAsset(const AssetReference& ref, const std::string& expectedKind = {});
    // Loads (if needed) and then builds an instance at a world pose under
    // parent (may be null). A parent destroyed meanwhile fails the request.
    AssetHandle InstantiateAsync(const AssetReference& ref, Scene& scene, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent = nullptr);
    // Builds an instance of a loaded template now. activate false leaves the
    // root inactive (nothing has woken yet). Returns null, logging why, when
    // the template's kind has no build function.
    GameObject* Instantiate(const Template& t, Scene& scene, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr, bool activate = true);

    // Drops one hold on a loaded template.
    void Release(const AssetReference& ref);
    // Destroys an instance made by InstantiateAsync and drops its hold.
    // False (and nothing destroyed) for objects the catalogue did not make.
    bool ReleaseInstance(GameObject& instance);

    // A cached template, or null.
    TemplatePtr Find(const AssetReference& ref) const;
    int HoldCount(const AssetReference& ref) const;
    std::size_t cachedCount() const { return m_cache.size(); }

    // Reads, parses and validates now, on this thread; nothing is cached.
    LoadResult LoadNow(const AssetReference& ref, const std::string& expectedKind = {}) const;
    // Parses and validates a file's text as if read for ref (tools, fuzzing).
    // May throw on what LoadNow turns into errors.
    LoadResult LoadFromText(const AssetReference& ref, const std::string& text,
                            const std::string& expectedKind = {}) const;

    // Main thread: delivers finished requests; returns how many completed.
    int DeliverCompletions();
    // The same for requests answered from the cache only.
    int DeliverReady();
    // Blocks until no request is outstanding, delivering as they finish.
    void WaitForAll();
    std::size_t pendingCount() const { return m_pendingLoads.size() + m_readyLoads.size(); }
    // Requests the loader thread is still reading (cached ones are not counted).
    std::size_t loadingCount() const { return m_pendingLoads.size(); }

    void OnInput() override { DeliverCompletions(); }
    // Loads answered from the cache, in the same frame, so a routine loading
    // cached templates one after another is not held a frame each. (Loader
    // results wait for OnInput: when they finish depends on the machine.)
    bool OnAfterRoutines() override { return DeliverReady() > 0; }
    // Instantiations still waiting when the scene goes away are dropped: the
    // objects that asked for them are gone.
    void OnSceneUnloading() override;

private:
    struct Job {
        std::string key;
    };
    struct Finished {
        std::string key;
        LoadResult load;
    };
    struct PendingInstance {
        AssetHandle op;
        Scene* scene;
        Vector3 position;
        Quaternion rotation;
        Ref<GameObject> parent;  // checked only when hasParent
        bool hasParent;
        std::uint64_t generation;
    };
    struct PendingLoad {
        std::vector<std::pair<AssetHandle, std::string>> loads;  // with the kind each caller expects
        std::vector<PendingInstance> instances;
    };
    struct ReadyItem {
        std::string key;
        PendingLoad waiters;
        std::vector<ContentError> errors;  // empty: complete from the cache
    };
    struct Entry {
        TemplatePtr t;
        int holds = 0;
    };
    struct InstanceRecord {
        std::weak_ptr<LifeToken> life;
        std::string key;
    };

    LoadResult Read(const AssetReference& ref, const std::string& expectedKind) const;
    void WorkerLoop();
    void Complete(const std::string& key, PendingLoad& waiters, const TemplatePtr& t,
                  const std::vector<ContentError>& errors);
    void FinishInstance(PendingInstance& p, const std::string& key, const TemplatePtr& t);
    void Hold(const std::string& key, const TemplatePtr& t);
    PendingLoad* Enqueue(const AssetReference& ref);
    void PurgeInstanceRecords();

    std::string m_root;
    std::map<std::string, std::string> m_mapped;
    mutable std::mutex m_kindsMutex;
    std::map<std::string, TemplateKind> m_kinds;

    // Main thread state.
    std::unordered_map<std::string, Entry> m_cache;
    std::unordered_map<std::string, PendingLoad> m_pendingLoads;
    std::deque<ReadyItem> m_readyLoads;  // cached or invalid: completes at the next delivery
    std::unordered_map<const GameObject*, InstanceRecord> m_instances;
    std::uint64_t m_sceneGeneration = 0;

    // Loader thread.
    std::mutex m_jobMutex;
    std::condition_variable m_jobCv;
    std::deque<Job> m_jobs;
    std::mutex m_doneMutex;
    std::condition_variable m_doneCv;
    std::deque<Finished> m_done;
    bool m_stop = false;
    std::thread m_worker;
};
