#pragma once
#include <nlohmann/json.hpp>

#include <any>
#include <memory>
#include <string>

#include "platform/catalogue/AssetReference.h"

// A loaded content recipe (a prefab): the authored document, the typed
// definition its kind's validator produced from it, and the kind whose build
// function turns it into a fresh object tree. Immutable once loaded, so it
// can be shared by every instance and pool.
class Template {
public:
    Template(AssetReference reference, std::string kind, std::string name, int version, nlohmann::json data,
             std::any definition)
        : m_reference(std::move(reference)),
          m_kind(std::move(kind)),
          m_name(std::move(name)),
          m_version(version),
          m_data(std::move(data)),
          m_definition(std::move(definition)) {}

    const AssetReference& reference() const { return m_reference; }
    const std::string& kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    int version() const { return m_version; }
    const nlohmann::json& data() const { return m_data; }

    // The validator's typed result, or null when it made none of type T.
    template <class T>
    const T* Definition() const {
        return std::any_cast<T>(&m_definition);
    }

private:
    AssetReference m_reference;
    std::string m_kind;
    std::string m_name;
    int m_version;
    nlohmann::json m_data;
    std::any m_definition;
};

using TemplatePtr = std::shared_ptr<const Template>;
