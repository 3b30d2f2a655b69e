#pragma once
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

// Small files a service keeps in the data folder, written whole.
namespace DataFile {
// Writes a temporary file, syncs it and renames it over path, so a crash
// leaves either the old or the new file. False with a reason on failure.
bool WriteDurably(const std::string& path, const std::string& text, std::string* error);
// Larger files are refused: nothing a service keeps comes near it.
constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
// False when the file is absent (exists = false) or cannot be read (a reason).
bool Read(const std::string& path, std::string& text, bool& exists, std::string* error);
// Reads a service's JSON file through parse (which may throw). An absent file
// is fine; one that cannot be read or parsed is logged as "who: path: reason",
// left as it is, and false comes back: the caller then never writes over it.
bool ReadJson(const std::string& path, const char* who, const std::function<void(const nlohmann::json&)>& parse);
// <persistent data path>/name, or empty when the run has no data folder.
std::string PathInDataFolder(const std::string& name);
}  // namespace DataFile
