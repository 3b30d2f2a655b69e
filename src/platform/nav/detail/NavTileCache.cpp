/*
 * Holds baked tile data in a map by 64-bit key and mirrors new entries to an append-only file.
 * SetFile loads the file into the map and cuts off a damaged tail, Keep stores a tile and queues
 * its key, and Flush appends the queued tiles. Find and Keep stamp entries from one counter, which
 * Evict reads to pick the oldest. m_bytes must equal the summed data sizes, since eviction goes by
 * it. After a failed write m_fileBroken stops Flush until SetFile is called again.
 */
#include "platform/nav/detail/NavTileCache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace {
namespace fs = std::filesystem;

// The file: this header, then records of key (8 bytes), size (4), a check of
// the data (4) and the data, little-endian as the machine writes them.
constexpr char kMagic[8] = {'I', 'N', 'K', 'N', 'A', 'V', 'T', '1'};
// 8 bytes of key, 4 of size and 4 of check: SetFile reads at these offsets and Flush writes in
// this order.
constexpr std::size_t kRecordHead = 16;

// 32-bit FNV-1a with wrapping multiplication. Zero bytes give the start value, so an empty tile
// has a valid check too.
std::uint32_t Check(const unsigned char* p, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}
}  // namespace

// The pointer leads into the map's entry: it holds until that entry is evicted or its key is
// stored again.
const std::vector<unsigned char>* NavTileCache::Find(std::uint64_t key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return nullptr;
    it->second.used = ++m_clock;
    return &it->second.data;
}

void NavTileCache::Keep(std::uint64_t key, const unsigned char* data, int size) {
    Entry& e = m_entries[key];
    // Storing a key again replaces its data, so the old size leaves the total first; a new entry
    // takes off 0.
    m_bytes -= e.data.size();
    e.data.assign(data, data + size);
    e.used = ++m_clock;
    m_bytes += e.data.size();
    if (!m_file.empty() && !m_fileBroken) m_unwritten.push_back(key);
    Evict();
}

void NavTileCache::Evict() {
    // The last entry stays even if it alone is over the limit, so the tile Keep has just stamped
    // survives. Entries new from the file have used 0 and go before those touched in this run.
    while (m_bytes > kMaxBytes && m_entries.size() > 1) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        m_bytes -= oldest->second.data.size();
        m_entries.erase(oldest);
    }
}

void NavTileCache::SetFile(const std::string& path) {
    m_file = path;
    m_fileBroken = false;
    // Tiles in memory stay, but keys queued for the previous file are dropped; Flush has to come
    // first if they should reach it.
    m_unwritten.clear();
    if (path.empty()) return;
    std::error_code ec;
    const auto length = fs::file_size(path, ec);
    if (ec) {
        StartFile();  // none yet
        return;
    }
    // Flush appends without looking at the size, and evicted tiles stay in the file, so its growth
    // is bounded here.
    if (length > kMaxFileBytes) {
        Log::Info("{}: the walkable surface cache grew past {} MiB; it starts over", path, kMaxFileBytes >> 20);
        StartFile();
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        Log::Warn("{}: not a walkable surface cache of this build; it starts over", path);
        StartFile();
        return;
    }
    std::size_t at = sizeof kMagic;
    while (at < bytes.size()) {
        std::uint64_t key;
        std::uint32_t size, check;
        if (bytes.size() - at < kRecordHead) break;
        std::memcpy(&key, &bytes[at], 8);
        std::memcpy(&size, &bytes[at + 8], 4);
        std::memcpy(&check, &bytes[at + 12], 4);
        // At least 16 bytes are left here, so the subtraction cannot wrap, and at stays on the
        // start of the first bad record.
        if (bytes.size() - at - kRecordHead < size || Check(&bytes[at + kRecordHead], size) != check) break;
        Entry& e = m_entries[key];
        m_bytes -= e.data.size();
        e.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + kRecordHead),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + kRecordHead + size));
        m_bytes += size;
        at += kRecordHead + size;
    }
    if (at < bytes.size()) {
        // A run stopped in the middle of a write, or the file was damaged: what
        // follows is baked again, and appends start at the last sound record.
        Log::Warn("{}: walkable surface cache damaged at byte {} of {}; the tiles after it are baked again", path,
                  at, bytes.size());
        // Without the cut, new records would land behind the damaged bytes, where the next load
        // stops before reaching them.
        fs::resize_file(path, at, ec);
        if (ec) StartFile();
    }
    Evict();
}

void NavTileCache::StartFile() {
    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
    out.write(kMagic, sizeof kMagic);
    if (!out) {
        Log::Warn("{}: cannot write the walkable surface cache ({}); baked tiles are kept for this run only", m_file,
                  std::strerror(errno));
        m_fileBroken = true;
    }
}

void NavTileCache::Flush() {
    if (m_unwritten.empty() || m_fileBroken) return;
    std::ofstream out(m_file, std::ios::binary | std::ios::app);
    for (std::uint64_t key : m_unwritten) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) continue;  // evicted meanwhile
        const std::vector<unsigned char>& d = it->second.data;
        const std::uint32_t size = static_cast<std::uint32_t>(d.size()), check = Check(d.data(), d.size());
        out.write(reinterpret_cast<const char*>(&key), 8);
        out.write(reinterpret_cast<const char*>(&size), 4);
        out.write(reinterpret_cast<const char*>(&check), 4);
        out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    }
    m_unwritten.clear();
    // Buffered bytes are pushed out before the test, so that a full disk shows up here.
    out.flush();
    if (!out) {
        Log::Warn("{}: cannot write the walkable surface cache ({}); baked tiles are kept for this run only", m_file,
                  std::strerror(errno));
        m_fileBroken = true;
    }
}
