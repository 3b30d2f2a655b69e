/*
 * Loads JSON content files on a worker thread, checks them against registered kinds, and hands out
 * shared templates and the objects built from them. A request joins a waiting list for its key;
 * the worker reads and validates, and DeliverCompletions later settles the waiters on the calling
 * thread. The cache, waiting lists and instance records have no lock and belong to that calling
 * thread, while the job queue, finished queue and kind table each have a mutex. Each successful
 * load or instance adds one hold on its template, and the cache drops the template when the last
 * hold is released.
 */
#include "platform/catalogue/AssetCatalogue.h"

#include <fmt/format.h>

#include "platform/catalogue/ContentFile.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {
ContentError FileError(const std::string& file, std::string reason) { return {file, "/", std::move(reason)}; }
}  // namespace

AssetCatalogue::AssetCatalogue(std::string contentRoot)
    : m_root(contentRoot.empty() ? Application::contentPath : std::move(contentRoot)) {
    if (m_root.empty()) m_root = "content";
    // Started in the body, once the root is settled, because the worker builds file paths from it.
    m_worker = std::thread([this] { WorkerLoop(); });
}

AssetCatalogue::~AssetCatalogue() {
    {
        std::lock_guard lock(m_jobMutex);
        // Set under the mutex, so the worker cannot check the flag, miss the change and then sleep
        // through the notify.
        m_stop = true;
    }
    m_jobCv.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

std::string AssetCatalogue::PathOf(const AssetReference& ref) const {
    // A mapped key gives its path as it stands, without the root. Otherwise root "content" and key
    // "a.json" give "content/a.json".
    if (auto it = m_mapped.find(ref.key); it != m_mapped.end()) return it->second;
    if (m_root.empty() || m_root.back() == '/') return m_root + ref.key;
    return m_root + "/" + ref.key;
}

void AssetCatalogue::RegisterKind(const std::string& kind, TemplateKind k) {
    std::lock_guard lock(m_kindsMutex);
    m_kinds[kind] = std::move(k);
}

bool AssetCatalogue::HasKind(const std::string& kind) const {
    std::lock_guard lock(m_kindsMutex);
    return m_kinds.count(kind) != 0;
}

LoadResult AssetCatalogue::LoadNow(const AssetReference& ref, const std::string& expectedKind) const {
    // Whatever a file holds, the caller gets a result: library exceptions
    // (a number that does not fit, memory) become the file's content error.
    const std::string& file = ref.key;
    try {
        return Read(ref, expectedKind);
    } catch (const std::exception& e) {
        LoadResult r;
        r.errors.push_back(FileError(file, "cannot be read: " + CutText(e.what(), 200)));
        return r;
    }
}

LoadResult AssetCatalogue::Read(const AssetReference& ref, const std::string& expectedKind) const {
    LoadResult r;
    const std::string& file = ref.key;
    if (!ref.RuntimeKeyIsValid()) {
        r.errors.push_back(FileError(file.empty() ? "(empty reference)" : CutText(file), "invalid asset reference"));
        return r;
    }
    std::string text, reason;
    if (!ContentFile::Read(PathOf(ref), text, reason)) {
        r.errors.push_back(FileError(file, std::move(reason)));
        return r;
    }
    return LoadFromText(ref, text, expectedKind);
}

LoadResult AssetCatalogue::LoadFromText(const AssetReference& ref, const std::string& text,
                                        const std::string& expectedKind) const {
    LoadResult r;
    const std::string& file = ref.key;
    nlohmann::json doc;
    ContentError parseError{file, "/", {}};
    if (!ContentFile::Parse(text, doc, parseError)) {
        r.errors.push_back(std::move(parseError));
        return r;
    }
    ContentValidator v(file);
    if (!doc.is_object()) {
        v.Error("/", "a content file must hold one JSON object, found " + JsonTypeName(doc));
        r.errors = v.TakeErrors();
        return r;
    }
    int version = 0;
    // A wrong version is recorded but does not end the check, so the same pass can also report
    // errors in the kind and name.
    if (v.Integer(doc, "", "version", version) && version != kContentVersion)
        v.Error("/version", fmt::format("unsupported version {} (this build reads version {})", version, kContentVersion));

    std::vector<std::string> kinds;
    TemplateKind kindInfo;
    {
        std::lock_guard lock(m_kindsMutex);
        for (auto& [k, info] : m_kinds) kinds.push_back(k);
    }
    std::string kind, name;
    bool kindOk = v.Enum(doc, "", "kind", kinds, kind, "kind");
    if (kindOk && !expectedKind.empty() && kind != expectedKind) {
        v.Error("/kind", fmt::format("expected a \"{}\" file, found \"{}\"", expectedKind, kind));
        kindOk = false;
    }
    v.String(doc, "", "name", name);

    std::any definition;
    if (kindOk) {
        {
            std::lock_guard lock(m_kindsMutex);
            // Copied so that the validator runs without the lock, and registering or building
            // other kinds need not wait for it.
            kindInfo = m_kinds.at(kind);
        }
        // A kind without a validator is accepted, and its template carries an empty definition.
        if (kindInfo.validate) {
            try {
                definition = kindInfo.validate(doc, v);
            } catch (const std::exception& e) {
                v.Error("/", "validation failed: " + CutText(e.what(), 200));
            }
        }
    }
    // A result is made only when no error was recorded, so callers get either a template or a list
    // of errors.
    if (!v.ok()) {
        r.errors = v.TakeErrors();
        return r;
    }
    r.result = std::make_shared<Template>(ref, kind, name, version, std::move(doc), std::move(definition));
    return r;
}


void AssetCatalogue::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_jobMutex);
            // The condition is tested before sleeping and after each wake-up, so neither a job
            // queued earlier nor a spurious wake-up causes trouble.
            m_jobCv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // Stop is tested before the queue, so jobs still waiting at shutdown are dropped
            // rather than read.
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs with no queue lock held, so requests can be added during slow file reads. No
        // expected kind is passed, because one read may serve requests that expect different
        // kinds; Complete checks each of them.
        LoadResult r = LoadNow(AssetReference(job.key));
        {
            std::lock_guard lock(m_doneMutex);
            m_done.push_back({std::move(job.key), std::move(r)});
        }
        m_doneCv.notify_all();
    }
}

