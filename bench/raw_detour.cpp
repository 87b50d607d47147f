/*
 * Runs one path query straight through Detour with the surface's own query object, filter and
 * extents, and returns how many corners it wrote into the caller's buffer.
 */
#include "raw_detour.h"

#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_path.h"
#include "platform/nav/nav_surface.h"

namespace ps::bench {

int RawDetourPath(const NavSurface& s, const glm::vec3& from, const glm::vec3& to, dtPolyRef* polys,
                  float* corners) {
    const dtNavMeshQuery* q = s.DetourQuery();
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    q->findNearestPoly(&from.x, s.DetourExtents(), s.DetourFilter(), &a, pa);
    q->findNearestPoly(&to.x, s.DetourExtents(), s.DetourFilter(), &b, pb);
    int n = 0;
    // The limit of 256 is the capacity callers must give polys.
    q->findPath(a, b, pa, pb, s.DetourFilter(), polys, &n, 256);
    int m = 0;
    q->findStraightPath(pa, pb, polys, n, corners, nullptr, nullptr, &m, NavPath::kMaxCorners);
    return m;
}

}  // namespace ps::bench
