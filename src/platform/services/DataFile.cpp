/*
 * Reads and replaces small files whole, with a JSON reader on top for services that load their
 * state at start. WriteDurably goes through a neighbouring temporary file, while ReadJson tells
 * its caller by the result whether the file may be written later.
 */
#include "platform/services/DataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SmallFile.h"

namespace DataFile {
bool WriteDurably(const std::string& path, const std::string& text, std::string* error) {
    // The temporary file sits in the same folder as path, since rename replaces a file in one step
    // only within one file system.
    const std::string tmp = path + ".tmp";
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + tmp + ": " + std::strerror(errno);
        return false;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    // The sync has to come before the rename; otherwise a crash could leave the new name on
    // contents that never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot sync");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot rename");
    }
    return true;
}

bool Read(const std::string& path, std::string& text, bool& exists, std::string* error) {
    std::error_code ec;
    exists = std::filesystem::exists(path, ec);
    if (!exists) return false;
    std::string reason;
    if (SmallFile::Read(path, kMaxBytes, text, reason)) return true;
    if (error) *error = reason;
    return false;
}

bool ReadJson(const std::string& path, const char* who, const std::function<void(const nlohmann::json&)>& parse) {
    if (path.empty()) return true;
    std::string text, error;
    bool exists = false;
    if (!Read(path, text, exists, &error)) {
        if (exists) Log::Error("{}: {}; the file is left as it is and this run keeps its changes in memory", who, error);
        // Absent counts as success, so a first run may create the file; present but unreadable
        // gives false.
        return !exists;
    }
    try {
        // Syntax errors and exceptions thrown by parse end in the same handler. What parse had
        // already changed before throwing stays changed.
        parse(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
        Log::Error("{}: {}: /: {}; the file is left as it is and this run keeps its changes in memory", who, path,
                   e.what());
        return false;
    }
    return true;
}

std::string PathInDataFolder(const std::string& name) {
    if (Application::persistentDataPath.empty()) return {};
    return (std::filesystem::path(Application::persistentDataPath) / name).string();
}
}  // namespace DataFile
