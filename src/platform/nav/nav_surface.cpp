/*
 * Turns a rectangle of ground, less the footprints of the modifiers, into a Detour mesh of one
 * tile, and answers nearest-point, path and sliding queries on it. BuildNavMesh drops the old
 * tile, runs Recast to get the new tile's bytes, then installs them; the bare ground's height
 * field and the Detour mesh are reused while their inputs stay equal. `_generation` ties
 * remembered goals, island labels and callers' polygon references to one build. Queries are const
 * but write to shared scratch and caches, so two threads must not query one surface at once.
 */
#include "platform/nav/nav_surface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/nav/nav_erode.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_system.h"

namespace ps {
namespace {

// The path code passes dtPolyRef variables as NavPolyRef references, so a Detour configured with
// another reference width has to stop the compile here.
static_assert(sizeof(dtPolyRef) == sizeof(NavPolyRef));

// A polygon corridor longer than this is cut short; its last polygon is then not the goal's, so
// FindPath reports the path as Partial.
constexpr int kMaxPathPolys = 256;
// Size of the node pool of Detour's search. A search that uses it up can end short of a goal that
// is in fact reachable.
constexpr int kMaxNodes = 2048;
// The flag bit a polygon must carry to be seen by queries: BuildTileData sets it and the filter
// asks for it.
constexpr unsigned short kWalkable = 1;

// Recast's build products, freed together.
struct RecastBuild {
    // An allocation here can give null; BuildTileData checks all five before use. The free calls
    // accept null, so an early return from the build still releases whatever was allocated.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Detour's own nearest-polygon rule (findNearestPoly), with the winning distance kept: a point
// over a polygon within climb height is at distance 0 from it, any other at its straight-line
// distance; the first polygon met with the smallest distance wins.
class NearestQuery final : public dtPolyQuery {
public:
    // Keeps a reference and a pointer, not copies, so the query and the centre's floats must
    // outlive this object.
    NearestQuery(const dtNavMeshQuery& query, const float* centre)
        : _query(query), _centre(centre) {}

    // Detour may hand over the polygons in several batches, so the best one so far is kept in
    // members between calls.
    void process(const dtMeshTile* tile, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            _query.closestPointOnPoly(refs[i], _centre, closest, &over);
            float d = 0.0f;
            if (over) {
                // With a climb of 0.4, a point 0.3 above the polygon gives -0.1 and so distance 0;
                // one 0.9 above gives 0.5, squared to 0.25 to compare with the squared distances
                // of the other branch.
                d = std::abs(_centre[1] - closest[1]) - tile->header->walkableClimb;
                d = d > 0.0f ? d * d : 0.0f;
            } else {
                const float dx = _centre[0] - closest[0], dy = _centre[1] - closest[1],
                            dz = _centre[2] - closest[2];
                // Left squared: the value is only compared with others like it and tested against
                // 0, so no root is needed.
                d = dx * dx + dy * dy + dz * dz;
            }
            if (d < _distance) {
                _distance = d;
                _ref = refs[i];
                std::memcpy(_nearest, closest, sizeof closest);
            }
        }
    }

