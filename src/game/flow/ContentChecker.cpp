/*
 * Checks a content folder in passes that all append to one problem list. It walks the folder for
 * .json names, loads each through a real AssetCatalogue, and then compares the index's lists with
 * what loaded. The loads must come before the list checks, because those tell a missing file from
 * one that exists but failed. The unlisted-file pass follows, and a final sort groups the problems
 * by file.
 */
#include "game/flow/ContentChecker.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "game/flow/UnitType.h"
#include "game/scene/ContentDefs.h"
#include "game/scene/ContentSchema.h"
#include "game/scene/GameContent.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/catalogue/ContentFile.h"

namespace fs = std::filesystem;

namespace {
// What the checker knows of each file: loaded, or failed with its lines already reported.
struct Files {
    // The catalogue and `out` belong to Check and must outlive this object, which only refers to
    // them.
    AssetCatalogue& catalogue;
    std::map<std::string, TemplatePtr> loaded;
    std::map<std::string, bool> failed;
    std::vector<ContentError>& out;

    // Puts the file in exactly one of the two maps; on failure the catalogue's own errors are
    // passed on unchanged.
    void Load(const std::string& f) {
        LoadResult r = catalogue.LoadNow(AssetReference(f));
        if (r.ok()) {
            loaded[f] = r.result;
        } else {
            failed[f] = true;
            out.insert(out.end(), r.errors.begin(), r.errors.end());
        }
    }
    // A listed file the folder walk did not meet (another spelling, a folder it could not read).
    bool Known(const std::string& f, const std::string& root) {
        // True means the file exists or has been reported, not that it loaded; callers still have
        // to search `loaded`.
        if (loaded.count(f) || failed.count(f)) return true;
        std::error_code ec;
        // Looks at the entry itself without following a link, so a link with a missing target
        // still counts as existing and gets its error from Load.
        const auto st = fs::symlink_status(fs::path(root) / f, ec);
        // The two excluded codes simply mean there is no such file, which the caller reports
        // against the list entry. Other codes, such as a denied folder, are reported here and
        // marked failed, so a second mention adds no second line.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
            out.push_back({f, "/", fmt::format("cannot look at {}: {}", (fs::path(root) / f).string(), ec.message())});
            failed[f] = true;
            return true;
        }
        if (!fs::exists(st)) return false;
        Load(f);
        return true;
    }
};

// Every .json entry under dir (whatever it is: a file that cannot be read is
// reported by its load), following linked folders once each; folders that
// cannot be read are problems of their own.
void Walk(const fs::path& root, const fs::path& dir, std::set<fs::path>& seen, std::vector<std::string>& files,
          std::vector<ContentError>& out) {
    const std::string rel = dir == root ? "." : dir.lexically_relative(root).generic_string();
    std::error_code ec;
    // The canonical path resolves links, so one folder reached by two routes gives the same key in
    // `seen`.
    const fs::path real = fs::canonical(dir, ec);
    if (ec) {
        out.push_back({rel + "/", "/", fmt::format("cannot read the folder {}: {}", dir.string(), ec.message())});
        return;
    }
    // Stops endless recursion: a link inside `units` that points back to `units` resolves to a
    // path already in the set, is reported, and is not entered.
    if (!seen.insert(real).second) {
        out.push_back({rel + "/", "/", fmt::format("links back to {}, which is read already", real.string())});
        return;
    }
    fs::directory_iterator it(dir, ec);
    if (ec) {
        out.push_back({rel + "/", "/", fmt::format("cannot read the folder {}: {}", dir.string(), ec.message())});
        return;
    }
    std::vector<fs::path> subfolders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A failed step ends the loop but keeps the files found so far; ec stays set for the
        // report after the loop.
        if (ec) break;
        const fs::path& p = it->path();
        // Separate from ec, so that failing to query one entry's type is not taken for a failure
        // to read the folder.
        std::error_code sec;
        // A folder whose name ends in .json goes to the subfolders. If its type cannot be read,
        // is_directory gives false and the entry is kept as a file, so that its load reports the
        // trouble.
        if (p.extension() == ".json" && !it->is_directory(sec))
            files.push_back(p.lexically_relative(root).generic_string());
        else if (it->is_directory(sec))
            subfolders.push_back(p);
    }
    if (ec) out.push_back({rel + "/", "/", fmt::format("cannot read the folder {}: {}", dir.string(), ec.message())});
    // Directory order is unspecified, so sorting fixes which of several routes to one folder is
    // read first and which is reported as a link back.
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& sub : subfolders) Walk(root, sub, seen, files, out);
}

