/*
 * Keeps one Detour mesh, its query object and a crowd in step with the tiles a builder wants, and
 * moves the registered agents over them. ApplyTiles either edits the current mesh tile by tile or
 * makes a new one that InstallMesh swaps in; both put agents back and plan their paths again.
 * UpdateAgents first places agents that wait or were moved from outside, then steps the crowd,
 * then writes the result to the transforms. An agent's m_index ties it to its crowd entry and to
 * slots, and is -1 while it is out of the crowd.
 */
#include "platform/nav/NavMeshSystem.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/detail/NavMeshSystemImpl.h"
#include "platform/nav/detail/NavTileBuilder.h"

namespace {
// Half extents of the search box: a point snaps to the mesh from up to 2 away along x and z and up
// to 4 along y. Agents, destinations and both ends of CalculatePath use it, so they agree on what
// counts as being on the mesh.
constexpr float kSnapExtents[3] = {2.f, 4.f, 2.f};
constexpr int kMaxPathPolys = 256;

// Slot 0 keeps the crowd's own default and serves as the template; slots 1 to 4 get sampling
// patterns that grow finer. Params picks the slot by the agent's m_avoidance value, so the tables
// are indexed by that enum and their first entries are not read.
void SetAvoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
    const unsigned char divs[5] = {5, 5, 5, 7, 7}, rings[5] = {2, 2, 2, 2, 3}, depth[5] = {1, 1, 2, 3, 3};
    for (int i = 1; i < 5; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}
}  // namespace

// Sums the straight pieces between neighbouring corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 =
// 7. No corner or a single one gives 0.
float NavMeshPath::Length() const {
    float l = 0.f;
    for (std::size_t i = 1; i < corners.size(); ++i) l += glm::length(corners[i] - corners[i - 1]);
    return l;
}

// Detour lets a polygon pass when it shares a flag with the include mask and none with the exclude
// mask. The tile builder gives each polygon flag 1, so they all pass here.
NavMeshSystem::Impl::Impl() {
    filter.setIncludeFlags(0xFFFF);
    filter.setExcludeFlags(0);
}

// The crowd and the query point into the mesh, so they are freed before it. The Detour free
// functions accept null, so this also holds when no mesh was made.
NavMeshSystem::Impl::~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
}

// Agents stay registered but leave the crowd, so they join again once a mesh is installed. With
// tileKeys and meshParams cleared, nothing of the old grid can match the next build.
void NavMeshSystem::Impl::DropMesh() {
    for (NavMeshAgent* a : agents) a->m_index = -1;
    slots.fill(nullptr);
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
    crowd = nullptr;
    query = nullptr;
    nav = nullptr;
    tileKeys.clear();
    meshParams = dtNavMeshParams{};
}

// Takes ownership of newNav and replaces mesh, query and crowd together, as the last two are bound
// to one mesh.
void NavMeshSystem::Impl::InstallMesh(dtNavMesh* newNav) {
    // Agents keep their place and destination across the rebuild.
    struct Kept {
        NavMeshAgent* a;
        Vector3 pos;
    };
    // Positions are collected before DropMesh, which frees the crowd that holds them and resets
    // each m_index. An agent outside the crowd is taken from its transform, less the base offset,
    // because the crowd works with points on the ground.
    std::vector<Kept> kept;
    for (NavMeshAgent* a : agents)
        if (a->m_index >= 0) {
            const dtCrowdAgent* ag = crowd->getAgent(a->m_index);
            kept.push_back({a, Vector3(ag->npos[0], ag->npos[1], ag->npos[2])});
        } else {
            kept.push_back({a, a->transform().position() - Vector3(0, a->m_baseOffset, 0)});
        }
    DropMesh();
    nav = newNav;
    query = dtAllocNavMeshQuery();
    // 4096 is the size of the query's node pool, which limits how far one path search can spread.
    query->init(nav, 4096);
    crowd = dtAllocCrowd();
    // The second argument is the largest agent radius the crowd sizes its neighbour grid and
    // search boxes for.
    crowd->init(NavMeshSystem::kMaxAgents, 2.f, nav);
    SetAvoidance(*crowd);
    for (const Kept& k : kept) {
        // An agent whose place is off the new mesh keeps m_index -1, and UpdateAgents tries it
        // again.
        if (Insert(*k.a, k.pos) && k.a->m_hasDestination) RequestTarget(*k.a);
    }
}