// Returns the waiting list that the caller must add its request to. Requests that could be
// answered at once still go through the ready list, so the caller receives its handle and can
// subscribe to Completed before it is raised.
AssetCatalogue::PendingLoad* AssetCatalogue::Enqueue(const AssetReference& ref) {
    if (!ref.RuntimeKeyIsValid()) {
        ReadyItem item;
        item.key = ref.key;
        item.errors.push_back(FileError(ref.key.empty() ? "(empty reference)" : ref.key, "invalid asset reference"));
        m_readyLoads.push_back(std::move(item));
        return &m_readyLoads.back().waiters;
    }
    if (m_cache.count(ref.key)) {
        m_readyLoads.push_back({ref.key, {}, {}});
        return &m_readyLoads.back().waiters;
    }
    auto it = m_pendingLoads.find(ref.key);
    // The file is already queued or being read, so the request shares that read: three requests
    // for one key cost one job.
    if (it != m_pendingLoads.end()) return &it->second;
    PendingLoad& p = m_pendingLoads[ref.key];
    {
        std::lock_guard lock(m_jobMutex);
        m_jobs.push_back({ref.key});
    }
    m_jobCv.notify_one();
    return &p;
}

AssetHandle AssetCatalogue::LoadAsset(const AssetReference& ref, const std::string& expectedKind) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_reference = ref;
    Enqueue(ref)->loads.emplace_back(op, expectedKind);
    return op;
}

AssetHandle AssetCatalogue::InstantiateAsync(const AssetReference& ref, Scene& scene, const Vector3& position,
                                             const Quaternion& rotation, Transform* parent) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_reference = ref;
    // The flag records that a parent was asked for. Later an empty reference alone could not tell
    // "no parent" from "parent destroyed", and the object would end up at the top of the scene.
    PendingInstance p{op, &scene, position, rotation, parent ? Ref<GameObject>(&parent->gameObject()) : Ref<GameObject>(),
                      parent != nullptr, m_sceneGeneration};
    Enqueue(ref)->instances.push_back(std::move(p));
    return op;
}

void AssetCatalogue::Hold(const std::string& key, const TemplatePtr& t) {
    Entry& e = m_cache[key];
    // A template already in the cache is kept, so later holders of the key share the first one and
    // only the count grows.
    if (!e.t) e.t = t;
    ++e.holds;
}

