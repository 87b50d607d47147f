// The navigation rebuild a tower build triggers, through the game's own path (the battle scene
// on the shipped content, towers placed by card and cell taps, BuildingManager::UpdateNavmesh),
// beside raw Recast and Detour doing the full build of the same input, interleaved in one run.
// The argument is the opponent's towers beside the player's eight: 0, or 10 as a level-20
// match has them late on. Each round one player tower goes and comes back (two rebuilds of the
// tiles under it); `unchanged_ms` is a rebuild asked for when no footprint changed (a merge).
//
// Measured on the shared 15-core machine (load about 29), the landed full rebuild and the tile
// cache side by side in one session (`build_bench`): the landed single-tile rebuild of the whole
// field 0.72 ms with 8 towers (raw Recast 1.61 ms); the tiles under one tower 0.037 ms with 8
// towers and 0.041 ms with 18 (3.5 tiles a rebuild; raw Recast's full build 1.64 and 1.54 ms,
// ratio 0.022-0.027), a rebuild with no footprint changed 0.005-0.008 ms. The tiled field has
// 23-24 polygons where the single tile had 13 (tile borders split them).
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower_ui_button.h"
#include "content/content.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_path.h"
#include "platform/store/store.h"
#include "support/game_engine.h"

namespace {

using namespace ps;

// Loaded once, on the first call, and shared by every caller afterwards; faulty content ends the
// process, so the returned reference always has something behind it.
Content& ShippedContent() {
    static const ContentLoadResult loaded = LoadContent(DefaultContentDir());
    if (!loaded.content) {
        std::fprintf(stderr, "build_bench: the shipped content has faults\n");
        std::exit(1);
    }
    return *loaded.content;
}

// A mid-match layout: eight player towers with the right-hand column free, so the lane stays
// open (rows sit too close for a unit to pass between them sideways).
constexpr int kLayout[] = {1, 2, 3, 5, 6, 7, 9, 10};

struct MidMatch {
    // A player past the tutorial battle, whose waits would freeze the match.
    std::unique_ptr<Store> store = [] {
        auto s = Store::OpenInMemory();
        s->SetInt("GameplayTutorial", 1);
        return s;
    }();
    std::unique_ptr<Engine> engine;
    BuildingManager* building = nullptr;

    explicit MidMatch(int enemyTowers) {
        engine = test::MakeGameEngine(ShippedContent(), {store.get(), {}, 1});
        engine->Scenes().LoadSceneNow(kBattleScene);
        engine->Tick();
        building = BuildingManager::Instance;
        Scene& scene = *engine->Scenes().ActiveScene();
        auto* card = scene.Find("TowerCard1")->GetComponent<TowerUIButton>();
        for (int cell : kLayout) {
            ResourceManager::Instance->_resource = 1000.0f;
            card->ClickOnButton();
            scene.Find("PlayerCell" + std::to_string(cell))->GetComponent<GridCell>()->OnTap();
            for (int i = 0; i < 30; ++i)
                engine->Tick();  // the card closes and refills
        }
        // The opponent's half, filled from its base out with its right-hand column free.
        const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
        const char* kinds[] = {"axe", "plate", "stick", "wok", "grill"};
        for (int n = 0; n < enemyTowers; ++n) {
            const int row = n / 3, col = n % 3;
            const glm::vec3 at(7.5f - 5.0f * static_cast<float>(col), 0.0f,
                               20.5f - 5.0f * static_cast<float>(row));
            Instantiate(
                engine->Scenes().Templates().Find(std::string("enemy_tower.") + kinds[n % 5]), at,
                none);
        }
        building->UpdateNavmesh();
    }
};

// The same build by hand: the ground quad, the towers' footprints cut out, eroded by the agent,
// regions, contours, polygons, detail, Detour data, and the tile swapped into a mesh.
struct RawBuild {
    // A snapshot taken at construction: towers placed or removed later do not reach the raw build,
    // so the layout must be finished first. Entry i of heights belongs to entry i of footprints.
    NavBuildSettings settings;
    glm::vec2 ground;
    std::vector<std::array<float, 12>> footprints;
    std::vector<std::pair<float, float>> heights;
    dtNavMesh* mesh = nullptr;
    // 0 means no tile is installed yet.
    dtTileRef tile = 0;

