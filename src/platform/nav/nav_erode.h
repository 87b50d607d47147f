// ErodeOpenGrid: Recast's erosion by the agent radius for a height field of one span per
// cell (flat ground), with the same result as rcErodeWalkableArea and no per-span lookups.
#pragma once

#include <vector>

struct rcCompactHeightfield;

namespace ps {

// One span a cell, each joined to the cell beside it on every side within the field and to
// nothing beyond: open flat ground, as a rectangle rasterizes. Carving changes areas only, so a
// field keeps this from its bare ground on.
bool IsOpenGrid(const rcCompactHeightfield& chf);

// Marks every span within `radius` cells of an unwalkable span or of the field's edge as
// unwalkable, exactly as rcErodeWalkableArea does, for a field that IsOpenGrid. `scratch` is
// reused between calls.
void ErodeOpenGrid(int radius, rcCompactHeightfield& chf, std::vector<unsigned char>& scratch);

}  // namespace ps