// Puts one wanted tile into the mesh, from the cache if its key is there and otherwise by baking
// it. A tile with nothing walkable counts as a success that adds no data.
bool NavMeshSystem::Impl::AddTile(dtNavMesh& mesh, const NavTileBuilder& builder, int index, TileStats& stats,
                                  std::string& error) {
    const NavTileBuilder::Tile& tile = builder.tiles()[index];
    // Owns the block either way: on success DT_TILE_FREE_DATA makes the mesh free it later, on
    // failure it is freed here. The size is tested first because the header is read straight out
    // of the block, and the polygon count must fit the polygon bits of a reference.
    auto add = [&](unsigned char* data, int size) {
        const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
        if (size < (int)sizeof(dtMeshHeader) || header->polyCount > mesh.getParams()->maxPolys ||
            dtStatusFailed(mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return false;
        }
        return true;
    };
    if (const std::vector<unsigned char>* cached = bakedTiles.Find(tile.key)) {
        const int size = static_cast<int>(cached->size());
        // The mesh will free what it is given, so it gets a copy of its own. A cached entry of
        // size 0 stands for a tile baked before with nothing walkable in it.
        auto* data = size ? static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)) : nullptr;
        if (data) std::memcpy(data, cached->data(), cached->size());
        if (!data || add(data, size)) {
            ++stats.fromCache;
            return true;
        }
        // Not a tile this mesh takes (a damaged file): baked again below.
    }
    unsigned char* data = nullptr;
    int size = 0;
    if (!builder.Build(tile, data, size, error)) {
        // Messages use world tile numbers, so the offset that keeps the stored ones shifted is
        // taken off again.
        error = "tile " + std::to_string(tile.x - NavTileBuilder::kTileOrigin) + "," +
                std::to_string(tile.z - NavTileBuilder::kTileOrigin) + ": " + error;
        return false;
    }
    ++stats.built;
    // Stored before add, which frees the block when the mesh refuses it. An empty result is stored
    // too, so a bare place is not baked again.
    bakedTiles.Keep(tile.key, data, size);
    if (data && !add(data, size)) {
        error = "a tile has more polygons than the mesh takes (" + std::to_string(mesh.getParams()->maxPolys) + ")";
        return false;
    }
    return true;
}