    RawBuild(NavSurface& surface) : settings(surface.Settings()), ground(surface.GroundSize()) {
        std::vector<NavModifier*> modifiers;
        surface.GetScene()->FindObjectsOfType(modifiers);
        for (const NavModifier* m : modifiers) {
            if (!m->IsActiveAndEnabled()) continue;
            std::array<float, 12> poly{};
            const auto foot = m->Footprint();
            // Four corners of three floats each, packed as x, y, z: corner 2 starts at poly[6].
            // Recast takes its polygons in this flat form.
            for (int i = 0; i < 4; ++i)
                std::memcpy(&poly[i * 3], &foot[i].x, sizeof(float) * 3);
            footprints.push_back(poly);
            float low = 0.0f, high = 0.0f;
            m->HeightRange(low, high);
            heights.emplace_back(low, high);
        }
    }
    // Also frees the installed tile's data, which the mesh owns; a null mesh, when nothing was
    // built, is accepted.
    ~RawBuild() { dtFreeNavMesh(mesh); }

    int Build() {
        const NavBuildSettings& s = settings;
        const float hx = ground.x * 0.5f, hz = ground.y * 0.5f;
        const float verts[12] = {-hx, 0, -hz, -hx, 0, hz, hx, 0, hz, hx, 0, -hz};
        // Both triangles are wound so that their normals point up (+y). Recast compares the
        // normal's y with the slope limit, so the reverse winding would leave the ground
        // unwalkable.
        const int tris[6] = {0, 1, 2, 0, 2, 3};
        float bmin[3], bmax[3];
        rcCalcBounds(verts, 4, bmin, bmax);
        // The flat ground at y = 0 ends up 9.999 cells above the grid's bottom, so its span covers
        // cell 9 and tops out at 10, a thousandth of a cell above 0. At exactly 10, a rounding
        // error could lift the top to 11.
        bmin[1] -= 10.0f * s.cellHeight - 1e-3f * s.cellHeight;
        bmax[1] += s.agentHeight + 1.0f;
        // False turns off Recast's logging and timers, which would otherwise add to the measured
        // time.
        rcContext ctx(false);
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* compact = rcAllocCompactHeightfield();
        rcContourSet* contours = rcAllocContourSet();
        rcPolyMesh* polys = rcAllocPolyMesh();
        rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
        int width = 0, height = 0;
        rcCalcGridSize(bmin, bmax, s.cellSize, &width, &height);
        // Height and radius round up and climb rounds down, so the grid never grants the agent
        // more than its settings do. A radius of 0.5 on cells of 0.2 gives 3 cells; a climb of 0.5
        // on a cell height of 0.2 gives 2.
        const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
        const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
        const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
        unsigned char areas[2] = {0, 0};
        rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, s.cellSize, s.cellHeight);
        rcMarkWalkableTriangles(&ctx, 45.0f, verts, 4, tris, 2, areas);
        rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *solid, walkableClimb);
        rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *compact);
        // Footprints are cut before the erosion, so the agent's radius is kept clear around towers
        // as well as along the ground's edge.
        for (std::size_t i = 0; i < footprints.size(); ++i) {
            rcMarkConvexPolyArea(&ctx, footprints[i].data(), 4, heights[i].first, heights[i].second,
                                 RC_NULL_AREA, *compact);
        }
        rcErodeWalkableArea(&ctx, walkableRadius, *compact);
        // Monotone partitioning needs no distance field; rcBuildRegions reads one, so it is built
        // only on that branch.
        if (s.monotone) {
            rcBuildRegionsMonotone(&ctx, *compact, 0, 8, 20);
        } else {
            rcBuildDistanceField(&ctx, *compact);
            rcBuildRegions(&ctx, *compact, 0, 8, 20);
        }
        // The longest edge is 12 world units, passed in cells: 48 at a cell size of 0.25.
        rcBuildContours(&ctx, *compact, 1.3f, static_cast<int>(12.0f / s.cellSize), *contours);
        rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *polys);
        rcBuildPolyMeshDetail(&ctx, *polys, *compact, s.cellSize * 6.0f, s.cellHeight, *detail);
        // Detour's default query filter skips a polygon whose flags are 0, so walkable ones need a
        // bit set.
        for (int i = 0; i < polys->npolys; ++i)
            polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
        dtNavMeshCreateParams p{};
        p.verts = polys->verts;
        p.vertCount = polys->nverts;
        p.polys = polys->polys;
        p.polyAreas = polys->areas;
        p.polyFlags = polys->flags;
        p.polyCount = polys->npolys;
        p.nvp = polys->nvp;
        p.detailMeshes = detail->meshes;
        p.detailVerts = detail->verts;
        p.detailVertsCount = detail->nverts;
        p.detailTris = detail->tris;
        p.detailTriCount = detail->ntris;
        // World units here, unlike the cell counts the Recast steps took.
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentMaxClimb;
        rcVcopy(p.bmin, polys->bmin);
        rcVcopy(p.bmax, polys->bmax);
        p.cs = s.cellSize;
        p.ch = s.cellHeight;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        dtCreateNavMeshData(&p, &data, &size);
        // Read before the polygon mesh is freed. Detour's data is a block of its own, so the
        // Recast stages can go before it is installed.
        const int count = polys->npolys;
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
        Install(data, size);
        return count;
    }

    // Takes over the data block; null, left by a failed dtCreateNavMeshData, keeps the previous
    // tile. The mesh is created once, from the first header, whose bounds depend on the ground and
    // settings but not on the towers, so they fit later builds too.
    void Install(unsigned char* data, int size) {
        if (!data) return;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
        if (!mesh) {
            mesh = dtAllocNavMesh();
            dtNavMeshParams params{};
            rcVcopy(params.orig, header->bmin);
            params.tileWidth = header->bmax[0] - header->bmin[0];
            params.tileHeight = header->bmax[2] - header->bmin[2];
            params.maxTiles = 1;
            params.maxPolys = 1 << 14;
            mesh->init(&params);
        }
        // The mesh has a single tile slot, so the old tile must leave before the new one is added.
        // DT_TILE_FREE_DATA makes the mesh free each block when its tile goes.
        if (tile) mesh->removeTile(tile, nullptr, nullptr);
        mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, &tile);
    }
};

