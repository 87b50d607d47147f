#include "platform/nav/nav_erode.h"

#include <algorithm>

#include <Recast.h>

namespace ps {
namespace {

// Recast's chamfer steps: 2 along an axis, 3 along a diagonal.
void Relax(std::vector<unsigned char>& dist, int i, int from, int step) {
    const auto nd = static_cast<unsigned char>(std::min(dist[from] + step, 255));
    if (nd < dist[i]) dist[i] = nd;
}

}  // namespace

bool ErodeSingleLayer(int radius, rcCompactHeightfield& chf, std::vector<unsigned char>& dist) {
    const int w = chf.width, h = chf.height, n = w * h;
    if (chf.spanCount != n) return false;
    for (int i = 0; i < n; ++i) {
        if (chf.cells[i].count != 1 || static_cast<int>(chf.cells[i].index) != i) return false;
    }
    // With one span a cell, a connected neighbour in direction d is the next cell that way.
    const int offset[4] = {-1, w, 1, -w};
    const rcCompactSpan* spans = chf.spans;
    const unsigned char* areas = chf.areas;
    dist.assign(static_cast<std::size_t>(n), 0xff);

    // The edge: unwalkable spans and walkable ones with a side that is not walkable.
    for (int i = 0; i < n; ++i) {
        if (areas[i] == RC_NULL_AREA) {
            dist[i] = 0;
            continue;
        }
        int walkable = 0;
        for (int d = 0; d < 4; ++d) {
            if (rcGetCon(spans[i], d) != RC_NOT_CONNECTED && areas[i + offset[d]] != RC_NULL_AREA)
                ++walkable;
        }
        if (walkable != 4) dist[i] = 0;
    }
    // Forward: from (-1,0), (-1,-1), (0,-1) and (1,-1).
    for (int i = 0; i < n; ++i) {
        const rcCompactSpan& s = spans[i];
        if (rcGetCon(s, 0) != RC_NOT_CONNECTED) {
            const int a = i + offset[0];
            Relax(dist, i, a, 2);
            if (rcGetCon(spans[a], 3) != RC_NOT_CONNECTED) Relax(dist, i, a + offset[3], 3);
        }
        if (rcGetCon(s, 3) != RC_NOT_CONNECTED) {
            const int a = i + offset[3];
            Relax(dist, i, a, 2);
            if (rcGetCon(spans[a], 2) != RC_NOT_CONNECTED) Relax(dist, i, a + offset[2], 3);
        }
    }
    // Backward: from (1,0), (1,1), (0,1) and (-1,1).
    for (int i = n - 1; i >= 0; --i) {
        const rcCompactSpan& s = spans[i];
        if (rcGetCon(s, 2) != RC_NOT_CONNECTED) {
            const int a = i + offset[2];
            Relax(dist, i, a, 2);
            if (rcGetCon(spans[a], 1) != RC_NOT_CONNECTED) Relax(dist, i, a + offset[1], 3);
        }
        if (rcGetCon(s, 1) != RC_NOT_CONNECTED) {
            const int a = i + offset[1];
            Relax(dist, i, a, 2);
            if (rcGetCon(spans[a], 0) != RC_NOT_CONNECTED) Relax(dist, i, a + offset[0], 3);
        }
    }
    const auto threshold = static_cast<unsigned char>(radius * 2);
    for (int i = 0; i < n; ++i) {
        if (dist[i] < threshold) chf.areas[i] = RC_NULL_AREA;
    }
    return true;
}

}  // namespace ps
