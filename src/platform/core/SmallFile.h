#pragma once
#include <cstddef>
#include <string>

// Reading a file the game or a tool was pointed at, so that no file can hang
// or exhaust it: only regular files (not folders, devices or pipes), at most
// maxBytes.
namespace SmallFile {
// The whole file, or false with the reason, naming the path: cannot be
// opened, a symbolic link loop or a broken link, not a regular file, larger
// than maxBytes.
bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& reason);
}  // namespace SmallFile
