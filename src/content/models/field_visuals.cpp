/*
 * Places the decoration of a battle field as simple mesh parts whose positions are worked out from
 * the field layout. AddFieldVisuals drives it: a sun, one set of walls and build cells shared by
 * all arenas, a counter and lane for each arena under that arena's own transform, then a castle
 * behind each end. The layout is centred on the origin, with x across the lane, z along it and the
 * player on the negative side. Heights build up from the counter's face at y = 0, and small
 * offsets keep overlapping surfaces apart. AddCounterTop stands alone and draws just a wooden
 * slab.
 */
#include "content/models/field_visuals.h"

#include <cmath>
#include <iterator>

#include "content/battle_settings.h"
#include "content/models/toy_models.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/det_math.h"
#include "platform/render/light.h"
#include "platform/render/model_builder.h"

namespace ps {

namespace {
using glm::vec3;
using glm::vec4;

const vec4 kCounter{0.8f, 0.58f, 0.38f, 1.0f};
const vec4 kPlank{0.7f, 0.49f, 0.31f, 1.0f};
const vec4 kWall{0.93f, 0.86f, 0.74f, 1.0f};
const vec4 kPlayerCell{0.62f, 0.86f, 0.84f, 1.0f};
const vec4 kEnemyCell{0.98f, 0.74f, 0.68f, 1.0f};

// The counter runs out past the screen's edges on both sides of the lane.
constexpr float kCounterMargin = 34.0f;

// How an arena dresses its counter and its lane: a wooden board, a gingham cloth, a tiled top.
enum class Counter { Wood, Cloth, Tiles };
struct ArenaLook {
    Counter counter;
    vec4 top, seam;            // the counter's face and its planks, checks or grout
    vec4 laneLight, laneDark;  // the lane's chequer
};
// The order matters: arenas take these by index and start again after the last, so a fourth arena
// is wooden like the first.
constexpr ArenaLook kArenaLooks[] = {
    {Counter::Wood, kCounter, kPlank, {0.97f, 0.95f, 0.9f, 1.0f}, {0.78f, 0.87f, 0.92f, 1.0f}},
    {Counter::Cloth,
     {0.96f, 0.93f, 0.88f, 1.0f},
     {0.86f, 0.36f, 0.34f, 1.0f},
     {0.99f, 0.97f, 0.9f, 1.0f},
     {0.86f, 0.93f, 0.76f, 1.0f}},
    {Counter::Tiles,
     {0.34f, 0.45f, 0.55f, 1.0f},
     {0.82f, 0.86f, 0.88f, 1.0f},
     {0.98f, 0.96f, 0.86f, 1.0f},
     {0.95f, 0.84f, 0.55f, 1.0f}},
};

void AddCounter(ModelBuilder& b, const ArenaLook& look, glm::vec2 size) {
    MeshCache& m = b.Meshes();
    // A slab 0.6 thick centred at -0.3 has its upper face at 0. The seams are 0.02 thick and
    // centred on that face, so they show 0.01 above it.
    b.Part("Counter", m.Box(), look.top, vec3(0.0f, -0.3f, 0.0f), vec3(size.x, 0.6f, size.y));
    switch (look.counter) {
        case Counter::Wood:
            // For a counter 48 wide this makes 24 seams, from x = -23 to 23 in steps of 2.
            for (int i = 0; i < static_cast<int>(size.x / 2.0f); ++i) {
                const float x = -0.5f * size.x + 1.0f + 2.0f * static_cast<float>(i);
                b.Part("Plank", m.Box(), look.seam, vec3(x, 0.0f, 0.0f),
                       vec3(0.06f, 0.02f, size.y));
            }
            break;
        case Counter::Cloth:
            // Gingham: broad coloured bands both ways over the light cloth.
            for (int i = 0; i < static_cast<int>(size.x / 3.0f); i += 2) {
                const float x = -0.5f * size.x + 1.5f + 3.0f * static_cast<float>(i);
                b.Part("Check", m.Box(), look.seam, vec3(x, 0.0f, 0.0f), vec3(3.0f, 0.02f, size.y));
            }
            for (int j = 0; j < static_cast<int>(size.y / 3.0f); j += 2) {
                const float z = -0.5f * size.y + 1.5f + 3.0f * static_cast<float>(j);
                // The crossing bands are a little darker and 0.01 higher, because two bands at the
                // same height would flicker where they overlap.
                b.Part("Check", m.Box(), look.seam * vec4(0.9f, 0.9f, 0.9f, 1.0f),
                       vec3(0.0f, 0.01f, z), vec3(size.x, 0.02f, 3.0f));
            }
            break;
        case Counter::Tiles:
            // Grout lies on the tile edges, hence `<=`: a width of 48 holds 19 whole tiles and
            // gets 20 lines, from -24 to 23.5.
            for (int i = 0; i <= static_cast<int>(size.x / 2.5f); ++i) {
                const float x = -0.5f * size.x + 2.5f * static_cast<float>(i);
                b.Part("Grout", m.Box(), look.seam, vec3(x, 0.0f, 0.0f), vec3(0.1f, 0.02f, size.y));
            }
            for (int j = 0; j <= static_cast<int>(size.y / 2.5f); ++j) {
                const float z = -0.5f * size.y + 2.5f * static_cast<float>(j);
                b.Part("Grout", m.Box(), look.seam, vec3(0.0f, 0.0f, z), vec3(size.x, 0.02f, 0.1f));
            }
            break;
    }
}

void AddGround(ModelBuilder& b, MeshCache& m, const FieldLayout& f, const ArenaLook& look) {
    AddCounter(b, look, glm::vec2(f.Width + kCounterMargin, f.Length + 16.0f));
    // A chequered lane between the two build grids, where the units meet.
    const float tile = f.CellSize * 0.5f;
    const float gap = f.FrontRowZ() + 0.5f * f.CellSize;  // player's front edge (negative z)
    // The lane runs from `gap` to its mirror image, so it is -2 * gap long. With cells of 2 and a
    // front row at -4, gap is -3, a tile is 1, and six rows run from z = -2.5 to 2.5. A gap of
    // zero or more gives no tiles.
    const int rows = static_cast<int>(std::floor(-2.0f * gap / tile));
    // Only whole tiles are laid, starting at the -x edge; a remainder stays as bare counter on the
    // +x side.
    const int cols = static_cast<int>(std::floor(f.Width / tile));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const vec3 at(-0.5f * f.Width + tile * (c + 0.5f), 0.03f, gap + tile * (r + 0.5f));
            b.Part("LaneTile", m.RoundedBox(vec3(tile * 0.94f, 0.06f, tile * 0.94f), 0.04f),
                   (r + c) % 2 == 0 ? look.laneLight : look.laneDark, at);
        }
    }
}

