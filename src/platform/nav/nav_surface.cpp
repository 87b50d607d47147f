#include "platform/nav/nav_surface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_system.h"

namespace ps {
namespace {

// The path code passes dtPolyRef variables as NavPolyRef references, so a Detour configured with
// another reference width has to stop the compile here.
static_assert(sizeof(dtPolyRef) == sizeof(NavPolyRef));

constexpr int kMaxPathPolys = 256;
constexpr int kMaxNodes = 2048;

// Cells along a side of a tile: a tower's footprint touches two to four of them.
constexpr int kTileCells = 32;
// The most layers a tile of the flat field holds (one), with room to spare.
constexpr int kLayersPerTile = 2;
constexpr int kMaxObstacles = 256;
constexpr int kMaxPolysPerTile = 256;
constexpr float kMaxSimplificationError = 1.3f;

// Recast's products for one tile's layers, freed together.
struct LayerBuild {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
    ~LayerBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
};

// The layers are kept as they are: a field's tiles are small, and memory is cheaper than time.
struct PlainCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxSize, int* compressedSize) override {
        if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

constexpr unsigned short kWalkableFlag = 1;

// Walkable polygons carry the flag the query filter includes.
struct FlagPolys final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* areas,
                 unsigned short* flags) override {
        for (int i = 0; i < params->polyCount; ++i)
            flags[i] = areas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkableFlag : 0;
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

// dtQueryFilter's own test of a polygon's flags (the packaged library does not export it).
bool Passes(const dtQueryFilter& filter, const dtPoly& poly) {
    return (poly.flags & filter.getIncludeFlags()) != 0 &&
           (poly.flags & filter.getExcludeFlags()) == 0;
}

// While it builds a tile the cache asks for many short-lived blocks and drops them all when the
// next tile starts (reset). One buffer kept from build to build serves them, grown between builds
// to the most a build asked for, so a tower's rebuild mid-match needs no heap once the first full
// build has sized it; a build that outgrows it takes its extra blocks apart until the next reset.
class TileBuildArena final : public dtTileCacheAlloc {
public:
    // A field tile's build takes 6-8 KB; the first buffer leaves it room to grow eightfold.
    TileBuildArena() : _buffer(64 * 1024 / sizeof(Block)) {}

    void reset() override {
        _overflow.clear();
        if (_used > _buffer.size()) _buffer.assign(_used, Block{});
        _top = 0;
        _used = 0;
    }

    void* alloc(const size_t size) override {
        const std::size_t blocks = (size + sizeof(Block) - 1) / sizeof(Block);
        _used += blocks;
        if (_top + blocks <= _buffer.size()) {
            Block* at = _buffer.data() + _top;
            _top += blocks;
            return at;
        }
        _overflow.push_back(std::make_unique<Block[]>(blocks));
        return _overflow.back().get();
    }

    void free(void*) override {}  // everything goes at the next reset

private:
    struct alignas(16) Block {
        unsigned char bytes[16];
    };
    std::vector<Block> _buffer;
    std::vector<std::unique_ptr<Block[]>> _overflow;
    std::size_t _top = 0;
    std::size_t _used = 0;
};

// Half the width of the box first searched around a point: the polygons it meets are few.
constexpr float kTightExtent = 0.01f;

}  // namespace

bool NavSurface::GroundKey::operator==(const GroundKey& o) const {
    const NavBuildSettings &a = settings, &b = o.settings;
    return std::memcmp(verts, o.verts, sizeof verts) == 0 &&
           std::memcmp(bmin, o.bmin, sizeof bmin) == 0 &&
           std::memcmp(bmax, o.bmax, sizeof bmax) == 0 && a.cellSize == b.cellSize &&
           a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
           a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb;
}

bool NavSurface::Obstacle::operator==(const Obstacle& o) const {
    return std::memcmp(bmin, o.bmin, sizeof bmin) == 0 &&
           std::memcmp(bmax, o.bmax, sizeof bmax) == 0;
}

// The tile cache over the ground's layers, and the things it calls back.
struct NavSurface::Tiles {
    GroundKey key{};
    TileBuildArena alloc;
    PlainCompressor compressor;
    FlagPolys flags;
    dtTileCache cache;
    int columns = 0;
    int rows = 0;
};

NavSurface::NavSurface()
    : _mesh(std::make_unique<dtNavMesh>()),
      _query(std::make_unique<dtNavMeshQuery>()),
      _filter(std::make_unique<dtQueryFilter>()),
      _polys(kMaxPathPolys),
      _corridorPolys(static_cast<std::size_t>(kCorridors) * kMaxPathPolys) {
    _filter->setIncludeFlags(kWalkableFlag);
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

// Returns false in every case, so a build step can log and leave in one statement; `step`
// completes the sentence "failed to ...".
bool NavSurface::BuildFailed(const char* step) const {
    Log::Error("NavSurface '{}': the navigation build failed to {}", GetGameObject()->Name(), step);
    return false;
}

NavSurface::GroundKey NavSurface::MakeGroundKey() const {
    GroundKey key{};
    const Transform* t = GetTransform();
    const float hx = _size.x * 0.5f, hz = _size.y * 0.5f;
    const glm::vec3 corners[4] = {t->TransformPoint({-hx, 0, -hz}), t->TransformPoint({-hx, 0, hz}),
                                  t->TransformPoint({hx, 0, hz}), t->TransformPoint({hx, 0, -hz})};
    for (int i = 0; i < 4; ++i)
        std::memcpy(&key.verts[i * 3], &corners[i].x, sizeof(float) * 3);
    rcCalcBounds(key.verts, 4, key.bmin, key.bmax);
    // Flat ground falls on a voxel boundary just above bmin, so the surface lies on the ground
    // rather than up to one cell height above it.
    key.bmin[1] -= 10.0f * _settings.cellHeight - 1e-3f * _settings.cellHeight;
    key.bmax[1] += _settings.agentHeight + 1.0f;
    key.settings = _settings;
    return key;
}

bool NavSurface::BuildNavMesh() {
    const NavBuildSettings& s = _settings;
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(_size.x > 0.0f) || !(_size.y > 0.0f)) {
        DropTiles();
        ++_generation;
        Log::Error("NavSurface '{}': ground size and cell sizes must be positive",
                   GetGameObject()->Name());
        return false;
    }
    const GroundKey key = MakeGroundKey();
    const bool fresh = !_tiles || !(_tiles->key == key);
    if (fresh) {
        // Whatever happens next, the old polygons are gone.
        ++_generation;
        DropTiles();
        if (!SetUpTiles(key)) {
            DropTiles();
            return false;
        }
    }
    CollectObstacles(_wanted);
    bool failed = false;
    const bool changed = SyncObstacles(_wanted, failed);
    if (failed || !UpdateTiles()) {
        ++_generation;
        DropTiles();
        return false;
    }
    if (!fresh && !changed) return _built;
    if (!fresh) ++_generation;
    _built = PolygonCount() > 0;
    if (!_built) {
        Log::Warning("NavSurface '{}': nothing walkable is left", GetGameObject()->Name());
        return false;
    }
    // Room for the islands now: they are labelled on the first road query, in a later tick.
    const auto slots = static_cast<std::size_t>(_mesh->getMaxTiles()) * kMaxPolysPerTile;
    _islands.reserve(slots);
    _islandStack.reserve(slots);
    return true;
}

void NavSurface::DropTiles() {
    _tiles.reset();
    _obstacles.clear();
    _mesh = std::make_unique<dtNavMesh>();
    _built = false;
}

// One layer of a tile as Recast builds it, kept so a tile that sees the same ground can have it.
struct NavSurface::SharedLayer {
    std::array<int, 4> edges{};
    dtTileCacheLayerHeader header{};
    std::vector<unsigned char> heights, areas, cons;
    SharedLayer(const rcHeightfieldLayer& layer, const std::array<int, 4>& at, int index)
        : edges(at) {
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tlayer = index;
        rcVcopy(header.bmin, layer.bmin);
        rcVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        const auto n = static_cast<std::size_t>(layer.width * layer.height);
        heights.assign(layer.heights, layer.heights + n);
        areas.assign(layer.areas, layer.areas + n);
        cons.assign(layer.cons, layer.cons + n);
    }
};

bool NavSurface::AddLayer(Tiles& tiles, SharedLayer& layer, int tx, int ty) {
    layer.header.tx = tx;
    layer.header.ty = ty;
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&tiles.compressor, &layer.header, layer.heights.data(),
                                             layer.areas.data(), layer.cons.data(), &data, &size)))
        return BuildFailed("pack a tile's layer");
    if (dtStatusFailed(tiles.cache.addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
        dtFree(data);
        return BuildFailed("keep a tile's layer");
    }
    return true;
}

