#pragma once
#include <any>
#include <string>
#include <vector>

#include "platform/catalogue/ContentValidator.h"

// The validators of the game's content kinds. Each checks one document,
// records every problem with its JSON path, and returns the typed definition
// (ContentDefs.h). They only read their document, so they run on the
// catalogue's loader thread and in the content checker alike.
namespace ContentSchema {
std::any ValidateUnit(const nlohmann::json& doc, ContentValidator& v);
std::any ValidateWall(const nlohmann::json& doc, ContentValidator& v);
// The player's castle: inline walls, standable floors, ramps, ignore areas, looks.
std::any ValidateCastle(const nlohmann::json& doc, ContentValidator& v);
std::any ValidateLevel(const nlohmann::json& doc, ContentValidator& v);
std::any ValidateEnvironment(const nlohmann::json& doc, ContentValidator& v);
std::any ValidateCatalogue(const nlohmann::json& doc, ContentValidator& v);

// Names accepted in unit files.
const std::vector<std::string>& AttackerKinds();
const std::vector<std::string>& WeaponKinds();
const std::vector<std::string>& ComponentKinds();
const std::vector<std::string>& ProjectileKinds();
const std::vector<std::string>& BoneNames();
}  // namespace ContentSchema
