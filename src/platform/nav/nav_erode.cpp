#include "platform/nav/nav_erode.h"

#include <algorithm>

#include <Recast.h>

namespace ps {

bool IsOpenGrid(const rcCompactHeightfield& chf) {
    const int w = chf.width, h = chf.height;
    if (chf.spanCount != w * h) return false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            if (chf.cells[i].count != 1 || static_cast<int>(chf.cells[i].index) != i) return false;
            const bool inside[4] = {x > 0, y < h - 1, x<w - 1, y> 0};
            for (int d = 0; d < 4; ++d) {
                const int con = rcGetCon(chf.spans[i], d);
                if (inside[d] ? con != 0 : con != RC_NOT_CONNECTED) return false;
            }
        }
    }
    return true;
}

namespace {

// Recast's chamfer steps: 2 along an axis, 3 along a diagonal.
inline void Relax(unsigned char* dist, int i, int from, int step) {
    const int nd = std::min(dist[from] + step, 255);
    if (nd < dist[i]) dist[i] = static_cast<unsigned char>(nd);
}

}  // namespace

void ErodeOpenGrid(int radius, rcCompactHeightfield& chf, std::vector<unsigned char>& scratch) {
    const int w = chf.width, h = chf.height, n = w * h;
    const unsigned char* areas = chf.areas;
    scratch.assign(static_cast<std::size_t>(n), 0xff);
    unsigned char* dist = scratch.data();

    // The edge: unwalkable spans, walkable ones beside one, and the field's rim, which lacks a
    // neighbour. The rim stays at 0, so the passes below need only visit the inside, where
    // every neighbour is there.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || areas[i] == RC_NULL_AREA ||
                areas[i - 1] == RC_NULL_AREA || areas[i + 1] == RC_NULL_AREA ||
                areas[i - w] == RC_NULL_AREA || areas[i + w] == RC_NULL_AREA)
                dist[i] = 0;
        }
    }
    // Forward, in Recast's order: from (-1,0), (-1,-1), (0,-1) and (1,-1).
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int i = x + y * w;
            Relax(dist, i, i - 1, 2);
            Relax(dist, i, i - 1 - w, 3);
            Relax(dist, i, i - w, 2);
            Relax(dist, i, i - w + 1, 3);
        }
    }
    // Backward: from (1,0), (1,1), (0,1) and (-1,1).
    for (int y = h - 2; y >= 1; --y) {
        for (int x = w - 2; x >= 1; --x) {
            const int i = x + y * w;
            Relax(dist, i, i + 1, 2);
            Relax(dist, i, i + 1 + w, 3);
            Relax(dist, i, i + w, 2);
            Relax(dist, i, i + w - 1, 3);
        }
    }
    const auto threshold = static_cast<unsigned char>(radius * 2);
    for (int i = 0; i < n; ++i) {
        if (dist[i] < threshold) chf.areas[i] = RC_NULL_AREA;
    }
}

}  // namespace ps
