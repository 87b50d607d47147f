// The look of the battle field, from the field layout: the counter top, the lane's tiles, the
// side walls, both sides' build cells and the two castles. Pure decoration: nothing here takes
// part in the rules (the bases, cells and ground have their own objects).
#pragma once

#include <span>

#include <glm/glm.hpp>

namespace ps {

class GameObject;
class ModelBuilder;

struct FieldLayout;
class MeshCache;
class Scene;

// `arenas` are the level's arena variants: each gets its own counter and lane (wood, cloth,
// tiles in turn) under it, shown while the variant is; without any, one wooden counter.
void AddFieldVisuals(Scene& scene, const FieldLayout& field, MeshCache& meshes,
                     std::span<GameObject* const> arenas = {});

// The wooden counter top: a slab whose upper face is at y = 0, centred at `centre` (x, z), with
// plank seams every 2 units across its width.
void AddCounterTop(ModelBuilder& b, glm::vec2 centre, glm::vec2 size);

}  // namespace ps
