// The look of the battle field, from the field layout: the counter top, the lane's tiles, the
// side walls, both sides' build cells and the two castles. Pure decoration: nothing here takes
// part in the rules (the bases, cells and ground have their own objects).
#pragma once

namespace ps {

struct FieldLayout;
class MeshCache;
class Scene;

void AddFieldVisuals(Scene& scene, const FieldLayout& field, MeshCache& meshes);

}  // namespace ps