bool NavSurface::SetUpTiles(const GroundKey& key) {
    const NavBuildSettings& s = _settings;
    auto tiles = std::make_unique<Tiles>();
    tiles->key = key;
    int width = 0, height = 0;
    rcCalcGridSize(key.bmin, key.bmax, s.cellSize, &width, &height);
    tiles->columns = (width + kTileCells - 1) / kTileCells;
    tiles->rows = (height + kTileCells - 1) / kTileCells;
    const float tileSize = static_cast<float>(kTileCells) * s.cellSize;

    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Wide enough that erosion and regions agree where tiles meet.
    const int border = walkableRadius + 3;
    if (kTileCells + 2 * border > 255) return BuildFailed("fit a tile's layer (agent too wide)");

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, key.bmin);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = kTileCells;
    tcp.height = kTileCells;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = kMaxSimplificationError;
    tcp.maxTiles = tiles->columns * tiles->rows * kLayersPerTile;
    tcp.maxObstacles = kMaxObstacles;
    if (dtStatusFailed(tiles->cache.init(&tcp, &tiles->alloc, &tiles->compressor, &tiles->flags)))
        return BuildFailed("set up the tile cache");

    dtNavMeshParams mp{};
    rcVcopy(mp.orig, key.bmin);
    mp.tileWidth = tileSize;
    mp.tileHeight = tileSize;
    mp.maxTiles = tcp.maxTiles;
    mp.maxPolys = kMaxPolysPerTile;
    _mesh = std::make_unique<dtNavMesh>();
    if (dtStatusFailed(_mesh->init(&mp))) return BuildFailed("set up the Detour mesh");
    if (dtStatusFailed(_query->init(_mesh.get(), kMaxNodes)))
        return BuildFailed("set up the Detour query");

    rcContext ctx(false);
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    // A flat rectangle of ground gives every tile that sees the same stretch of its edges the
    // same layer: those are rasterized once, and the rest take a copy under their own place.
    const bool boxGround = [&] {
        for (int i = 0; i < 4; ++i) {
            const float x = key.verts[i * 3], z = key.verts[i * 3 + 2];
            if ((x != key.bmin[0] && x != key.bmax[0]) || (z != key.bmin[2] && z != key.bmax[2]))
                return false;
        }
        return true;
    }();
    const int cells = kTileCells + 2 * border;
    std::vector<SharedLayer> shared;
    for (int ty = 0; ty < tiles->rows; ++ty) {
        for (int tx = 0; tx < tiles->columns; ++tx) {
            float bmin[3], bmax[3];
            rcVcopy(bmin, key.bmin);
            rcVcopy(bmax, key.bmax);
            bmin[0] = key.bmin[0] + static_cast<float>(tx) * tileSize - border * s.cellSize;
            bmin[2] = key.bmin[2] + static_cast<float>(ty) * tileSize - border * s.cellSize;
            bmax[0] = key.bmin[0] + static_cast<float>(tx + 1) * tileSize + border * s.cellSize;
            bmax[2] = key.bmin[2] + static_cast<float>(ty + 1) * tileSize + border * s.cellSize;
            // Where the ground's edges fall in this tile's cells.
            const int offX = border - tx * kTileCells, offZ = border - ty * kTileCells;
            const std::array<int, 4> edges = {std::max(0, offX), std::min(cells, width + offX),
                                              std::max(0, offZ), std::min(cells, height + offZ)};
            const auto same = std::find_if(shared.begin(), shared.end(),
                                           [&](const SharedLayer& l) { return l.edges == edges; });
            if (boxGround && same != shared.end()) {
                SharedLayer copy = *same;
                // Where Recast would put this tile's layer: its cells without the border.
                copy.header.bmin[0] = bmin[0] + static_cast<float>(border) * s.cellSize;
                copy.header.bmin[2] = bmin[2] + static_cast<float>(border) * s.cellSize;
                copy.header.bmax[0] = bmax[0] - static_cast<float>(border) * s.cellSize;
                copy.header.bmax[2] = bmax[2] - static_cast<float>(border) * s.cellSize;
                if (!AddLayer(*tiles, copy, tx, ty)) return false;
            } else {
                LayerBuild b;
                if (!b.solid || !b.compact || !b.layers)
                    return BuildFailed("allocate Recast's buffers");
                unsigned char areas[2] = {0, 0};
                if (!rcCreateHeightfield(&ctx, *b.solid, cells, cells, bmin, bmax, s.cellSize,
                                         s.cellHeight))
                    return BuildFailed("create the height field");
                rcMarkWalkableTriangles(&ctx, 45.0f, key.verts, 4, tris, 2, areas);
                if (!rcRasterizeTriangles(&ctx, key.verts, 4, tris, areas, 2, *b.solid,
                                          walkableClimb))
                    return BuildFailed("rasterize the ground");
                if (!rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *b.solid,
                                               *b.compact))
                    return BuildFailed("compact the height field");
                if (!rcErodeWalkableArea(&ctx, walkableRadius, *b.compact))
                    return BuildFailed("erode by the agent radius");
                if (!rcBuildHeightfieldLayers(&ctx, *b.compact, border, walkableHeight, *b.layers))
                    return BuildFailed("build the tile's layers");
                for (int i = 0; i < b.layers->nlayers && i < kLayersPerTile; ++i) {
                    SharedLayer layer(b.layers->layers[i], edges, i);
                    if (!AddLayer(*tiles, layer, tx, ty)) return false;
                    if (b.layers->nlayers == 1 && boxGround) shared.push_back(std::move(layer));
                }
            }
            if (dtStatusFailed(tiles->cache.buildNavMeshTilesAt(tx, ty, _mesh.get())))
                return BuildFailed("build a tile");
            ++_tilesRebuilt;
        }
    }
    _tiles = std::move(tiles);
    return true;
}

