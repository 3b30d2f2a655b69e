#include "game/flow/ContentChecker.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "game/flow/UnitType.h"
#include "game/scene/ContentDefs.h"
#include "game/scene/ContentSchema.h"
#include "game/scene/GameContent.h"
#include "platform/catalogue/AssetCatalogue.h"

namespace fs = std::filesystem;

namespace {
// A kind's list in the index: each entry must exist and be of that kind.
void CheckList(const std::map<std::string, TemplatePtr>& loaded, const std::map<std::string, bool>& failed,
               const std::vector<std::string>& refs, const char* key, const char* kind,
               std::vector<ContentError>& out) {
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const std::string path = fmt::format("/{}/{}", key, i);
        auto it = loaded.find(refs[i]);
        if (it == loaded.end()) {
            if (!failed.count(refs[i]))
                out.push_back({GameContent::kCatalogueFile, path, fmt::format("no such content file \"{}\"", refs[i])});
            else
                out.push_back({GameContent::kCatalogueFile, path, fmt::format("\"{}\" has errors (see its lines)", refs[i])});
            continue;
        }
        const Template& t = *it->second;
        if (t.kind() != kind) {
            out.push_back({GameContent::kCatalogueFile, path,
                           fmt::format("\"{}\" is a {} file, expected a {} file", refs[i], t.kind(), kind)});
            continue;
        }
        // Units and walls are looked up by their type's index.
        if (std::string(kind) == "unit") {
            const UnitDef* u = t.Definition<UnitDef>();
            const int expected = static_cast<int>(i) + 1;
            if (u && static_cast<int>(u->unitType) != expected)
                out.push_back({GameContent::kCatalogueFile, path,
                               fmt::format("entry {} must be the {} template, \"{}\" is {}", i,
                                           kUnitTypeNames[static_cast<size_t>(expected)], refs[i], UnitTypeName(u->unitType))});
        } else if (std::string(kind) == "wall") {
            const WallDef* w = t.Definition<WallDef>();
            const int expected = static_cast<int>(i) + 1;
            if (w && static_cast<int>(w->wallType) != expected)
                out.push_back({GameContent::kCatalogueFile, path,
                               fmt::format("entry {} must be the {} template, \"{}\" is {}", i,
                                           kWallTypeNames[static_cast<size_t>(expected)], refs[i], WallTypeName(w->wallType))});
        }
    }
}
}  // namespace

std::vector<ContentError> ContentChecker::Check(const std::string& contentDir) {
    std::vector<ContentError> out;
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        out.push_back({contentDir, "/", "not a content folder"});
        return out;
    }
    AssetCatalogue catalogue(contentDir);
    GameContent::RegisterKinds(catalogue);

    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), contentDir).generic_string());
    }
    std::sort(files.begin(), files.end());

    std::map<std::string, TemplatePtr> loaded;
    std::map<std::string, bool> failed;
    for (const std::string& f : files) {
        LoadResult r = catalogue.LoadNow(AssetReference(f));
        if (r.ok()) {
            loaded[f] = r.result;
        } else {
            failed[f] = true;
            out.insert(out.end(), r.errors.begin(), r.errors.end());
        }
    }

    auto index = loaded.find(GameContent::kCatalogueFile);
    CatalogueDef partial;
    const CatalogueDef* c = nullptr;
    if (index != loaded.end()) {
        c = index->second->Definition<CatalogueDef>();
    } else if (!failed.count(GameContent::kCatalogueFile)) {
        out.push_back({GameContent::kCatalogueFile, "/", "missing: the folder needs its catalogue index"});
    } else {
        // The index has problems of its own: still check the lists it does have.
        std::ifstream in(fs::path(contentDir) / GameContent::kCatalogueFile);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_object()) {
            ContentValidator scratch(GameContent::kCatalogueFile);
            std::any def = ContentSchema::ValidateCatalogue(doc, scratch);
            if (auto* d = std::any_cast<CatalogueDef>(&def)) {
                partial = *d;
                c = &partial;
            }
        }
    }
    if (c) {
        CheckList(loaded, failed, c->units, "units", "unit", out);
        CheckList(loaded, failed, c->walls, "walls", "wall", out);
        CheckList(loaded, failed, c->environments, "environments", "environment", out);
        CheckList(loaded, failed, c->levels, "levels", "level", out);
        // A file nobody lists is never played: most likely a forgotten entry.
        std::map<std::string, bool> listed;
        for (const auto* list : {&c->units, &c->walls, &c->environments, &c->levels})
            for (const std::string& r : *list) listed[r] = true;
        for (const auto& [file, t] : loaded)
            if (file != GameContent::kCatalogueFile && !listed.count(file))
                out.push_back({file, "/", "not listed in catalogue.json"});
    }

    std::stable_sort(out.begin(), out.end(), [](const ContentError& a, const ContentError& b) { return a.file < b.file; });
    return out;
}

std::vector<std::string> ContentChecker::CheckLines(const std::string& contentDir) {
    std::vector<std::string> lines;
    for (const ContentError& e : Check(contentDir)) lines.push_back(e.ToString());
    return lines;
}