    dtPolyRef Ref() const { return _ref; }
    float Distance() const { return _distance; }
    const float* Nearest() const { return _nearest; }

private:
    const dtNavMeshQuery& _query;
    const float* _centre;
    float _distance = FLT_MAX;
    dtPolyRef _ref = 0;
    float _nearest[3] = {};
};

// A deep copy of a compact height field as rcBuildCompactHeightfield leaves it (no distance
// field, no regions yet), into an empty one.
bool CopyCompact(const rcCompactHeightfield& from, rcCompactHeightfield& to) {
    to.width = from.width;
    to.height = from.height;
    to.spanCount = from.spanCount;
    to.walkableHeight = from.walkableHeight;
    to.walkableClimb = from.walkableClimb;
    to.borderSize = from.borderSize;
    to.maxDistance = from.maxDistance;
    to.maxRegions = from.maxRegions;
    rcVcopy(to.bmin, from.bmin);
    rcVcopy(to.bmax, from.bmax);
    to.cs = from.cs;
    to.ch = from.ch;
    const auto cells = sizeof(rcCompactCell) * static_cast<std::size_t>(from.width * from.height);
    const auto spans = sizeof(rcCompactSpan) * static_cast<std::size_t>(from.spanCount);
    const auto areas = static_cast<std::size_t>(from.spanCount);
    // rcFreeCompactHeightfield releases these arrays with Recast's own allocator, so they must
    // come from rcAlloc rather than new.
    to.cells = static_cast<rcCompactCell*>(rcAlloc(cells, RC_ALLOC_PERM));
    to.spans = static_cast<rcCompactSpan*>(rcAlloc(spans, RC_ALLOC_PERM));
    to.areas = static_cast<unsigned char*>(rcAlloc(areas, RC_ALLOC_PERM));
    // Arrays that were allocated stay in `to`, and its owner frees them along with the field.
    if (!to.cells || !to.spans || !to.areas) return false;
    std::memcpy(to.cells, from.cells, cells);
    std::memcpy(to.spans, from.spans, spans);
    std::memcpy(to.areas, from.areas, areas);
    return true;
}

// dtQueryFilter's own test of a polygon's flags (the packaged library does not export it).
bool Passes(const dtQueryFilter& filter, const dtPoly& poly) {
    return (poly.flags & filter.getIncludeFlags()) != 0 &&
           (poly.flags & filter.getExcludeFlags()) == 0;
}

// Half the width of the box first searched around a point: the polygons it meets are few.
constexpr float kTightExtent = 0.01f;

}  // namespace

// Exact on purpose of reuse: the smallest move, turn or resize of the ground makes a different
// key. Comparing bytes also tells 0.0 from -0.0, which costs at most one needless rebuild of the
// height field.
bool NavSurface::GroundKey::operator==(const GroundKey& o) const {
    return std::memcmp(verts, o.verts, sizeof verts) == 0 &&
           std::memcmp(bmin, o.bmin, sizeof bmin) == 0 &&
           std::memcmp(bmax, o.bmax, sizeof bmax) == 0 && cellSize == o.cellSize &&
           cellHeight == o.cellHeight && walkableHeight == o.walkableHeight &&
           walkableClimb == o.walkableClimb;
}

// The bare ground's compact height field, kept from before any carving, with the inputs it was
// built from. It owns a raw Recast pointer, so copying is deleted to prevent a double free.
struct NavSurface::GroundCache {
    GroundKey key;
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    bool openGrid = false;  // then the fast erosion applies to every build from it
    GroundCache() = default;
    GroundCache(const GroundCache&) = delete;
    GroundCache& operator=(const GroundCache&) = delete;
    ~GroundCache() { rcFreeCompactHeightfield(compact); }
};

// The mesh and query start uninitialised; InstallTile sets them up once the first tile's bounds
// are known. `_polys` gets its full size here because FindPath passes it to Detour as a fixed
// buffer.
NavSurface::NavSurface()
    : _mesh(std::make_unique<dtNavMesh>()),
      _query(std::make_unique<dtNavMeshQuery>()),
      _filter(std::make_unique<dtQueryFilter>()),
      _polys(kMaxPathPolys) {
    _filter->setIncludeFlags(kWalkable);
}

// Defined here, where GroundCache and the Detour types are complete, as unique_ptr needs to delete
// them.
NavSurface::~NavSurface() = default;

void NavSurface::OnEnable() {
    _system = GetEngine().GetSystem<NavSystem>();
    if (_system) _system->Add(*this);
}

void NavSurface::OnDisable() {
    if (_system) _system->Remove(*this);
    _system = nullptr;
}

// Fills `out` from the NavSystem's list or, when the surface is not registered with one, from a
// search of the scene, so a build also works before OnEnable. The list is a copy, so the erase
// below leaves the system's own list alone.
void NavSurface::CollectModifiers(std::vector<NavModifier*>& out) const {
    if (_system) {
        out = _system->Modifiers();
    } else {
        GetScene()->FindObjectsOfType(out);
    }
    std::erase_if(out, [](const NavModifier* m) {
        return !m->IsActiveAndEnabled() || m->IsBeingDestroyed();
    });
}

bool NavSurface::BuildNavMesh() {
    std::vector<NavModifier*> modifiers;
    CollectModifiers(modifiers);
    std::vector<unsigned char> tileData;
    // Raised even if the build then fails, so that references, goals and island labels from the
    // old mesh no longer match.
    ++_generation;
    // Whatever happens next, the old polygons are gone.
    DropTile();
    if (!BuildTileData(modifiers, tileData)) return false;
    if (!InstallTile(tileData)) return false;
    // Room for the islands now: they are labelled on the first road query, in a later tick.
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*_mesh).getTileByRef(_tile);
    const int polys = tile && tile->header ? tile->header->polyCount : 0;
    _islands.reserve(static_cast<std::size_t>(polys));
    _islandStack.reserve(static_cast<std::size_t>(polys));
    return true;
}