void NavSurface::CollectObstacles(std::vector<Obstacle>& out) const {
    out.clear();
    const auto add = [&](const NavModifier* m) {
        if (!m->IsActiveAndEnabled() || m->IsBeingDestroyed()) return;
        // Recast's erosion has passed by the time a tile takes its obstacles, so the box is
        // widened by the agent radius in whole cells, as eroding a carved footprint would.
        const float pad =
            std::ceil(_settings.agentRadius / _settings.cellSize) * _settings.cellSize;
        Obstacle o{{FLT_MAX, 0, FLT_MAX}, {-FLT_MAX, 0, -FLT_MAX}, 0};
        // A turned footprint takes its bounding box: never narrower than the tower.
        for (const glm::vec3& c : m->Footprint()) {
            o.bmin[0] = std::min(o.bmin[0], c.x - pad);
            o.bmin[2] = std::min(o.bmin[2], c.z - pad);
            o.bmax[0] = std::max(o.bmax[0], c.x + pad);
            o.bmax[2] = std::max(o.bmax[2], c.z + pad);
        }
        m->HeightRange(o.bmin[1], o.bmax[1]);
        // Detour marks every cell the box touches, its last ones included; half a cell in on each
        // side it marks the cells whose centres lie in the box, as Recast carves a polygon.
        const float half = 0.5f * _settings.cellSize;
        for (int axis : {0, 2}) {
            o.bmin[axis] += half;
            o.bmax[axis] -= half;
        }
        out.push_back(o);
    };
    if (_system) {
        for (const NavModifier* m : _system->Modifiers())
            add(m);
    } else {
        std::vector<NavModifier*> found;
        GetScene()->FindObjectsOfType(found);
        for (const NavModifier* m : found)
            add(m);
    }
}