void AssetCatalogue::Release(const AssetReference& ref) {
    auto it = m_cache.find(ref.key);
    if (it == m_cache.end()) return;
    // After two loads the count is 2, so the first release leaves the entry and the second removes
    // it. Anyone still keeping the shared pointer keeps the template itself alive.
    if (--it->second.holds <= 0) m_cache.erase(it);
}

bool AssetCatalogue::ReleaseInstance(GameObject& instance) {
    auto it = m_instances.find(&instance);
    if (it == m_instances.end()) return false;
    auto life = it->second.life.lock();
    // The map is keyed by address, and a new object may reuse the address of a dead one. Comparing
    // life tokens stops it from releasing a hold it never had.
    if (life != instance.lifeToken()) {  // a stale record of an object that lived at this address
        m_instances.erase(it);
        return false;
    }
    // The key is taken out before the erase destroys the record that owns it.
    std::string key = std::move(it->second.key);
    m_instances.erase(it);
    Release(AssetReference(key));
    if (!instance.isDestroyRequested()) instance.scene().Destroy(instance);
    return true;
}

TemplatePtr AssetCatalogue::Find(const AssetReference& ref) const {
    auto it = m_cache.find(ref.key);
    return it == m_cache.end() ? nullptr : it->second.t;
}

int AssetCatalogue::HoldCount(const AssetReference& ref) const {
    auto it = m_cache.find(ref.key);
    return it == m_cache.end() ? 0 : it->second.holds;
}

GameObject* AssetCatalogue::Instantiate(const Template& t, Scene& scene, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent, bool activate) {
    std::function<void(const Template&, GameObject&)> build;
    {
        std::lock_guard lock(m_kindsMutex);
        auto it = m_kinds.find(t.kind());
        // Copies the function so that a long build does not keep the worker waiting for the kind
        // table. It stays empty both for an unknown kind and for one registered without a build
        // function.
        if (it != m_kinds.end()) build = it->second.build;
    }
    if (!build) {
        Log::Error("{}: /kind: no build function for kind \"{}\"", t.reference().key, t.kind());
        return nullptr;
    }
    // Built inactive so that nothing wakes before the whole tree exists.
    GameObject& root = scene.CreateGameObject(t.name());
    root.SetActive(false);
    try {
        build(t, root);
    } catch (const std::exception& e) {
        Log::Error("{}: /: building \"{}\" failed: {}", t.reference().key, t.name(), e.what());
        // Removes the half-built tree, which was never activated by this method.
        scene.Destroy(root);
        return nullptr;
    }
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    if (activate) root.SetActive(true);
    return &root;
}

void AssetCatalogue::FinishInstance(PendingInstance& p, const std::string& key, const TemplatePtr& t) {
    AsyncOperation& op = *p.op;
    const std::string file = key.empty() ? "(empty reference)" : key;
    // Tested before the scene pointer is used, since it may point to a scene that is gone. A
    // request made at generation 3 fails once an unload has raised the counter to 4.
    if (p.generation != m_sceneGeneration) {
        op.m_errors.push_back(FileError(file, "the scene was unloaded before the instance was made"));
        return;
    }
    Transform* parent = nullptr;
    if (p.hasParent) {
        GameObject* po = p.parent.get();
        if (!po || po->isDestroyRequested()) {
            op.m_errors.push_back(FileError(file, "the parent was destroyed before the instance was made"));
            return;
        }
        parent = &po->transform();
    }
    GameObject* obj = Instantiate(*t, *p.scene, p.position, p.rotation, parent, true);
    if (!obj) {
        op.m_errors.push_back(FileError(file, fmt::format("kind \"{}\" cannot be built", t->kind())));
        return;
    }
    // The hold and the record belong together: ReleaseInstance finds the record and gives back
    // exactly this hold. Earlier returns take neither.
    Hold(key, t);
    m_instances[obj] = {obj->lifeToken(), key};
    op.m_instance = Ref<GameObject>(obj);
    op.m_result = t;
    op.m_status = AsyncOperation::Status::Succeeded;
}

