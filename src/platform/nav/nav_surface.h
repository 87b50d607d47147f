// NavSurface: the walkable ground of the field on Recast/Detour. BuildNavMesh() brings it up to
// date with the ground rectangle and every enabled NavModifier, whose footprints (widened by the
// agent radius) are cut out. Path queries fill a caller's NavPath and allocate nothing.
//
// The ground is rasterized once into the tiles of a Detour tile cache; a modifier's footprint is a
// box obstacle, so a build rebuilds only the tiles whose obstacles changed, and none when no
// footprint did. A rebuilt tile's polygon references fail Detour's salt check; on top of that every
// cached reference (goal polygons, corridors, agents' polygons) is tagged with the build
// generation, which moves on whenever a tile changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/nav/nav_path.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace ps {

class NavModifier;
class NavSystem;

// A Detour polygon reference (32-bit in the packaged Detour).
using NavPolyRef = std::uint32_t;

// What Recast builds: voxel size and the agent the surface is made for.
struct NavBuildSettings {
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float agentRadius = 0.3f;
    float agentHeight = 1.5f;
    float agentMaxClimb = 0.3f;
    bool monotone = true;  // faster than watershed, same paths on a flat lane
};

class NavSurface final : public Component {
    PS_COMPONENT(NavSurface)

    NavSurface();
    ~NavSurface() override;

    template <class V>
    void Fields(V& v) {
        v("_size", _size);
        v("_cellSize", _settings.cellSize);
        v("_cellHeight", _settings.cellHeight);
        v("_agentRadius", _settings.agentRadius);
        v("_agentHeight", _settings.agentHeight);
        v("_agentMaxClimb", _settings.agentMaxClimb);
        v("_monotone", _settings.monotone);
        v("_queryExtents", _queryExtents);
    }

    // The ground: a rectangle of this size (x, z) centred on the object, at its height.
    const glm::vec2& GroundSize() const { return _size; }
    void SetGroundSize(const glm::vec2& size) { _size = size; }
    NavBuildSettings& Settings() { return _settings; }
    // How far from a point a query looks for the surface.
    void SetQueryExtents(const glm::vec3& e) { _queryExtents = e; }

    // Brings the surface up to date now: the tiles under footprints that appeared, moved or went
    // away are rebuilt at once. False (with a logged error) when Recast fails or nothing walkable
    // is left; the surface is then empty and every query is Invalid.
    bool BuildNavMesh();
    bool IsBuilt() const { return _generation != 0 && _built; }
    // Increases with every build that changed a tile; a path or reference from another
    // generation is stale.
    std::uint32_t Generation() const { return _generation; }
    int PolygonCount() const;

    // Path from `from` to `to` into `path`; false when Invalid. Partial when `to` is cut off:
    // the path then ends at the reachable point closest to it.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) const;