// Brings the mesh to exactly the builder's tiles. If a new mesh cannot be completed the current
// one stays in use, since InstallMesh runs only after the last tile is in.
bool NavMeshSystem::Impl::ApplyTiles(const NavTileBuilder& builder, TileStats& stats, std::string& error) {
    const std::vector<NavTileBuilder::Tile>& wanted = builder.tiles();
    // Detour's 32-bit polygon references: tile bits + polygon bits <= 22.
    int tileBits = 1;
    while ((1 << tileBits) < static_cast<int>(wanted.size()) * 2 && tileBits < 14) ++tileBits;
    // The loop asks for twice the wanted tiles, so the count can grow before the grid changes, but
    // stops at 14 bits. 100 tiles need 200 places: 8 bits, 256 tiles, leaving 14 bits or 16384
    // polygons for each. Past 16384 tiles it gives up.
    if ((1 << tileBits) < static_cast<int>(wanted.size())) {
        error = std::to_string(wanted.size()) + " tiles are more than one mesh holds";
        return false;
    }
    dtNavMeshParams p{};
    const float tw = builder.tileWorldSize();
    // The mesh origin lies kTileOrigin tiles below the world origin, which matches the offset in
    // the builder's tile numbers. It depends on the tile size and not on the geometry, so adding
    // an object leaves the grid where it was.
    p.orig[0] = p.orig[2] = -NavTileBuilder::kTileOrigin * tw;
    p.tileWidth = p.tileHeight = tw;
    p.maxTiles = 1 << tileBits;
    p.maxPolys = 1 << (22 - tileBits);
    // maxPolys follows from maxTiles, and tileHeight equals tileWidth, so these fields are enough
    // to tell that the grid is the same.
    const bool inPlace = nav && meshParams.tileWidth == p.tileWidth && meshParams.maxTiles == p.maxTiles &&
                         meshParams.orig[0] == p.orig[0] && meshParams.orig[2] == p.orig[2];
    std::map<std::pair<int, int>, int> byPlace;
    for (int i = 0; i < static_cast<int>(wanted.size()); ++i) byPlace[{wanted[i].x, wanted[i].z}] = i;

    if (!inPlace) {
        dtNavMesh* mesh = dtAllocNavMesh();
        if (!mesh || dtStatusFailed(mesh->init(&p))) {
            dtFreeNavMesh(mesh);
            error = "the navigation mesh could not be made";
            return false;
        }
        for (int i = 0; i < static_cast<int>(wanted.size()); ++i)
            if (!AddTile(*mesh, builder, i, stats, error)) {
                dtFreeNavMesh(mesh);
                bakedTiles.Flush();
                return false;
            }
        InstallMesh(mesh);
        // These come after InstallMesh, whose DropMesh clears both. Set earlier, they would be
        // lost and the next build could not edit in place.
        meshParams = p;
        for (const NavTileBuilder::Tile& t : wanted) tileKeys[{t.x, t.z}] = t.key;
        bakedTiles.Flush();
        return true;
    }

    // Tiles that changed or went leave first; tileKeys follows every step.
    for (auto it = tileKeys.begin(); it != tileKeys.end();) {
        auto w = byPlace.find(it->first);
        if (w != byPlace.end() && wanted[w->second].key == it->second) {
            ++it;
            continue;
        }
        // A place whose tile was empty has a key but no tile, so the reference is 0 and there is
        // nothing to take out.
        if (const dtTileRef ref = nav->getTileRefAt(it->first.first, it->first.second, 0)) {
            nav->removeTile(ref, nullptr, nullptr);
            ++stats.removed;
        }
        it = tileKeys.erase(it);
    }
    bool ok = true;
    for (int i = 0; i < static_cast<int>(wanted.size()) && ok; ++i) {
        const NavTileBuilder::Tile& t = wanted[i];
        // Whatever is still listed has the wanted key, as the loop above erased the rest.
        if (tileKeys.count({t.x, t.z})) {
            ++stats.kept;
            continue;
        }
        ok = AddTile(*nav, builder, i, stats, error);
        // Recorded only on success: after a failed build the missing places have no key, so the
        // next build fills them and keeps those already done.
        if (ok) tileKeys[{t.x, t.z}] = t.key;
    }
    bakedTiles.Flush();
    // With no tile swapped, agents and their paths are left untouched.
    if (stats.removed == 0 && stats.built == 0 && stats.fromCache == 0) return ok;
    // Agents on a tile that went snap to the mesh again; every path is planned
    // again, as the old one may cross what was just placed.
    for (NavMeshAgent* a : agents) {
        if (a->m_index < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(a->m_index);
        // Removing a tile changes the salt in its references, so this fails even when a new tile
        // now fills the same place.
        if (!nav->isValidPolyRef(ag->corridor.getFirstPoly())) {
            const Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
            Extract(*a);
            Insert(*a, pos);
        }
        // No sliding here: the old corridor may run through polygons that are gone, so a new path
        // is requested.
        if (a->m_index >= 0 && a->m_hasDestination && !a->m_arrived) RequestTarget(*a, false);
    }
    return ok;
}

// Snaps a point to the closest polygon in the box. The search also reports success when it finds
// nothing, so the reference has to be tested as well as the status.
bool NavMeshSystem::Impl::Nearest(const Vector3& p, const float* extents, dtPolyRef& ref, Vector3& out) const {
    if (!query) return false;
    float pt[3] = {p.x, p.y, p.z}, nearest[3];
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(pt, extents, &filter, &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Derives the full crowd settings from the agent each time, so calling it again also restores a
// maxSpeed that braking had lowered.
dtCrowdAgentParams NavMeshSystem::Impl::Params(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = a.m_radius;
    p.height = a.m_height;
    p.maxAcceleration = a.m_acceleration;
    p.maxSpeed = a.m_speed;
    p.pathOptimizationRange = a.m_radius * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.m_avoidance == ObstacleAvoidanceType::NoObstacleAvoidance) {
        // No neighbours at all: agents pass through each other.
        p.collisionQueryRange = 0.f;
        p.obstacleAvoidanceType = 0;
    } else {
        p.collisionQueryRange = a.m_radius * 12.f;
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = (unsigned char)a.m_avoidance;
        p.separationWeight = 2.f;
    }
    return p;
}

// Fails when there is no mesh, no polygon near pos, or no free crowd entry; the agent then keeps
// m_index -1.
bool NavMeshSystem::Impl::Insert(NavMeshAgent& a, const Vector3& pos) {
    if (!crowd) return false;
    dtPolyRef ref;
    Vector3 p;
    if (!Nearest(pos, kSnapExtents, ref, p)) return false;
    const dtCrowdAgentParams params = Params(a);
    const float fp[3] = {p.x, p.y, p.z};
    const int idx = crowd->addAgent(fp, &params);
    if (idx < 0) {
        Log::Warn("nav: the crowd is full ({} agents); '{}' does not move", NavMeshSystem::kMaxAgents,
                  a.gameObject().name);
        return false;
    }
    a.m_index = idx;
    slots[idx] = &a;
    // Remembers the transform's state at insertion, so that UpdateAgents takes only later changes
    // for a move from outside.
    a.m_version = a.transform().version();
    return true;
}

void NavMeshSystem::Impl::Extract(NavMeshAgent& a) {
    if (a.m_index < 0 || !crowd) return;
    crowd->removeAgent(a.m_index);
    slots[a.m_index] = nullptr;
    a.m_index = -1;
}

// Snaps the destination and sends the agent there. False leaves m_destination as it was, because
// no mesh is near it.
bool NavMeshSystem::Impl::RequestTarget(NavMeshAgent& a, bool slide) {
    if (a.m_index < 0) return false;
    dtPolyRef ref;
    Vector3 p;
    if (!Nearest(a.m_destination, kSnapExtents, ref, p)) return false;
    a.m_destination = p;
    a.m_arrived = false;
    const dtCrowdAgentParams params = Params(a);  // undo any braking
    crowd->updateAgentParameters(a.m_index, &params);
    // A stopped agent gets its snapped destination stored, but no target goes to the crowd.
    if (a.m_isStopped) return true;
    const float fp[3] = {p.x, p.y, p.z};
    if (slide && SlideTarget(a.m_index, fp)) return true;
    return crowd->requestMoveTarget(a.m_index, ref, fp);
}

// A target that moved a little (a unit chasing another) slides along the
// surface at the end of the path the agent already follows. Asking the crowd
// for a new path at every move would throw away each long path (round a wall)
// still being planned in its queue, and the agent would never get one.
bool NavMeshSystem::Impl::SlideTarget(int index, const float* target) {
    dtCrowdAgent* ag = crowd->getEditableAgent(index);
    // Only a finished, complete path can have its end moved: one still being planned has no final
    // corridor, and a partial one stops short of the target.
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || ag->corridor.getPathCount() == 0)
        return false;
    if (dtVdist2DSqr(ag->targetPos, target) > kSlideDistance * kSlideDistance) return false;
    if (!ag->corridor.moveTargetPosition(target, query, &filter)) return false;
    const float* reached = ag->corridor.getTarget();
    // The corridor's end moves along the surface and may be held by a wall. If it stops over 0.1
    // away on the ground or 0.5 in height, the caller requests a full path.
    if (dtVdist2DSqr(reached, target) > 0.01f || std::fabs(reached[1] - target[1]) > 0.5f) return false;
    // The crowd's own record of the target has to follow the corridor, or the two would disagree
    // on where the path ends.
    ag->targetRef = ag->corridor.getLastPoly();
    dtVcopy(ag->targetPos, reached);
    return true;
}

// The m_registered flag makes a second call harmless. If Insert fails the agent is still listed
// and waits for UpdateAgents.
void NavMeshSystem::Impl::AddAgent(NavMeshAgent& a) {
    if (a.m_registered) return;
    a.m_registered = true;
    agents.push_back(&a);
    Insert(a, a.transform().position() - Vector3(0, a.m_baseOffset, 0));
}

void NavMeshSystem::Impl::RemoveAgent(NavMeshAgent& a) {
    if (!a.m_registered) return;
    Extract(a);
    agents.erase(std::remove(agents.begin(), agents.end(), &a), agents.end());
    a.m_registered = false;
}

// ---------------------------------------------------------------------------

NavMeshSystem::NavMeshSystem() : m_impl(std::make_unique<Impl>()) {}

// Agents can outlive the system, so their links to it are cut before the mesh and crowd go.
NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : m_impl->agents) {
        a->m_index = -1;
        a->m_registered = false;
        a->m_system = nullptr;
    }
}