// A kind's list in the index: each entry must exist and be of that kind.
void CheckList(Files& files, const std::string& root, const std::vector<std::string>& refs, const char* key,
               const char* kind, std::vector<ContentError>& out) {
    for (std::size_t i = 0; i < refs.size(); ++i) {
        // Points at the entry inside the index, for example /units/3 for the fourth unit.
        const std::string path = fmt::format("/{}/{}", key, i);
        if (!files.Known(refs[i], root)) {
            out.push_back({GameContent::kCatalogueFile, path, "no such content file " + Quoted(refs[i])});
            continue;
        }
        // Known but not loaded means the file's own errors are already listed, so the index gets
        // just a short pointer to them.
        auto it = files.loaded.find(refs[i]);
        if (it == files.loaded.end()) {
            out.push_back({GameContent::kCatalogueFile, path, Quoted(refs[i]) + " has errors (see its lines)"});
            continue;
        }
        const Template& t = *it->second;
        if (t.kind() != kind) {
            out.push_back({GameContent::kCatalogueFile, path,
                           fmt::format("{} is a {} file, expected a {} file", Quoted(refs[i]), t.kind(), kind)});
            continue;
        }
        // Units and walls are looked up by their type's index.
        if (std::string(kind) == "unit") {
            const UnitDef* u = t.Definition<UnitDef>();
            // Type values start at 1 while list entries start at 0: entry 0 must have type 1 and
            // entry 3 type 4. The game fetches templates by type minus one, so a swapped pair
            // would load without error but give the wrong unit.
            const int expected = static_cast<int>(i) + 1;
            if (u && static_cast<int>(u->unitType) != expected)
                out.push_back({GameContent::kCatalogueFile, path,
                               fmt::format("entry {} must be the {} template, {} is {}", i,
                                           kUnitTypeNames[static_cast<size_t>(expected)], Quoted(refs[i]), UnitTypeName(u->unitType))});
        } else if (std::string(kind) == "wall") {
            const WallDef* w = t.Definition<WallDef>();
            const int expected = static_cast<int>(i) + 1;
            if (w && static_cast<int>(w->wallType) != expected)
                out.push_back({GameContent::kCatalogueFile, path,
                               fmt::format("entry {} must be the {} template, {} is {}", i,
                                           kWallTypeNames[static_cast<size_t>(expected)], Quoted(refs[i]), WallTypeName(w->wallType))});
        }
    }
}
// The castle of castle levels: it must exist and be a castle file.
void CheckCastle(Files& files, const std::string& root, const std::string& ref, std::vector<ContentError>& out) {
    const std::string path = "/castle/template";
    if (!files.Known(ref, root)) {
        out.push_back({GameContent::kCatalogueFile, path, "no such content file " + Quoted(ref)});
        return;
    }
    auto it = files.loaded.find(ref);
    if (it == files.loaded.end())
        out.push_back({GameContent::kCatalogueFile, path, Quoted(ref) + " has errors (see its lines)"});
    else if (it->second->kind() != "castle")
        out.push_back({GameContent::kCatalogueFile, path,
                       fmt::format("{} is a {} file, expected a castle file", Quoted(ref), it->second->kind())});
}
}  // namespace

