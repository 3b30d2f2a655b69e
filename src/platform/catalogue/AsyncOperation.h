#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/catalogue/AssetReference.h"
#include "platform/catalogue/ContentError.h"
#include "platform/catalogue/Template.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class GameObject;

// The handle of one catalogue request (a template load or an instantiation).
// It completes on the main thread, between frames; Completed is raised once.
// Hold the shared pointer as long as you care about the result.
class AsyncOperation {
public:
    enum class Status { None, Succeeded, Failed };

    const AssetReference& reference() const { return m_reference; }
    bool IsDone() const { return m_status != Status::None; }
    Status status() const { return m_status; }
    bool succeeded() const { return m_status == Status::Succeeded; }

    // Loads: the template. Instantiations: the template the instance came from.
    const TemplatePtr& result() const { return m_result; }
    // Instantiations: the new root object (none once destroyed).
    GameObject* instance() const { return m_instance.get(); }

    // Every problem found; empty on success.
    const std::vector<ContentError>& errors() const { return m_errors; }
    // The problems, one "file: path: reason" line each.
    std::string errorText() const { return JoinErrors(m_errors); }

    Event<AsyncOperation&> Completed;

private:
    friend class AssetCatalogue;
    AssetReference m_reference;
    Status m_status = Status::None;
    TemplatePtr m_result;
    Ref<GameObject> m_instance;
    std::vector<ContentError> m_errors;
};

using AssetHandle = std::shared_ptr<AsyncOperation>;
