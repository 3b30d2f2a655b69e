#pragma once
#include <string>

// Names one content file under the content root ("units/shield_man.json").
// An empty key is an unset reference.
struct AssetReference {
    std::string key;

    AssetReference() = default;
    AssetReference(std::string k) : key(std::move(k)) {}
    AssetReference(const char* k) : key(k ? k : "") {}

    // A key that could name a content file: not empty, relative, no "..".
    bool RuntimeKeyIsValid() const;
    bool operator==(const AssetReference&) const = default;
};
