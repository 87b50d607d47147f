#include "platform/nav/nav_erode.h"

#include <algorithm>
#include <array>
#include <cstdlib>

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

// Recast's chamfer distance between cells dx and dy apart: 2 a step along an axis, 3 a diagonal
// one.
int ChamferCost(int dx, int dy) {
    const int lo = std::min(dx, dy), hi = std::max(dx, dy);
    return 3 * lo + 2 * (hi - lo);
}

}  // namespace

// Recast's two chamfer passes give each span its chamfer distance to the nearest edge span, and
// erode those below twice the radius. On open ground that is the same as asking, row by row of
// offsets, whether an edge span lies within the widest reach the threshold allows in that row:
// each row's nearest edge is found once, and the test runs without the passes' chain of
// dependencies from span to span.
void ErodeOpenGrid(int radius, rcCompactHeightfield& chf, std::vector<unsigned char>& scratch) {
    const int w = chf.width, h = chf.height, n = w * h;
    // As Recast keeps it: a byte, and distances that stop growing at 255.
    const int threshold = static_cast<unsigned char>(radius * 2);
    if (threshold == 0 || n == 0) return;
    unsigned char* areas = chf.areas;
    scratch.resize(static_cast<std::size_t>(n + w));
    unsigned char* near = scratch.data();  // cells to the nearest edge span in the same row
    unsigned char* eroded = near + n;

    // The edge: unwalkable spans, walkable ones beside one, and the field's rim, which lacks a
    // neighbour. Each row's edge is marked in `eroded` first, as plain tests over the row.
    for (int y = 0; y < h; ++y) {
        unsigned char* edge = eroded;
        if (y == 0 || y == h - 1 || w < 3) {
            std::fill(edge, edge + w, 1);
        } else {
            const unsigned char* a = areas + y * w;
            edge[0] = edge[w - 1] = 1;
            for (int x = 1; x < w - 1; ++x) {
                edge[x] = (a[x] == RC_NULL_AREA) | (a[x - 1] == RC_NULL_AREA) |
                          (a[x + 1] == RC_NULL_AREA) | (a[x - w] == RC_NULL_AREA) |
                          (a[x + w] == RC_NULL_AREA);
            }
        }
        unsigned char* row = near + y * w;
        int run = 255;
        for (int x = 0; x < w; ++x) {
            run = edge[x] ? 0 : std::min(run + 1, 255);
            row[x] = static_cast<unsigned char>(run);
        }
        run = 255;
        for (int x = w - 1; x >= 0; --x) {
            run = row[x] == 0 ? 0 : std::min(run + 1, 255);
            row[x] = static_cast<unsigned char>(std::min<int>(row[x], run));
        }
    }

    // The widest reach along a row `dy` rows away whose cost stays below the threshold.
    const int rows = (threshold - 1) / 2;
    std::array<int, 128> reach{};
    for (int dy = 0; dy <= rows; ++dy) {
        int k = 0;
        while (ChamferCost(k + 1, dy) < threshold)
            ++k;
        reach[static_cast<std::size_t>(dy)] = k;
    }
    for (int y = 0; y < h; ++y) {
        std::fill(eroded, eroded + w, 0);
        for (int dy = -rows; dy <= rows; ++dy) {
            const int from = y + dy;
            if (from < 0 || from >= h) continue;
            const unsigned char* row = near + from * w;
            const int k = reach[static_cast<std::size_t>(std::abs(dy))];
            for (int x = 0; x < w; ++x)
                eroded[x] |= row[x] <= k ? 1 : 0;
        }
        unsigned char* out = areas + y * w;
        for (int x = 0; x < w; ++x) {
            if (eroded[x]) out[x] = RC_NULL_AREA;
        }
    }
}

}  // namespace ps
