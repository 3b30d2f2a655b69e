#pragma once
#include <string>
#include <vector>

#include "platform/catalogue/ContentError.h"

// Checks a content folder the way the game will read it: every .json file
// under it must parse and validate as its kind, and the catalogue index
// must name existing files of the right kinds (14 units in UnitType order,
// 4 walls in WallType order, the environments and the levels). Returns one
// line per problem, "file: /json/path: reason", sorted by file; empty when
// all is well. File names are relative to the folder.
class ContentChecker {
public:
    static std::vector<ContentError> Check(const std::string& contentDir);
    static std::vector<std::string> CheckLines(const std::string& contentDir);
};
