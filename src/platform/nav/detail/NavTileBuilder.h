#pragma once
// Private to the nav module: Recast types stay here.
#include <Recast.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

// Triangle soup for Recast: world-space vertices, indices, one area per triangle.
struct NavSoup {
    // Boxes by their eight corners (bit 0: +x, bit 1: +y, bit 2: +z), filled
    // solid after the surfaces are rasterised.
    std::vector<std::array<Vector3, 8>> solids;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<int> areaIds;  // 0 walkable, 1 blocks, 2+ walkable areas of their own

    int AddVertex(const Vector3& v);
    void AddTriangle(int a, int b, int c, int area) {
        tris.insert(tris.end(), {a, b, c});
        areaIds.push_back(area);
    }
    Vector3 Vertex(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }
    Vector3 Normal(int a, int b, int c) const;
    // Solid faces wound so their normal points away from the centre: tops walk, bottoms do not.
    void AddOutward(int a, int b, int c, const Vector3& centre, int area);
    // A box by its eight corner vertices (already added), as a solid and its faces.
    void AddCorners(const int (&idx)[8], int area);
    void AddAabb(const Vector3& mn, const Vector3& mx, int area);
};

struct NavAgentSettings {
    float radius = 0.5f, height = 2.f, climb = 0.4f, slope = 45.f;
};

// Cuts a soup into square tiles on a grid fixed in the world, so a tile's
// place does not move when geometry elsewhere comes or goes. Each tile gets a
// key over everything its build reads (its own triangles and solids, the
// settings): a tile whose key is unchanged need not be built again.
class NavTileBuilder {
public:
    // Detour tile coordinates are offset so that they stay positive.
    static constexpr int kTileOrigin = 1024;

    NavTileBuilder(const NavSoup& soup, const rcConfig& cfg, const NavAgentSettings& agent);

    struct Tile {
        int x = 0, z = 0;  // Detour tile coordinates
        std::uint64_t key = 0;
        std::vector<int> tris;    // triangles touching the tile and its border
        std::vector<int> solids;  // solids touching them
    };
    const std::vector<Tile>& tiles() const { return m_tiles; }
    float tileWorldSize() const { return m_cfg.cs * static_cast<float>(m_cfg.tileSize); }

    // Builds one tile into Detour data (dtAlloc'ed, or null when nothing
    // walkable lies in it); false with error when Recast fails.
    bool Build(const Tile& tile, unsigned char*& data, int& size, std::string& error) const;

private:
    const NavSoup& m_soup;
    rcConfig m_cfg;
    NavAgentSettings m_agent;
    std::vector<unsigned char> m_areas;  // Recast's area per triangle
    std::vector<Tile> m_tiles;
};