bool NavSurface::SyncObstacles(std::vector<Obstacle>& wanted, bool& failed) {
    bool changed = false;
    // Obstacles that stand still stay; the rest go.
    for (std::size_t i = 0; i < _obstacles.size();) {
        const auto kept = std::find(wanted.begin(), wanted.end(), _obstacles[i]);
        if (kept != wanted.end()) {
            wanted.erase(kept);
            ++i;
            continue;
        }
        if (dtStatusFailed(_tiles->cache.removeObstacle(_obstacles[i].ref))) {
            failed = true;
            BuildFailed("remove an obstacle");
            return changed;
        }
        _obstacles.erase(_obstacles.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    for (Obstacle& o : wanted) {
        dtObstacleRef ref = 0;
        dtStatus status = _tiles->cache.addBoxObstacle(o.bmin, o.bmax, &ref);
        if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL) && UpdateTiles())
            status = _tiles->cache.addBoxObstacle(o.bmin, o.bmax, &ref);
        if (dtStatusFailed(status)) {
            failed = true;
            BuildFailed("add an obstacle (more than the tile cache holds?)");
            return changed;
        }
        o.ref = ref;
        _obstacles.push_back(o);
        changed = true;
    }
    return changed;
}

// The tile cache rebuilds one tile a call; the roads must reflect the towers at once. A rebuilt
// tile comes back under a new reference (Detour's salt), which is how they are counted.
bool NavSurface::UpdateTiles() {
    const dtNavMesh& mesh = *_mesh;
    _tileRefs.resize(static_cast<std::size_t>(mesh.getMaxTiles()));
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        _tileRefs[static_cast<std::size_t>(i)] = mesh.getTileRef(mesh.getTile(i));
    bool upToDate = false;
    while (!upToDate) {
        if (dtStatusFailed(_tiles->cache.update(0.0f, _mesh.get(), &upToDate)))
            return BuildFailed("rebuild the changed tiles");
    }
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        if (_tileRefs[static_cast<std::size_t>(i)] != mesh.getTileRef(mesh.getTile(i)))
            ++_tilesRebuilt;
    }
    return true;
}