    // As CalculatePath when `to` can be reached from `from`. When it cannot, false with `path`
    // left Invalid at once, without searching all that can be reached for the closest point:
    // for callers that only walk a road that reaches its goal.
    bool CalculateCompletePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) const;

    // The closest point of the surface to `p` within the query extents, and its polygon.
    bool SamplePosition(const glm::vec3& p, glm::vec3& onSurface, NavPolyRef* ref = nullptr) const;
    // Moves from `from` towards `to` along the surface, stopping at its edges. `ref` is the polygon
    // at `from` on input and at the result on output.
    glm::vec3 MoveAlongSurface(NavPolyRef& ref, const glm::vec3& from, const glm::vec3& to) const;
    bool IsValidRef(NavPolyRef ref) const;

    // Tiles rebuilt by builds so far, for tests and benchmarks (the first build counts them all).
    std::uint64_t TilesRebuilt() const { return _tilesRebuilt; }
    // Path searches run and answered from the corridor cache, for tests and benchmarks.
    std::uint64_t PathSearches() const { return _searches; }
    std::uint64_t CorridorHits() const { return _corridorHits; }

    // Raw Detour access for tools and benchmarks.
    const dtNavMesh* DetourMesh() const { return _mesh.get(); }
    const dtNavMeshQuery* DetourQuery() const { return _query.get(); }
    const dtQueryFilter* DetourFilter() const { return _filter.get(); }
    const float* DetourExtents() const { return &_queryExtents.x; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // What the tiles were rasterized from: a change of it starts the tile cache afresh.
    struct GroundKey {
        float verts[12];
        float bmin[3];
        float bmax[3];
        NavBuildSettings settings;
        bool operator==(const GroundKey& o) const;
    };
    struct Obstacle {
        float bmin[3];
        float bmax[3];
        std::uint32_t ref;
        bool operator==(const Obstacle& o) const;
    };
    struct Tiles;
    struct SharedLayer;
    GroundKey MakeGroundKey() const;
    bool AddLayer(Tiles& tiles, SharedLayer& layer, int tx, int ty);
    // The ground's tiles and an empty mesh, from scratch; false with a logged error.
    bool SetUpTiles(const GroundKey& key);
    void DropTiles();
    // Each enabled modifier's box, widened by the agent radius.
    void CollectObstacles(std::vector<Obstacle>& out) const;
    // Adds and removes obstacles until they are `wanted`; false when nothing changed.
    bool SyncObstacles(std::vector<Obstacle>& wanted, bool& failed);
    bool UpdateTiles();
    // Logs which build step failed; returns false.
    bool BuildFailed(const char* step) const;
    // Detour's nearest polygon to `p` within the query extents, found with less work; false
    // when there is none.
    bool NearestPoly(const glm::vec3& p, NavPolyRef& ref, float* nearest) const;
    // Both path queries; `completeOnly` refuses a goal on another island at once.
    bool PathBetween(const glm::vec3& from, const glm::vec3& to, NavPath& path,
                     bool completeOnly) const;
    // The search of CalculatePath, from the polygons at its ends on.
    bool FindPath(NavPolyRef startRef, const float* start, NavPolyRef endRef, float* end,
                  NavPath& path) const;
    // The polygons from `startRef` to `endRef` on this build: searched once, then remembered.
    const NavPolyRef* Corridor(NavPolyRef startRef, const float* start, NavPolyRef endRef,
                               const float* end, int& count, bool& partial) const;
    // Whether the two polygons are joined by walkable links; islands are labelled once a build.
    bool Connected(NavPolyRef a, NavPolyRef b) const;
    void LabelIslands() const;
    // A polygon's slot in `_islands`, or -1.
    int IslandSlot(NavPolyRef ref) const;
    // As NearestPoly, remembering the answer for this build: goals are asked for again and again.
    bool NearestGoalPoly(const glm::vec3& p, NavPolyRef& ref, float* nearest) const;

    glm::vec2 _size{10.0f, 10.0f};
    NavBuildSettings _settings;
    // Wide enough that the centre of a carved tower still finds the ground around it.
    glm::vec3 _queryExtents{3.0f, 4.0f, 3.0f};

    std::unique_ptr<dtNavMesh> _mesh;
    std::unique_ptr<dtNavMeshQuery> _query;
    std::unique_ptr<dtQueryFilter> _filter;
    bool _built = false;
    std::uint32_t _generation = 0;
    NavSystem* _system = nullptr;
    std::unique_ptr<Tiles> _tiles;
    std::vector<Obstacle> _obstacles;      // as they stand in the tile cache
    std::vector<Obstacle> _wanted;         // build scratch
    std::vector<std::uint32_t> _tileRefs;  // build scratch: the tiles before an update
    std::uint64_t _tilesRebuilt = 0;
    // Scratch for queries; the surface is used from one thread.
    mutable std::vector<NavPolyRef> _polys;
    // Corridors by their end polygons, for this build: units of a side share a lane, so the
    // same search would run again and again. Only the straight path is redone per query.
    struct CachedCorridor {
        std::uint32_t generation = 0;
        NavPolyRef start = 0;
        NavPolyRef end = 0;
        int count = 0;
        bool partial = false;
        std::uint32_t offset = 0;  // into `_corridorPolys`
    };
    static constexpr int kCorridors = 32;
    mutable std::array<CachedCorridor, kCorridors> _corridors{};
    mutable std::vector<NavPolyRef> _corridorPolys;
    mutable std::size_t _nextCorridor = 0;
    mutable std::uint64_t _searches = 0;
    mutable std::uint64_t _corridorHits = 0;
    struct Goal {
        std::uint32_t generation = 0;
        glm::vec3 point{0.0f};
        NavPolyRef ref = 0;
        glm::vec3 nearest{0.0f};
    };
    mutable std::array<Goal, 4> _goals{};
    mutable std::size_t _nextGoal = 0;
    // The island of each polygon, by tile and polygon index, for the build `_islandsOf`.
    mutable std::vector<std::uint16_t> _islands;
    mutable std::vector<int> _islandStack;
    mutable std::uint32_t _islandsOf = 0;
};

}  // namespace ps
