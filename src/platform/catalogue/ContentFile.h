#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

#include "platform/catalogue/ContentError.h"

// Reading and parsing one content file with the limits a loader needs, so
// that no file can hang, exhaust or crash it: only regular files, at most
// kMaxBytes, nesting at most kMaxDepth, and every problem as a ContentError
// naming where it is.
namespace ContentFile {
constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxDepth = 64;

// The whole file, or false with the reason (naming the path): cannot be
// opened, a symbolic link loop or a broken link, a folder, a device or pipe,
// larger than kMaxBytes.
bool Read(const std::string& path, std::string& text, std::string& reason);

// Parses one JSON document. On failure `error.path` is the JSON pointer of
// the value being read ("/" for a syntax error, whose line and column the
// reason gives) and `error.reason` says what is wrong; `error.file` is untouched.
bool Parse(const std::string& text, nlohmann::json& doc, ContentError& error);
}  // namespace ContentFile