// The tile's bytes belong to the mesh (DT_TILE_FREE_DATA), so removeTile frees them and no data is
// asked back. This has to come before InstallTile, since the mesh has room for one tile only.
void NavSurface::DropTile() {
    if (_hasTile) _mesh->removeTile(_tile, nullptr, nullptr);
    _hasTile = false;
    _tile = 0;
}

// Returns false in every case, so a build step can log and leave in one statement; `step`
// completes the sentence "failed to ...".
bool NavSurface::BuildFailed(const char* step) const {
    Log::Error("NavSurface '{}': the navigation build failed to {}", GetGameObject()->Name(), step);
    return false;
}

// Runs the Recast steps in their fixed order: height field, compact field, carving, erosion,
// regions, contours, polygons, detail mesh, and last the packing for Detour. `tileData` is written
// only on success.
bool NavSurface::BuildTileData(const std::vector<NavModifier*>& modifiers,
                               std::vector<unsigned char>& tileData) {
    const NavBuildSettings& s = _settings;
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(_size.x > 0.0f) || !(_size.y > 0.0f)) {
        Log::Error("NavSurface '{}': ground size and cell sizes must be positive",
                   GetGameObject()->Name());
        return false;
    }
    const Transform* t = GetTransform();
    const float hx = _size.x * 0.5f, hz = _size.y * 0.5f;
    const glm::vec3 corners[4] = {t->TransformPoint({-hx, 0, -hz}), t->TransformPoint({-hx, 0, hz}),
                                  t->TransformPoint({hx, 0, hz}), t->TransformPoint({hx, 0, -hz})};
    float verts[12];
    for (int i = 0; i < 4; ++i)
        std::memcpy(&verts[i * 3], &corners[i].x, sizeof(float) * 3);
    // Two triangles sharing the diagonal from corner 0 to corner 2. Their winding gives upward
    // normals; reversed, rcMarkWalkableTriangles would find nothing walkable.
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    float bmin[3], bmax[3];
    // The box is then lowered: at a cell height of 0.2, bmin drops by 1.9998, which puts flat
    // ground 9.999 cells up. Its span top rounds up to cell 10, just 0.0002 above the ground.
    rcCalcBounds(verts, 4, bmin, bmax);
    // Flat ground falls on a voxel boundary just above bmin, so the surface lies on the ground
    // rather than up to one cell height above it.
    bmin[1] -= 10.0f * s.cellHeight - 1e-3f * s.cellHeight;
    bmax[1] += s.agentHeight + 1.0f;

    rcContext ctx(false);
    RecastBuild b;
    if (!b.solid || !b.compact || !b.contours || !b.polys || !b.detail)
        return BuildFailed("allocate Recast's buffers");
    // Height and radius round up and climb rounds down, so the voxel limits are never looser than
    // the settings. With cells of 0.2, a radius of 0.5 becomes 3 cells and a climb of 0.5 becomes
    // 2.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // The agent radius is left out: erosion works on a copy of the cached field, so a new radius
    // can reuse the same ground. A new setting that affects the steps up to the compact field must
    // be added to the key.
    GroundKey key{};
    std::memcpy(key.verts, verts, sizeof verts);
    std::memcpy(key.bmin, bmin, sizeof bmin);
    std::memcpy(key.bmax, bmax, sizeof bmax);
    key.cellSize = s.cellSize;
    key.cellHeight = s.cellHeight;
    key.walkableHeight = walkableHeight;
    key.walkableClimb = walkableClimb;
    if (!_ground || !(_ground->key == key)) {
        // Dropped first, so a failure further down leaves no cache and the next build starts over.
        _ground.reset();
        int width = 0, height = 0;
        rcCalcGridSize(bmin, bmax, s.cellSize, &width, &height);
        unsigned char areas[2] = {0, 0};
        if (!rcCreateHeightfield(&ctx, *b.solid, width, height, bmin, bmax, s.cellSize,
                                 s.cellHeight))
            return BuildFailed("create the height field");
        rcMarkWalkableTriangles(&ctx, 45.0f, verts, 4, tris, 2, areas);
        if (!rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *b.solid, walkableClimb))
            return BuildFailed("rasterize the ground");
        if (!rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *b.solid, *b.compact))
            return BuildFailed("compact the height field");
        _ground = std::make_unique<GroundCache>();
        _ground->key = key;
        // The copy must be taken before the modifiers carve `b.compact`; otherwise their holes
        // would stay in the ground of later builds.
        if (!CopyCompact(*b.compact, *_ground->compact)) {
            _ground.reset();
            return BuildFailed("keep the ground's height field");
        }
        // Tested once per cached ground. A rectangle turned by 45 degrees leaves the corner cells
        // of its bounding grid empty, so it fails the test and goes through Recast's own erosion.
        _ground->openGrid = IsOpenGrid(*_ground->compact);
    } else if (!CopyCompact(*_ground->compact, *b.compact)) {
        return BuildFailed("copy the ground's height field");
    }

    // Carve before eroding, so the agent radius keeps agents off the modifiers too.
    for (const NavModifier* m : modifiers) {
        const auto foot = m->Footprint();
        float poly[12];
        for (int i = 0; i < 4; ++i)
            std::memcpy(&poly[i * 3], &foot[i].x, sizeof(float) * 3);
        float low = 0.0f, high = 0.0f;
        // Only spans between these heights are carved, so a modifier whose box passes entirely
        // above or below the ground leaves no hole.
        m->HeightRange(low, high);
        rcMarkConvexPolyArea(&ctx, poly, 4, low, high, RC_NULL_AREA, *b.compact);
    }
    if (_ground->openGrid) {
        ErodeOpenGrid(walkableRadius, *b.compact, _erodeScratch);
    } else if (!rcErodeWalkableArea(&ctx, walkableRadius, *b.compact)) {
        return BuildFailed("erode by the agent radius");
    }

    // Areas in cells: isolated regions under 8 are dropped, and regions under 20 are merged into a
    // neighbour where one fits. At a cell size of 0.2 that is 0.32 and 0.8 square units.
    const int minRegion = 8, mergeRegion = 20;
    // The watershed method needs the distance field built first, and && keeps that order; the
    // monotone one does without it.
    const bool regions = s.monotone
                             ? rcBuildRegionsMonotone(&ctx, *b.compact, 0, minRegion, mergeRegion)
                             : rcBuildDistanceField(&ctx, *b.compact) &&
                                   rcBuildRegions(&ctx, *b.compact, 0, minRegion, mergeRegion);
    if (!regions) return BuildFailed("build regions");
    // The longest contour edge is 12 world units, given to Recast in cells: 48 at a cell size of
    // 0.25.
    const float maxEdge = 12.0f / s.cellSize;
    if (!rcBuildContours(&ctx, *b.compact, 1.3f, static_cast<int>(maxEdge), *b.contours))
        return BuildFailed("trace contours");
    if (!rcBuildPolyMesh(&ctx, *b.contours, DT_VERTS_PER_POLYGON, *b.polys))
        return BuildFailed("build polygons");
    // Modifiers can cover all of the ground. Detour refuses to pack a mesh without polygons, so
    // this case ends here as a warning rather than as a packing error.
    if (b.polys->npolys == 0) {
        Log::Warning("NavSurface '{}': nothing walkable is left", GetGameObject()->Name());
        return false;
    }
    if (!rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, s.cellSize * 6.0f, s.cellHeight,
                               *b.detail))
        return BuildFailed("build the detail mesh");
    // Recast leaves the flags at 0 for the caller to fill; without this loop the query filter
    // would reject every polygon.
    for (int i = 0; i < b.polys->npolys; ++i) {
        b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;
    }

    dtNavMeshCreateParams p{};
    p.verts = b.polys->verts;
    p.vertCount = b.polys->nverts;
    p.polys = b.polys->polys;
    p.polyAreas = b.polys->areas;
    p.polyFlags = b.polys->flags;
    p.polyCount = b.polys->npolys;
    p.nvp = b.polys->nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    // World units here, unlike the cell counts that Recast was given above.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, b.polys->bmin);
    rcVcopy(p.bmax, b.polys->bmax);
    p.cs = s.cellSize;
    p.ch = s.cellHeight;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Log::Error("NavSurface '{}': Detour could not pack the mesh", GetGameObject()->Name());
        return false;
    }
    // Detour allocated `data`, so it is copied out and released with dtFree; the caller's vector
    // then owns the bytes.
    tileData.assign(data, data + size);
    dtFree(data);
    return true;
}

