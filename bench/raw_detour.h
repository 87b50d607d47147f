// The raw Detour sequence our path query wraps, for benchmarks that set our layer beside it:
// both ends onto the mesh, the corridor, the corners.
#pragma once

#include <DetourNavMesh.h>

#include <glm/glm.hpp>

namespace ps {
class NavSurface;
}

namespace ps::bench {

// Writes up to NavPath::kMaxCorners corners (x, y, z each) and returns how many; `polys` holds
// the corridor, 256 polygons at most.
int RawDetourPath(const NavSurface& surface, const glm::vec3& from, const glm::vec3& to,
                  dtPolyRef* polys, float* corners);

}  // namespace ps::bench