void NavMeshSystem::OnInput() { UpdateAgents(Time::deltaTime()); }

void NavMeshSystem::OnSceneUnloading() { m_impl->DropMesh(); }

void NavMeshSystem::SetBakedTilesFile(const std::string& path) { m_impl->bakedTiles.SetFile(path); }

int NavMeshSystem::bakedTileCount() const { return static_cast<int>(m_impl->bakedTiles.size()); }

void NavMeshSystem::UpdateAgents(float dt) {
    Impl& im = *m_impl;
    if (!im.crowd) {
        // No mesh yet: agents wait where they are.
        return;
    }
    // Agents that missed the mesh try again; moved objects teleport their agent.
    for (NavMeshAgent* a : im.agents) {
        Transform& t = a->transform();
        if (a->m_index < 0) {
            if (im.Insert(*a, t.position() - Vector3(0, a->m_baseOffset, 0)) && a->m_hasDestination)
                im.RequestTarget(*a);
            continue;
        }
        // The version differs from the one stored after the last write, so something else touched
        // the transform. Only a shift of more than 1e-3 re-inserts the agent; a pure rotation
        // leaves its path alone.
        if (a->m_updatePosition && t.version() != a->m_version) {
            const Vector3 p = t.position() - Vector3(0, a->m_baseOffset, 0);
            const dtCrowdAgent* ag = im.crowd->getAgent(a->m_index);
            if (glm::length(p - Vector3(ag->npos[0], ag->npos[1], ag->npos[2])) > 1e-3f) {
                im.Extract(*a);
                if (im.Insert(*a, p) && a->m_hasDestination) im.RequestTarget(*a);
            }
            a->m_version = t.version();
        }
    }
    // With a dt of 0 the crowd stands still, but the placement below still runs.
    if (dt > 0.f) im.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : im.agents) {
        if (a->m_index < 0) continue;
        const dtCrowdAgent* ag = im.crowd->getAgent(a->m_index);
        const Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
        Transform& t = a->transform();
        if (a->m_updatePosition) t.SetPosition(pos + Vector3(0, a->m_baseOffset, 0));
        if (a->m_updateRotation) {
            const Vector3 v(ag->vel[0], 0.f, ag->vel[2]);
            // Below this speed the direction of travel is mostly noise, and a zero vector has
            // none, so the agent keeps its heading.
            if (glm::length(v) > 0.1f) {
                const Quaternion target = Quat::LookRotation(v);
                t.SetRotation(Quat::RotateTowards(t.rotation(), target, a->m_angularSpeed * dt));
            }
        }
        // Stored after the writes above, so the next call does not take them for a move from
        // outside.
        a->m_version = t.version();
        // Stopping distance: brake so as to halt that far short of the destination.
        if (a->m_hasDestination && !a->m_arrived && a->m_stoppingDistance > 0.f &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial) {
            const float gap = a->remainingDistance() - a->m_stoppingDistance;
            if (gap <= 0.02f) {
                // Close enough: the target is dropped, and the normal settings replace the lowered
                // speed so it does not carry over.
                im.crowd->resetMoveTarget(a->m_index);
                a->m_arrived = true;
                const dtCrowdAgentParams p = im.Params(*a);
                im.crowd->updateAgentParameters(a->m_index, &p);
            } else {
                // From v² = 2·a·s: the highest speed that can still be braked off within the gap.
                // With acceleration 8 and a gap of 1 it is 4, so an agent of speed 6 is held to 4
                // and one of speed 3 is left alone. The cap on acceleration keeps the product
                // finite.
                const float vmax = std::sqrt(2.f * std::min(a->m_acceleration, 1e30f) * gap);
                if (vmax < a->m_speed) {
                    dtCrowdAgentParams p = im.Params(*a);
                    p.maxSpeed = vmax;
                    im.crowd->updateAgentParameters(a->m_index, &p);
                }
            }
        }
    }
}