bool NavSurface::InstallTile(std::vector<unsigned char>& tileData) {
    const auto* header = reinterpret_cast<const dtMeshHeader*>(tileData.data());
    // An uninitialised mesh has 0 tiles and so never matches. Detour finds a point's tile from x
    // and z alone, so raising or lowering the ground does not need a new mesh.
    const bool sameFrame = _mesh->getMaxTiles() > 0 && _meshOrigin[0] == header->bmin[0] &&
                           _meshOrigin[2] == header->bmin[2] &&
                           _meshExtent[0] == header->bmax[0] - header->bmin[0] &&
                           _meshExtent[1] == header->bmax[2] - header->bmin[2];
    if (!sameFrame) {
        // A new frame for the tile (first build or a resized ground): a fresh mesh and query.
        _mesh = std::make_unique<dtNavMesh>();
        dtNavMeshParams params{};
        rcVcopy(params.orig, header->bmin);
        params.tileWidth = header->bmax[0] - header->bmin[0];
        params.tileHeight = header->bmax[2] - header->bmin[2];
        params.maxTiles = 1;
        params.maxPolys = 1 << 14;
        if (dtStatusFailed(_mesh->init(&params))) return BuildFailed("set up the Detour mesh");
        // The query keeps a raw pointer to its mesh, so each new mesh has to be followed by this
        // init.
        if (dtStatusFailed(_query->init(_mesh.get(), kMaxNodes))) {
            // An uninitialised mesh, so the next build sets up both again.
            _mesh = std::make_unique<dtNavMesh>();
            return BuildFailed("set up the Detour query");
        }
        _meshOrigin = {header->bmin[0], header->bmin[1], header->bmin[2]};
        _meshExtent = {params.tileWidth, params.tileHeight};
    }
    // The mesh will release the tile with dtFree, so it needs its own dtAlloc copy and cannot take
    // the vector's buffer.
    auto* owned = static_cast<unsigned char*>(dtAlloc(tileData.size(), DT_ALLOC_PERM));
    if (!owned) return BuildFailed("allocate the tile");
    std::memcpy(owned, tileData.data(), tileData.size());
    dtTileRef ref = 0;
    if (dtStatusFailed(
            _mesh->addTile(owned, static_cast<int>(tileData.size()), DT_TILE_FREE_DATA, 0, &ref))) {
        // A refused tile still belongs to the caller; ownership passes to the mesh only when
        // addTile succeeds.
        dtFree(owned);
        Log::Error("NavSurface '{}': Detour refused the tile", GetGameObject()->Name());
        return false;
    }
    _tile = ref;
    _hasTile = true;
    return true;
}

