#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include <Recast.h>

#include "platform/nav/nav_erode.h"

namespace ps::test {
namespace {

// A flat w x h field of 0.25 m cells with boxes of cells made unwalkable, as a tower carves it.
struct Field {
    rcContext ctx{false};
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();

    Field(float width, float length, const std::vector<std::array<float, 4>>& boxes) {
        const float verts[12] = {0, 0, 0, 0, 0, length, width, 0, length, width, 0, 0};
        const int tris[6] = {0, 1, 2, 0, 2, 3};
        unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
        float bmin[3], bmax[3];
        rcCalcBounds(verts, 4, bmin, bmax);
        bmin[1] -= 1.0f;
        bmax[1] += 2.0f;
        int w = 0, h = 0;
        rcCalcGridSize(bmin, bmax, 0.25f, &w, &h);
        EXPECT_TRUE(rcCreateHeightfield(&ctx, *solid, w, h, bmin, bmax, 0.25f, 0.1f));
        EXPECT_TRUE(rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *solid, 3));
        EXPECT_TRUE(rcBuildCompactHeightfield(&ctx, 15, 3, *solid, *chf));
        for (const auto& b : boxes) {
            const float poly[12] = {b[0], 0, b[1], b[0], 0, b[3], b[2], 0, b[3], b[2], 0, b[1]};
            rcMarkConvexPolyArea(&ctx, poly, 4, -1.0f, 2.0f, RC_NULL_AREA, *chf);
        }
    }
    ~Field() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
    }
    std::vector<unsigned char> Areas() const { return {chf->areas, chf->areas + chf->spanCount}; }
};

// The fast erosion must leave exactly the walkable spans Recast's own leaves, at the edges, round
// single towers, between towers closer than two radii and across a full row.
TEST(NavErode, SameSpansAsRecast) {
    const std::vector<std::vector<std::array<float, 4>>> cases = {
        {},
        {{3.0f, 10.0f, 7.4f, 14.4f}},
        {{0.3f, 0.3f, 1.1f, 0.9f}, {18.6f, 48.0f, 19.9f, 49.9f}},
        {{2.0f, 20.0f, 6.4f, 24.4f}, {6.9f, 20.3f, 11.3f, 24.7f}},
        {{0.0f, 30.0f, 5.0f, 34.4f},
         {5.0f, 30.0f, 10.0f, 34.4f},
         {10.0f, 30.0f, 15.0f, 34.4f},
         {15.0f, 30.0f, 20.0f, 34.4f}},
    };
    for (int radius : {1, 2, 3, 5}) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << ", case " << c);
            Field fast(20.0f, 50.0f, cases[c]), recast(20.0f, 50.0f, cases[c]);
            std::vector<unsigned char> scratch;
            ASSERT_TRUE(IsOpenGrid(*fast.chf));
            ErodeOpenGrid(radius, *fast.chf, scratch);
            ASSERT_TRUE(rcErodeWalkableArea(&recast.ctx, radius, *recast.chf));
            EXPECT_EQ(fast.Areas(), recast.Areas());
        }
    }
}

// Radii that reach several rows away, where the reach differs from row to row.
TEST(NavErode, WideRadiiSameSpansAsRecast) {
    const std::vector<std::array<float, 4>> towers = {
        {3.0f, 10.0f, 4.1f, 11.3f}, {12.2f, 18.0f, 13.0f, 25.5f}, {6.0f, 30.0f, 6.3f, 30.2f}};
    for (int radius : {4, 9, 17}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        Field fast(20.0f, 50.0f, towers), recast(20.0f, 50.0f, towers);
        std::vector<unsigned char> scratch;
        ErodeOpenGrid(radius, *fast.chf, scratch);
        ASSERT_TRUE(rcErodeWalkableArea(&recast.ctx, radius, *recast.chf));
        EXPECT_EQ(fast.Areas(), recast.Areas());
    }
}

// A cell with two spans (a bridge over the ground) or a side cut off is not open ground: the
// field is left to Recast's own erosion.
TEST(NavErode, OnlyOpenGroundTakesTheFastErosion) {
    Field field(4.0f, 4.0f, {});
    EXPECT_TRUE(IsOpenGrid(*field.chf));
    field.chf->cells[5].count = 2;
    EXPECT_FALSE(IsOpenGrid(*field.chf));
    field.chf->cells[5].count = 1;
    rcSetCon(field.chf->spans[5], 2, RC_NOT_CONNECTED);
    EXPECT_FALSE(IsOpenGrid(*field.chf));
}

}  // namespace
}  // namespace ps::test
