// ErodeSingleLayer: Recast's erosion by the agent radius for a height field of one span per
// cell (flat ground), with the same result as rcErodeWalkableArea and no per-span lookups.
#pragma once

#include <vector>

struct rcCompactHeightfield;

namespace ps {

// Marks every span within `radius` cells of an unwalkable span or of the field's edge as
// unwalkable, as Recast does. False, with the field untouched, unless every cell holds one span
// joined to each neighbour within the field (open flat ground): Recast's own erosion must then
// run. `dist` is scratch, reused between calls.
bool ErodeSingleLayer(int radius, rcCompactHeightfield& chf, std::vector<unsigned char>& dist);

}  // namespace ps