void BM_TowerBuildNavRebuildBesideRawRecast(benchmark::State& state) {
    MidMatch match(static_cast<int>(state.range(0)));
    NavSurface& surface = *match.building->NavMesh();
    RawBuild raw(surface);
    NavModifier* toggled = match.building->SpawnedTowerLinks()[4]->_navMeshModifier.Get();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, rawTime{}, unchanged{};
    long long n = 0;
    const auto tiles = surface.TilesRebuilt();
    int rawPolygons = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        toggled->SetEnabled(false);
        match.building->UpdateNavmesh();
        toggled->SetEnabled(true);
        match.building->UpdateNavmesh();
        const auto t1 = Clock::now();
        rawPolygons = raw.Build();
        const auto t2 = Clock::now();
        match.building->UpdateNavmesh();
        const auto t3 = Clock::now();
        ours += t1 - t0;
        rawTime += t2 - t1;
        unchanged += t3 - t2;
        ++n;
    }
    const double oursMs = std::chrono::duration<double, std::milli>(ours).count() / (2.0 * n);
    const double rawMs = std::chrono::duration<double, std::milli>(rawTime).count() / n;
    state.counters["unchanged_ms"] =
        std::chrono::duration<double, std::milli>(unchanged).count() / n;
    state.counters["tiles_per_rebuild"] =
        static_cast<double>(surface.TilesRebuilt() - tiles) / (2.0 * n);
    NavPath path;
    const FieldLayout& field = ShippedContent().Battle.Field;
    // Behind the first row, in front of the base wall: reachable only through the free cells.
    surface.CalculatePath({0, 0, -field.SpawnZ}, {0, 0, field.BaseZ - 1.0f}, path);
    state.counters["ours_ms"] = oursMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio"] = oursMs / rawMs;
    state.counters["towers"] = static_cast<double>(raw.footprints.size());
    state.counters["modifiers"] = static_cast<double>(raw.footprints.size());
    state.counters["polygons"] = surface.PolygonCount();
    state.counters["raw_polygons"] = rawPolygons;
    state.counters["lane_open"] = path.Status() == NavPathStatus::Complete ? 1 : 0;
}
BENCHMARK(BM_TowerBuildNavRebuildBesideRawRecast)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