// An empty result means that no problem was found. The catalogue made here is local to the check
// and is dropped with everything it loaded.
std::vector<ContentError> ContentChecker::Check(const std::string& contentDir) {
    std::vector<ContentError> out;
    std::error_code ec;
    // With an error code the test gives false instead of throwing, so a missing path and a plain
    // file end in the same single problem.
    if (!fs::is_directory(contentDir, ec)) {
        out.push_back({contentDir, "/", "not a content folder"});
        return out;
    }
    AssetCatalogue catalogue(contentDir);
    // The kinds have to be registered before the first load, since the files are validated as
    // their kind.
    GameContent::RegisterKinds(catalogue);

    std::vector<std::string> walked;
    std::set<fs::path> seen;
    Walk(contentDir, contentDir, seen, walked, out);
    // Sorted so that files load, and their problems appear, in the same order on each run.
    std::sort(walked.begin(), walked.end());
    Files files{catalogue, {}, {}, out};
    for (const std::string& f : walked) files.Load(f);

    auto index = files.loaded.find(GameContent::kCatalogueFile);
    // Declared out here because `c` may point to it after the recovery branch below has ended.
    CatalogueDef partial;
    const CatalogueDef* c = nullptr;
    if (index != files.loaded.end()) {
        // Null when the file loaded as some other kind; `c` then stays null and the list checks
        // are skipped.
        c = index->second->Definition<CatalogueDef>();
        if (!c)
            out.push_back({GameContent::kCatalogueFile, "/kind",
                           fmt::format("expected a \"catalogue\" file, found \"{}\"", index->second->kind())});
    } else if (!files.failed.count(GameContent::kCatalogueFile)) {
        out.push_back({GameContent::kCatalogueFile, "/", "missing: the folder needs its catalogue index"});
    } else {
        // The index has problems of its own: still check the lists it does have.
        std::string text, reason;
        nlohmann::json doc;
        ContentError parseError;
        // The load has already reported why the index failed, so a failure to read or parse it
        // here is passed over silently. Parsing can succeed where validation did not, for example
        // with one bad field beside good lists.
        if (ContentFile::Read((fs::path(contentDir) / GameContent::kCatalogueFile).string(), text, reason) &&
            ContentFile::Parse(text, doc, parseError) && doc.is_object() && doc.value("kind", "") == "catalogue") {
            // Collects the validator's findings a second time; they are dropped, as the first load
            // has put them in `out`.
            ContentValidator scratch(GameContent::kCatalogueFile);
            std::any def = ContentSchema::ValidateCatalogue(doc, scratch);
            if (auto* d = std::any_cast<CatalogueDef>(&def)) {
                // Copied because `def` ends with this block.
                partial = *d;
                c = &partial;
            }
        }
    }
    // Without a usable index the unlisted check is skipped as well; otherwise every loaded file
    // would be reported as forgotten.
    if (c) {
        CheckList(files, contentDir, c->units, "units", "unit", out);
        CheckList(files, contentDir, c->walls, "walls", "wall", out);
        CheckList(files, contentDir, c->environments, "environments", "environment", out);
        CheckList(files, contentDir, c->levels, "levels", "level", out);
        // The castle is optional: an empty reference is neither checked nor counted as listed.
        if (!c->castle.castle.empty()) CheckCastle(files, contentDir, c->castle.castle, out);
        // A file nobody lists is never played: most likely a forgotten entry.
        std::map<std::string, bool> listed;
        for (const auto* list : {&c->units, &c->walls, &c->environments, &c->levels})
            for (const std::string& r : *list) listed[r] = true;
        if (!c->castle.castle.empty()) listed[c->castle.castle] = true;
        // Files that failed to load are left out, as they already have lines of their own. The
        // index itself is exempt because no list names it.
        for (const std::string& file : walked)
            if (files.loaded.count(file) && file != GameContent::kCatalogueFile && !listed.count(file))
                out.push_back({file, "/", "not listed in catalogue.json"});
    }

    // A stable sort keeps the problems of one file in the order they were found, so index lines
    // still run through units, walls, environments and levels.
    std::stable_sort(out.begin(), out.end(), [](const ContentError& a, const ContentError& b) { return a.file < b.file; });
    return out;
}

std::vector<std::string> ContentChecker::CheckLines(const std::string& contentDir) {
    std::vector<std::string> lines;
    for (const ContentError& e : Check(contentDir)) lines.push_back(e.ToString());
    return lines;
}
