/*
 * Reads a whole regular file into a string under a size cap. Read opens the path first and checks
 * type and size on the descriptor, so the checks concern the very file it reads even if the path
 * changes meanwhile. The reported size only picks the first buffer; the loop itself finds the end
 * of the file or stops one byte past the cap.
 */
#include "platform/core/SmallFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace SmallFile {
namespace {
std::string OpenProblem(const std::string& path, int err) {
    struct stat st {};
    if (err == ELOOP) return fmt::format("cannot open {}: a symbolic link loop", path);
    // lstat looks at the link itself, so a link that exists while open found nothing means its
    // target is missing.
    if (err == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[4096];
        // readlink adds no terminator, so the string is built from the returned length.
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        return fmt::format("cannot open {}: a broken symbolic link (to {})", path,
                           n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("nothing"));
    }
    if (err == ENOENT) return fmt::format("cannot open {}: no such file", path);
    return fmt::format("cannot open {}: {}", path, std::strerror(err));
}

const char* NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string TooLarge(const std::string& path, std::string_view size, std::size_t maxBytes) {
    // The shift gives whole MiB, rounded down: 1572864 bytes shows as 1.
    return fmt::format("{} is too large ({}; the limit is {} MiB)", path, size, maxBytes >> 20);
}
}  // namespace

// A failure before reading starts leaves text as it was; a later one clears it.
bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& reason) {
    // Non-blocking, so that a pipe named like a file cannot stall the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = OpenProblem(path, errno);
        return false;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = fmt::format("cannot read {}: {}", path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = fmt::format("{} is {}, not a regular file", path, NotAFile(st.st_mode));
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        reason = TooLarge(path, fmt::format("{} bytes", st.st_size), maxBytes);
        return false;
    }
    // Read at most one byte past the cap: a file that grows meanwhile cannot make it read more.
    const std::size_t limit = maxBytes + 1;
    // One byte more than the reported size leaves room for the read that returns 0: a 40-byte file
    // gets 41 bytes and needs no resize.
    text.assign(std::min<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, limit), '\0');
    std::size_t got = 0;
    for (;;) {
        // A full buffer must grow before the next read, because a read of zero bytes would look
        // like the end of the file.
        if (got == text.size()) {
            if (text.size() == limit) break;
            text.resize(std::min(text.size() * 2, limit));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it got any data; try again.
            if (errno == EINTR) continue;
            reason = fmt::format("cannot read {}: {}", path, std::strerror(errno));
            text.clear();
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        reason = TooLarge(path, "it grew while being read", maxBytes);
        text.clear();
        return false;
    }
    text.resize(got);
    return true;
}

}  // namespace SmallFile