int NavSurface::PolygonCount() const {
    if (!_hasTile) return 0;
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*_mesh).getTileByRef(_tile);
    return tile && tile->header ? tile->header->polyCount : 0;
}

// On false, neither `onSurface` nor `*ref` has been written. `ref` may be null when the caller
// wants only the point.
bool NavSurface::SamplePosition(const glm::vec3& p, glm::vec3& onSurface, NavPolyRef* ref) const {
    if (!_hasTile) return false;
    NavPolyRef found = 0;
    float nearest[3];
    if (!NearestPoly(p, found, nearest)) return false;
    onSurface = {nearest[0], nearest[1], nearest[2]};
    if (ref) *ref = found;
    return true;
}

// A polygon at distance 0 has the point inside its bounds, so a box around the point of any width
// (and the same height) meets every such polygon, in the order the wide box meets them: when the
// tight box finds one, the wide search would find the same one. Only otherwise is it needed.
bool NavSurface::NearestPoly(const glm::vec3& p, NavPolyRef& ref, float* nearest) const {
    // Never wider than the real query extents, so the quick search cannot accept a polygon the
    // full one would not reach.
    const float tight[3] = {std::min(kTightExtent, _queryExtents.x), _queryExtents.y,
                            std::min(kTightExtent, _queryExtents.z)};
    NearestQuery query(*_query, &p.x);
    // Only an exact 0 settles it: at any greater distance, a polygon outside the tight box could
    // still be nearer.
    if (dtStatusSucceed(_query->queryPolygons(&p.x, tight, _filter.get(), &query)) && query.Ref() &&
        query.Distance() == 0.0f) {
        ref = query.Ref();
        std::memcpy(nearest, query.Nearest(), 3 * sizeof(float));
        return true;
    }
    dtPolyRef found = 0;
    // Detour also reports success when the box holds no polygon, leaving the reference at 0, so
    // both are tested.
    if (dtStatusFailed(
            _query->findNearestPoly(&p.x, &_queryExtents.x, _filter.get(), &found, nearest)) ||
        !found) {
        return false;
    }
    ref = found;
    return true;
}

