#include <gtest/gtest.h>

#include "platform/render/window.h"

namespace ps {
namespace {

TEST(LetterboxTest, KeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        PixelRect want;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},      // exact
        {1080, 960, {270, 0, 540, 960}},   // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
        {1080, 1920, {0, 0, 1080, 1920}},  // high-DPI drawable of the default window
        {0, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect r = Letterbox(c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace ps