int NavSurface::PolygonCount() const {
    if (!_tiles) return 0;
    const dtNavMesh& mesh = *_mesh;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

bool NavSurface::SamplePosition(const glm::vec3& p, glm::vec3& onSurface, NavPolyRef* ref) const {
    if (!_built) return false;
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

bool NavSurface::IsValidRef(NavPolyRef ref) const {
    return _built && ref && _mesh->isValidPolyRef(ref);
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
    path.Clear();
    path._generation = _generation;
    if (!_built) return false;
    dtPolyRef startRef = 0;
    float start[3];
    if (!NearestPoly(from, startRef, start)) return false;
    dtPolyRef endRef = 0;
    float end[3];
    if (!NearestGoalPoly(to, endRef, end)) return false;
    if (completeOnly && !Connected(startRef, endRef)) return false;
    return FindPath(startRef, start, endRef, end, path);
}

bool NavSurface::FindPath(NavPolyRef startRef, const float* start, NavPolyRef endRef, float* end,
                          NavPath& path) const {
    int count = 0;
    bool partial = false;
    const NavPolyRef* polys = Corridor(startRef, start, endRef, end, count, partial);
    if (!polys) return false;
    if (partial) {
        // End at the point of the last reachable polygon closest to the goal.
        _query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    }
    int corners = 0;
    if (dtStatusFailed(_query->findStraightPath(start, end, polys, count, path.Floats(), nullptr,
                                                nullptr, &corners, NavPath::kMaxCorners))) {
        return false;
    }
    path._count = corners;
    path._status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return corners > 0;
}

// The corridor is a run of polygons; any point of its first polygon walks it to any point of its
// last, so a search made from another start point in the same polygon serves as well.
const NavPolyRef* NavSurface::Corridor(NavPolyRef startRef, const float* start, NavPolyRef endRef,
                                       const float* end, int& count, bool& partial) const {
    for (const CachedCorridor& c : _corridors) {
        if (c.generation != _generation || c.start != startRef || c.end != endRef) continue;
        ++_corridorHits;
        count = c.count;
        partial = c.partial;
        return _corridorPolys.data() + c.offset;
    }
    ++_searches;
    const std::size_t slot = _nextCorridor;
    _nextCorridor = (_nextCorridor + 1) % _corridors.size();
    CachedCorridor& c = _corridors[slot];
    c = {};
    c.offset = static_cast<std::uint32_t>(slot * kMaxPathPolys);
    NavPolyRef* polys = _corridorPolys.data() + c.offset;
    const dtStatus found =
        _query->findPath(startRef, endRef, start, end, _filter.get(), polys, &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return nullptr;
    // Detour calls an unreachable goal a success and says so only in a detail bit.
    partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    c.generation = _generation;
    c.start = startRef;
    c.end = endRef;
    c.count = count;
    c.partial = partial;
    return polys;
}

int NavSurface::IslandSlot(NavPolyRef ref) const {
    unsigned int salt = 0, tile = 0, poly = 0;
    _mesh->decodePolyId(ref, salt, tile, poly);
    if (tile >= static_cast<unsigned>(_mesh->getMaxTiles()) || poly >= kMaxPolysPerTile) return -1;
    return static_cast<int>(tile) * kMaxPolysPerTile + static_cast<int>(poly);
}

// A flood over the links between polygons that pass the query filter, as Detour's search walks
// them, across the tiles; every polygon of one island can reach every other.
void NavSurface::LabelIslands() const {
    _islandsOf = _generation;
    const dtNavMesh& mesh = *_mesh;
    constexpr std::uint16_t kNone = 0xffff;
    _islands.assign(static_cast<std::size_t>(mesh.getMaxTiles()) * kMaxPolysPerTile, kNone);
    std::uint16_t next = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const int seed = t * kMaxPolysPerTile + p;
            if (_islands[seed] != kNone || !Passes(*_filter, tile->polys[p])) continue;
            _islands[seed] = next;
            _islandStack.assign(1, seed);
            while (!_islandStack.empty()) {
                const int at = _islandStack.back();
                _islandStack.pop_back();
                const dtMeshTile* atTile = mesh.getTile(at / kMaxPolysPerTile);
                const dtPoly& atPoly = atTile->polys[at % kMaxPolysPerTile];
                for (unsigned l = atPoly.firstLink; l != DT_NULL_LINK; l = atTile->links[l].next) {
                    const dtPolyRef ref = atTile->links[l].ref;
                    const dtMeshTile* other = nullptr;
                    const dtPoly* poly = nullptr;
                    if (!ref || dtStatusFailed(mesh.getTileAndPolyByRef(ref, &other, &poly)) ||
                        !Passes(*_filter, *poly))
                        continue;
                    const int index = IslandSlot(ref);
                    if (index < 0 || _islands[index] != kNone) continue;
                    _islands[index] = next;
                    _islandStack.push_back(index);
                }
            }
            ++next;
        }
    }
}

bool NavSurface::Connected(NavPolyRef a, NavPolyRef b) const {
    if (a == b) return true;
    if (_islandsOf != _generation) LabelIslands();
    const int ia = IslandSlot(a), ib = IslandSlot(b);
    // Unknown: let the search decide.
    if (ia < 0 || ib < 0 || !_mesh->isValidPolyRef(a) || !_mesh->isValidPolyRef(b)) return true;
    return _islands[static_cast<std::size_t>(ia)] == _islands[static_cast<std::size_t>(ib)];
}

glm::vec3 NavSurface::MoveAlongSurface(NavPolyRef& ref, const glm::vec3& from,
                                       const glm::vec3& to) const {
    if (!_built) return from;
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
    ref = visited[visitedCount - 1];
    float h = result[1];
    if (dtStatusSucceed(_query->getPolyHeight(ref, result, &h))) result[1] = h;
    return {result[0], result[1], result[2]};
}

}  // namespace ps