// Looks the goal up among recently used ones first, so repeated paths to one point skip the
// polygon search. An entry counts only for the current generation and the exact same point.
bool NavSurface::NearestGoalPoly(const glm::vec3& p, NavPolyRef& ref, float* nearest) const {
    for (const Goal& g : _goals) {
        if (g.generation != _generation || g.point != p) continue;
        ref = g.ref;
        std::memcpy(nearest, &g.nearest.x, 3 * sizeof(float));
        return true;
    }
    // A failed lookup is not remembered, so a goal off the surface is searched for again on each
    // call.
    if (!NearestPoly(p, ref, nearest)) return false;
    _goals[_nextGoal] = {_generation, p, ref, {nearest[0], nearest[1], nearest[2]}};
    // The entries form a ring: once it is full, each new goal overwrites the oldest.
    _nextGoal = (_nextGoal + 1) % _goals.size();
    return true;
}

// Detour's references carry a salt that changes when a tile is removed, but a newly made mesh
// starts its salts again, so an old reference might pass. Callers that keep one across builds
// should compare Generation() too, as NavAgent does.
bool NavSurface::IsValidRef(NavPolyRef ref) const {
    return _hasTile && ref && _mesh->isValidPolyRef(ref);
}

bool NavSurface::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) const {
    return PathBetween(from, to, path, false);
}

bool NavSurface::CalculateCompletePath(const glm::vec3& from, const glm::vec3& to,
                                       NavPath& path) const {
    return PathBetween(from, to, path, true);
}

bool NavSurface::PathBetween(const glm::vec3& from, const glm::vec3& to, NavPath& path,
                             bool completeOnly) const {
    // Cleared first, so each early return leaves the path Invalid and without corners.
    path.Clear();
    path._generation = _generation;
    if (!_hasTile) return false;
    dtPolyRef startRef = 0;
    float start[3];
    if (!NearestPoly(from, startRef, start)) return false;
    dtPolyRef endRef = 0;
    float end[3];
    if (!NearestGoalPoly(to, endRef, end)) return false;
    // Without this test, Detour would search through everything reachable from the start before
    // giving up on a goal that is cut off.
    if (completeOnly && !Connected(startRef, endRef)) return false;
    return FindPath(startRef, start, endRef, end, path);
}