void AssetCatalogue::Complete(const std::string& key, PendingLoad& waiters, const TemplatePtr& t,
                              const std::vector<ContentError>& errors) {
    // A failed read gives its errors to all load waiters; after a good read each is judged by its
    // own expected kind. If a file of kind "a" was asked for as "a" and as "b", the first succeeds
    // and takes a hold, and the second fails without one.
    auto kindErrors = [&](const std::string& expected) -> std::vector<ContentError> {
        if (!t) return errors;
        if (!expected.empty() && t->kind() != expected)
            return {{key, "/kind", fmt::format("expected a \"{}\" file, found \"{}\"", expected, t->kind())}};
        return {};
    };
    for (auto& [op, expected] : waiters.loads) {
        op->m_errors = kindErrors(expected);
        if (op->m_errors.empty()) {
            Hold(key, t);
            op->m_result = t;
            op->m_status = AsyncOperation::Status::Succeeded;
        } else {
            op->m_status = AsyncOperation::Status::Failed;
        }
    }
    for (PendingInstance& p : waiters.instances) {
        if (t)
            FinishInstance(p, key, t);
        else
            p.op->m_errors = errors;
        // FinishInstance sets the status only on success, so its early returns and a failed read
        // both end up here as Failed.
        if (!p.op->succeeded()) p.op->m_status = AsyncOperation::Status::Failed;
    }
    // Completion callbacks last, so each sees every sibling request settled.
    for (auto& [op, expected] : waiters.loads) op->Completed.Raise(*op);
    for (PendingInstance& p : waiters.instances) p.op->Completed.Raise(*p.op);
}

int AssetCatalogue::DeliverReady() {
    int n = 0;
    std::deque<ReadyItem> ready;
    // The list is swapped out first, because callbacks may make new requests. Those go into the
    // fresh list and wait for the next delivery instead of changing the one being walked.
    ready.swap(m_readyLoads);
    for (ReadyItem& item : ready) {
        // The shared pointer keeps the template alive through Complete, even if a callback
        // releases the last hold.
        TemplatePtr t = item.errors.empty() ? Find(AssetReference(item.key)) : nullptr;
        if (item.errors.empty() && !t) {
            // Released since it was asked for: load it again.
            PendingLoad* p = Enqueue(AssetReference(item.key));
            // The waiters move to the new pending load and are left out of the count until they
            // are really settled.
            for (auto& l : item.waiters.loads) p->loads.push_back(std::move(l));
            for (auto& i : item.waiters.instances) p->instances.push_back(std::move(i));
            continue;
        }
        n += static_cast<int>(item.waiters.loads.size() + item.waiters.instances.size());
        Complete(item.key, item.waiters, t, item.errors);
    }
    return n;
}

int AssetCatalogue::DeliverCompletions() {
    int n = DeliverReady();
    std::deque<Finished> done;
    {
        std::lock_guard lock(m_doneMutex);
        // Swapping keeps the lock short, so the worker can post results while callbacks run.
        done.swap(m_done);
    }
    for (Finished& f : done) {
        auto it = m_pendingLoads.find(f.key);
        if (it == m_pendingLoads.end()) continue;
        // The entry is removed before any callback runs. A callback asking for the same key then
        // starts a new request rather than adding to a list that is already being settled.
        PendingLoad waiters = std::move(it->second);
        m_pendingLoads.erase(it);
        // Counts requests, not files: two loads and one instance waiting on the same key add 3.
        n += static_cast<int>(waiters.loads.size() + waiters.instances.size());
        Complete(f.key, waiters, f.load.result, f.load.errors);
    }
    // Up to 256 records no sweep is made, which spares most small scenes a scan on each delivery.
    if (m_instances.size() > 256) PurgeInstanceRecords();
    return n;
}

void AssetCatalogue::PurgeInstanceRecords() {
    std::erase_if(m_instances, [](const auto& kv) {
        auto life = kv.second.life.lock();
        return !life || !life->alive;
    });
}

void AssetCatalogue::WaitForAll() {
    DeliverCompletions();
    // Callbacks may ask for more assets, so the loop goes on until both lists are empty, not just
    // until the first batch is done.
    while (!m_pendingLoads.empty() || !m_readyLoads.empty()) {
        {
            std::unique_lock lock(m_doneMutex);
            // The timeout matters when only ready items remain: the worker then has nothing to
            // post, and a wait without a limit would never end.
            m_doneCv.wait_for(lock, std::chrono::milliseconds(50), [this] { return !m_done.empty(); });
        }
        DeliverCompletions();
    }
}

// Pending instances are not searched here; each fails when its turn comes, by comparing
// generations. Plain loads carry no generation and still complete.
void AssetCatalogue::OnSceneUnloading() { ++m_sceneGeneration; }