void AddWalls(ModelBuilder& b, MeshCache& m, const FieldLayout& f) {
    for (float side : {-1.0f, 1.0f}) {
        b.Part("SideWall", m.RoundedBox(vec3(0.8f, 1.0f, f.Length), 0.3f), kWall,
               vec3(side * (0.5f * f.Width + 0.4f), 0.5f, 0.0f));
    }
}

void AddCells(ModelBuilder& b, MeshCache& m, const FieldLayout& f) {
    const float size = f.CellSize * 0.9f;
    for (int side = 0; side < 2; ++side) {
        const float mirror = side == 0 ? 1.0f : -1.0f;
        for (int r = 0; r < f.Rows; ++r) {
            for (int c = 0; c < f.Columns; ++c) {
                const float x =
                    (static_cast<float>(c) - 0.5f * static_cast<float>(f.Columns - 1)) * f.CellSize;
                const float z = mirror * (f.FirstRowZ + f.CellSize * static_cast<float>(r));
                b.Part("BuildCell", m.RoundedBox(vec3(size, 0.12f, size), 0.15f),
                       side == 0 ? kPlayerCell : kEnemyCell, vec3(x, 0.06f, z));
            }
        }
    }
}

// The castle is built at fixed dimensions and sized through its object's scale, so all its parts
// grow together.
void AddCastle(Scene& scene, MeshCache& m, const char* name, models::Side side, float z, float yaw,
               float scale) {
    GameObject* castle = scene.CreateObject(name);
    castle->GetTransform()->SetPosition(vec3(0.0f, 0.0f, z));
    castle->GetTransform()->SetRotation(detmath::AngleAxis(glm::radians(yaw), vec3(0, 1, 0)));
    castle->GetTransform()->SetLocalScale(vec3(scale));
    ModelBuilder b(m, castle);
    models::BuildCastle(b, side);
}
}  // namespace

void AddCounterTop(ModelBuilder& b, glm::vec2 centre, glm::vec2 size) {
    MeshCache& m = b.Meshes();
    b.Part("Counter", m.Box(), kCounter, vec3(centre.x, -0.3f, centre.y),
           vec3(size.x, 0.6f, size.y));
    const int planks = static_cast<int>(size.x / 2.0f);
    for (int i = 0; i < planks; ++i) {
        const float x = centre.x - 0.5f * size.x + 1.0f + 2.0f * static_cast<float>(i);
        b.Part("Plank", m.Box(), kPlank, vec3(x, 0.0f, centre.y), vec3(0.06f, 0.02f, size.y));
    }
}

void AddFieldVisuals(Scene& scene, const FieldLayout& field, MeshCache& meshes,
                     std::span<GameObject* const> arenas) {
    GameObject* sun = scene.CreateObject("Sun");
    sun->GetTransform()->LookAt(vec3(-0.45f, -1.0f, 0.55f));
    sun->AddComponent<DirectionalLight>();

    GameObject* ground = scene.CreateObject("FieldVisuals");
    ModelBuilder b(meshes, ground);
    AddWalls(b, meshes, field);
    AddCells(b, meshes, field);
    // Each arena variant its own counter and lane, shown with the variant.
    for (std::size_t i = 0; i < arenas.size(); ++i) {
        // A null arena is skipped but still uses up its index, so the arenas after it keep their
        // looks.
        if (!arenas[i]) continue;
        GameObject* look = scene.CreateObject("ArenaLook", arenas[i]->GetTransform());
        ModelBuilder dress(meshes, look);
        AddGround(dress, meshes, field, kArenaLooks[i % std::size(kArenaLooks)]);
    }
    if (arenas.empty()) {
        GameObject* look = scene.CreateObject("ArenaLook", ground->GetTransform());
        ModelBuilder dress(meshes, look);
        AddGround(dress, meshes, field, kArenaLooks[0]);
    }
    // The castles stand behind their base lines, as wide as a good part of the lane.
    const float half = 0.5f * field.Length;
    // A field 14 wide shows the castle at its modelled size; other widths scale it in proportion.
    const float scale = field.Width / 14.0f;
    AddCastle(scene, meshes, "PlayerCastle", models::Side::Player, -half - 1.5f, 0.0f, scale);
    AddCastle(scene, meshes, "EnemyCastle", models::Side::Opponent, half + 1.5f, 180.0f, scale);
}

}  // namespace ps