// Works in two stages: findPath gives the corridor of polygons, then findStraightPath pulls it
// tight into corners. `end` is not const because a partial path overwrites it with the point
// actually reached.
bool NavSurface::FindPath(NavPolyRef startRef, const float* start, NavPolyRef endRef, float* end,
                          NavPath& path) const {
    int count = 0;
    const dtStatus found = _query->findPath(startRef, endRef, start, end, _filter.get(),
                                            _polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return false;
    // Detour calls an unreachable goal a success and says so only in a detail bit.
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || _polys[count - 1] != endRef;
    if (partial) {
        // End at the point of the last reachable polygon closest to the goal.
        _query->closestPointOnPoly(_polys[count - 1], end, end, nullptr);
    }
    int corners = 0;
    // The corners go straight into the path's own array, seen as packed floats. Count and status
    // are set only afterwards, so a failure leaves the path as PathBetween cleared it.
    if (dtStatusFailed(_query->findStraightPath(start, end, _polys.data(), count, path.Floats(),
                                                nullptr, nullptr, &corners,
                                                NavPath::kMaxCorners))) {
        return false;
    }
    path._count = corners;
    path._status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return corners > 0;
}

// A flood over the links between polygons that pass the query filter, as Detour's search walks
// them; every polygon of one island can reach every other.
void NavSurface::LabelIslands() const {
    // Records the build these labels belong to, so Connected runs the flood at most once per
    // build.
    _islandsOf = _generation;
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*_mesh).getTileByRef(_tile);
    const int count = tile && tile->header ? tile->header->polyCount : 0;
    // Marks polygons not yet labelled; those the filter rejects keep it for good.
    constexpr std::uint16_t kNone = 0xffff;
    _islands.assign(static_cast<std::size_t>(count), kNone);
    std::uint16_t next = 0;
    for (int seed = 0; seed < count; ++seed) {
        // Each polygon still unlabelled starts a new island. If 0 and 1 are linked and 2 stands
        // alone, the labels come out as 0, 0, 1.
        if (_islands[seed] != kNone || !Passes(*_filter, tile->polys[seed])) continue;
        _islands[seed] = next;
        _islandStack.assign(1, seed);
        while (!_islandStack.empty()) {
            const int at = _islandStack.back();
            _islandStack.pop_back();
            for (unsigned l = tile->polys[at].firstLink; l != DT_NULL_LINK;
                 l = tile->links[l].next) {
                const dtPolyRef ref = tile->links[l].ref;
                const dtMeshTile* other = nullptr;
                const dtPoly* poly = nullptr;
                if (!ref || dtStatusFailed(_mesh->getTileAndPolyByRef(ref, &other, &poly)) ||
                    other != tile || !Passes(*_filter, *poly))
                    continue;
                const auto index = static_cast<int>(poly - tile->polys);
                if (_islands[index] != kNone) continue;
                // Labelled when pushed rather than when popped, so no polygon enters the stack
                // twice and the capacity reserved in BuildNavMesh is enough.
                _islands[index] = next;
                _islandStack.push_back(index);
            }
        }
        ++next;
    }
}

// False only when both polygons are labelled and lie on different islands. The references come
// from filtered lookups, so neither polygon carries the "no island" mark, which would make two
// rejected ones look connected.
bool NavSurface::Connected(NavPolyRef a, NavPolyRef b) const {
    if (a == b) return true;
    if (_islandsOf != _generation) LabelIslands();
    const dtMeshTile* ta = nullptr;
    const dtMeshTile* tb = nullptr;
    const dtPoly* pa = nullptr;
    const dtPoly* pb = nullptr;
    // Off this tile (no other exists) or unknown: let the search decide.
    if (dtStatusFailed(_mesh->getTileAndPolyByRef(a, &ta, &pa)) ||
        dtStatusFailed(_mesh->getTileAndPolyByRef(b, &tb, &pb)) || ta != tb)
        return true;
    const auto ia = static_cast<std::size_t>(pa - ta->polys);
    const auto ib = static_cast<std::size_t>(pb - tb->polys);
    if (ia >= _islands.size() || ib >= _islands.size()) return true;
    return _islands[ia] == _islands[ib];
}

// Slides from `from` towards `to` without leaving the mesh and updates `ref` to the polygon
// reached. When there is no surface or the move fails, it returns `from`, so the caller stays
// where it was.
glm::vec3 NavSurface::MoveAlongSurface(NavPolyRef& ref, const glm::vec3& from,
                                       const glm::vec3& to) const {
    if (!_hasTile) return from;
    // A reference from an earlier build is replaced by the polygon nearest to `from`.
    if (!IsValidRef(ref)) {
        glm::vec3 snapped;
        if (!SamplePosition(from, snapped, &ref)) return from;
    }
    float result[3];
    dtPolyRef visited[16];
    int visitedCount = 0;
    if (dtStatusFailed(_query->moveAlongSurface(ref, &from.x, &to.x, _filter.get(), result, visited,
                                                &visitedCount, 16)) ||
        visitedCount == 0) {
        return from;
    }
    // Detour lists the visited polygons in order, so the last one holds the end point and starts
    // the next move.
    ref = visited[visitedCount - 1];
    // moveAlongSurface does not fit its result to the surface's height, so y is looked up on the
    // detail mesh; if that fails, the unfitted height stays.
    float h = result[1];
    if (dtStatusSucceed(_query->getPolyHeight(ref, result, &h))) result[1] = h;
    return {result[0], result[1], result[2]};
}

}  // namespace ps
