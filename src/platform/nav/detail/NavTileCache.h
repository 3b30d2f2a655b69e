#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Tiles baked before, by the key of everything their build read: a tile
// built again from the same geometry and settings (a scene reload, the same
// environment under another level) takes a copy instead of baking again.
// Bounded by size, the least recently used going first. With a file, tiles
// are also kept across runs: read at once when the file is set, new ones
// appended as they are baked. A tile key covers the geometry, so content that
// changes bakes anew; the file starts over when the build's format changes.
class NavTileCache {
public:
    static constexpr std::size_t kMaxBytes = 48u << 20;
    static constexpr std::size_t kMaxFileBytes = 96u << 20;

    // The tile's data, or null when it was never baked. Empty data: a tile
    // where nothing is walkable.
    const std::vector<unsigned char>* Find(std::uint64_t key);
    void Keep(std::uint64_t key, const unsigned char* data, int size);

    // Reads the tiles kept in path (an absent file is fine) and appends to it
    // from now on; an empty path keeps tiles in memory only.
    void SetFile(const std::string& path);
    // Appends the tiles baked since the last call (once per build).
    void Flush();

    std::size_t size() const { return m_entries.size(); }
    std::size_t bytes() const { return m_bytes; }
    const std::string& file() const { return m_file; }

private:
    struct Entry {
        std::vector<unsigned char> data;
        std::uint64_t used = 0;
    };
    void Evict();
    void StartFile();

    std::unordered_map<std::uint64_t, Entry> m_entries;
    std::vector<std::uint64_t> m_unwritten;
    std::size_t m_bytes = 0;
    std::uint64_t m_clock = 0;
    std::string m_file;
    bool m_fileBroken = false;  // said once; the game goes on in memory
};