bool NavMeshSystem::hasNavMesh() const { return m_impl->nav != nullptr; }

bool NavMeshSystem::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    const Impl& im = *m_impl;
    if (!im.query || !(maxDistance > 0.f) || !std::isfinite(source.x)) return false;
    const float r = std::min(maxDistance, 1e4f);
    const float ext[3] = {r, r, r};
    float pt[3] = {source.x, source.y, source.z}, nearest[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(im.query->findNearestPoly(pt, ext, &im.filter, &ref, nearest)) || !ref) return false;
    const Vector3 p(nearest[0], nearest[1], nearest[2]);
    const float d = glm::length(p - source);
    // The search box reaches further than the radius at its corners: a point at (r, r, r) is about
    // 1.73 r away, so the true distance is checked too.
    if (d > maxDistance) return false;
    unsigned char area = 0;
    im.nav->getPolyArea(ref, &area);
    if (areaMask != kAllAreas && !((unsigned)areaMask & (1u << area))) return false;
    hit.position = p;
    hit.distance = d;
    hit.area = area;
    hit.hit = true;
    return true;
}

// Snaps both ends, finds the chain of polygons between them, then pulls it tight into corners. On
// false the path is left empty and PathInvalid.
bool NavMeshSystem::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    const Impl& im = *m_impl;
    dtPolyRef startRef, endRef;
    Vector3 s, e;
    if (!im.Nearest(from, kSnapExtents, startRef, s) || !im.Nearest(to, kSnapExtents, endRef, e)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const float sp[3] = {s.x, s.y, s.z}, ep[3] = {e.x, e.y, e.z};
    if (dtStatusFailed(im.query->findPath(startRef, endRef, sp, ep, &im.filter, polys, &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return false;
    float end[3] = {ep[0], ep[1], ep[2]};
    // The search ended in another polygon than the wanted one, so the line is drawn to that
    // polygon's point closest to the destination and the path is reported as partial.
    if (polys[npolys - 1] != endRef) im.query->closestPointOnPoly(polys[npolys - 1], ep, end, nullptr);
    float straight[kMaxPathPolys * 3];
    int n = 0;
    im.query->findStraightPath(sp, end, polys, npolys, straight, nullptr, nullptr, &n, kMaxPathPolys);
    for (int i = 0; i < n; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = polys[npolys - 1] == endRef ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

NavMeshTriangulation NavMeshSystem::CalculateTriangulation() const {
    NavMeshTriangulation out;
    const dtNavMesh* nav = m_impl->nav;
    if (!nav) return out;
    for (int ti = 0; ti < nav->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = nav->getTile(ti);
        if (!tile || !tile->header) continue;
        // Tile and detail indices start from 0 in their own arrays, so the vertex count before
        // each block is appended becomes its offset.
        const int base = (int)out.vertices.size();
        for (int v = 0; v < tile->header->vertCount; ++v)
            out.vertices.emplace_back(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& poly = tile->polys[pi];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[pi];
            const int detailBase = (int)out.vertices.size();
            for (int k = 0; k < pd.vertCount; ++k) {
                const float* v = &tile->detailVerts[(pd.vertBase + k) * 3];
                out.vertices.emplace_back(v[0], v[1], v[2]);
            }
            for (int k = 0; k < pd.triCount; ++k) {
                const unsigned char* t = &tile->detailTris[(pd.triBase + k) * 4];
                // Detail indices below the polygon's vertCount name its own corners, later ones
                // its extra detail vertices. For a polygon of 4 corners, 2 is corner 2 and 5 is
                // detailBase + 1. The fourth byte of each entry is not an index.
                for (int c = 0; c < 3; ++c)
                    out.indices.push_back(t[c] < poly.vertCount ? base + poly.verts[t[c]]
                                                                : detailBase + (t[c] - poly.vertCount));
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

// Counts agents placed in the crowd; registered ones still waiting for a mesh are not included.
int NavMeshSystem::agentCount() const {
    int n = 0;
    for (NavMeshAgent* a : m_impl->slots) n += a != nullptr;
    return n;
}
