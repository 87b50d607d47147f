/*
 * Checks the geometry that sprite and text commands produce, by measuring the triangle lists
 * rather than looking at pixels. MeshSprite and MeshText append vertices to a vector, and the
 * helpers Area and Extent reduce it to a surface and a bounding box to compare with the command's
 * rect. The text tests share a font opened by their fixture, and check the layout both through the
 * mesh and directly through LayOutText. Sprite coverage and UTF-8 decoding are checked on their
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/font_atlas.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/ui_mesher.h"

namespace ps {
namespace {

// Takes each three vertices as a triangle and sums half the absolute cross product of two edges,
// so winding does not matter. Overlapping triangles count twice, which makes an exact total also a
// check against overlaps.
float Area(const std::vector<UiVertex>& v) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec2 a = v[i + 1].position - v[i].position,
                        b = v[i + 2].position - v[i].position;
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

// Returns the bounds as left, top, right, bottom, not as a position and size. An empty list leaves
// the inverted starting values of 1e9 and -1e9.
glm::vec4 Extent(const std::vector<UiVertex>& v) {
    glm::vec4 e(1e9f, 1e9f, -1e9f, -1e9f);
    for (const UiVertex& x : v) {
        e = {std::min(e.x, x.position.x), std::min(e.y, x.position.y), std::max(e.z, x.position.x),
             std::max(e.w, x.position.y)};
    }
    return e;
}

TEST(SpriteAtlasTest, NamedShapesHaveTheirCoverage) {
    SpriteAtlas atlas;
    EXPECT_EQ(atlas.Find("Panel"), SpriteAtlas::kPanel);
    EXPECT_EQ(atlas.Find("Nope"), -1);
    // Panel at (8, 0) size 96: a rounded corner is empty, the middle full.
    EXPECT_EQ(atlas.AlphaAt(8, 0), 0);
    EXPECT_EQ(atlas.AlphaAt(8 + 48, 48), 255);
    EXPECT_EQ(atlas.AlphaAt(8 + 48, 1), 255);  // straight edge reaches the border
    // Circle at (104, 0) size 128.
    EXPECT_EQ(atlas.AlphaAt(104 + 64, 64), 255);
    // The point is about 88 from the centre at (64, 64), well outside a radius of 64.
    EXPECT_EQ(atlas.AlphaAt(104 + 2, 2), 0);
}

TEST(UiMesherTest, SlicedSpriteCoversItsRectAndKeepsCorners) {
    SpriteAtlas atlas;
    std::vector<UiVertex> v;
    MeshSprite({SpriteAtlas::kPanel, {100, 200, 400, 300}, {1, 0, 0, 1}}, atlas, v);
    // Three by three quads, each of two triangles with their own vertices: 54 in all.
    EXPECT_EQ(v.size(), 9u * 6u);
    EXPECT_NEAR(Area(v), 400.0f * 300.0f, 1e-2f);
    // The rect is x, y, width, height, so its far corner is (100 + 400, 200 + 300).
    EXPECT_EQ(Extent(v), glm::vec4(100, 200, 500, 500));
    // The corner quad keeps the sprite's border size, whatever the rect's size.
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, atlas.Get(SpriteAtlas::kPanel).border);
}

TEST(UiMesherTest, FillAmountsCropAlongTheirMethod) {
    SpriteAtlas atlas;
    struct Case {
        SpriteId sprite;
        SpriteFill method;
        float fill;
        glm::vec4 extent;
    };
    // Extents are left, top, right, bottom within a rect 200 by 100. Horizontal keeps the left
    // part: 0.25 of 200 ends at 50. Vertical keeps the bottom, and y points down, so 0.25 of 100
    // leaves 75 to 100.
    const Case cases[] = {
        {SpriteAtlas::kWhite, SpriteFill::Horizontal, 0.25f, {0, 0, 50, 100}},
        {SpriteAtlas::kBar, SpriteFill::Horizontal, 0.5f, {0, 0, 100, 100}},
        {SpriteAtlas::kWhite, SpriteFill::Vertical, 0.25f, {0, 75, 200, 100}},
    };
    for (const Case& c : cases) {
        std::vector<UiVertex> v;
        MeshSprite({c.sprite, {0, 0, 200, 100}, {1, 1, 1, 1}, c.fill, c.method}, atlas, v);
        EXPECT_EQ(Extent(v), c.extent) << c.fill;
    }
    // Area measures the mesh, not the sprite's alpha, so the full amount is the whole 100 by 100
    // square rather than the disc in it: a fill of 0.125 should give about 1250.
    for (float fill : {0.125f, 0.5f, 0.9f}) {
        std::vector<UiVertex> v;
        MeshSprite(
            {SpriteAtlas::kCircle, {0, 0, 100, 100}, {1, 1, 1, 1}, fill, SpriteFill::Radial360},
            atlas, v);
        EXPECT_NEAR(Area(v), fill * 100.0f * 100.0f, 40.0f) << fill;
    }
    // One vector takes the output of all the calls below, so the single check at the end fails if
    // even one of them adds a vertex. The first three are a fill of zero, an alpha of zero and a
    // sprite id the atlas does not have.
    std::vector<UiVertex> none;
    MeshSprite({SpriteAtlas::kWhite, {0, 0, 10, 10}, {1, 1, 1, 1}, 0.0f}, atlas, none);
    MeshSprite({SpriteAtlas::kWhite, {0, 0, 10, 10}, {1, 1, 1, 0}}, atlas, none);
    MeshSprite({99, {0, 0, 10, 10}}, atlas, none);
    // A fill that is not a number (a bar over a maximum of 0) draws nothing, whatever the method.
    for (SpriteFill method :
         {SpriteFill::Horizontal, SpriteFill::Vertical, SpriteFill::Radial360}) {
        MeshSprite({SpriteAtlas::kCircle, {0, 0, 10, 10}, {1, 1, 1, 1}, std::nanf(""), method},
                   atlas, none);
    }
    EXPECT_TRUE(none.empty());
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = FontAtlas::Open(kDefaultFontPath, 64, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // the font without checking it.
        ASSERT_TRUE(font) << error;
    }
    std::unique_ptr<FontAtlas> font;
};

TEST_F(TextTest, AlignsInsideItsRectAndScalesWithSize) {
    const glm::vec2 size48 = font->Measure("57$", 48.0f);
    const glm::vec2 size96 = font->Measure("57$", 96.0f);
    EXPECT_NEAR(size96.x, 2.0f * size48.x, 1.0f);
    EXPECT_GT(font->Measure("LVL 10", 48).x, font->Measure("LVL 1", 48).x);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        std::vector<UiVertex> v;
        MeshText({"57$", {100, 100, 600, 100}, 48.0f, {1, 1, 1, 1}, align}, *font, v);
        ASSERT_EQ(v.size(), 18u);  // three glyphs, one quad each
        const glm::vec4 e = Extent(v);
        // The rect runs from x = 100 to 100 + 600 = 700, with its middle at 400. Each alignment is
        // judged by the edge or middle it should pin, with some slack because glyph quads need not
        // start and end exactly at the text's measured bounds.
        const float want = align == TextAlign::Left    ? 100.0f
                           : align == TextAlign::Right ? 700.0f
                                                       : 400.0f;
        const float got = align == TextAlign::Left    ? e.x
                          : align == TextAlign::Right ? e.z
                                                      : 0.5f * (e.x + e.z);
        EXPECT_NEAR(got, want, 6.0f) << static_cast<int>(align);
        EXPECT_GT(e.y, 100.0f);
        EXPECT_LT(e.w, 200.0f);
    }
}

TEST_F(TextTest, SitsAtTheTopMiddleOrBottomOfItsRect) {
    const UiRect rect{0, 100, 400, 400};  // y down: top edge 100, bottom edge 500
    float top[3];
    const TextVAlign kinds[3] = {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom};
    for (int k = 0; k < 3; ++k) {
        UiTextCommand c{"LVL 5", rect, 48.0f};
        c.valign = kinds[k];
        std::vector<UiVertex> v;
        MeshText(c, *font, v);
        const glm::vec4 e = Extent(v);
        EXPECT_GE(e.y, 100.0f) << k;
        EXPECT_LE(e.w, 500.0f) << k;
        top[k] = e.y;
    }
    EXPECT_LT(top[0], 160.0f);
    EXPECT_GT(top[2], 400.0f);
    // Middle must lie halfway between the other two tops, which holds whatever the font's own line
    // height is.
    EXPECT_NEAR(top[1], 0.5f * (top[0] + top[2]), 4.0f);
}

TEST_F(TextTest, OutlinesDrawBehindTheLettersAndLinesStack) {
    std::vector<UiVertex> plain, outlined, twoLines;
    MeshText({"+2.5", {0, 0, 400, 100}, 48.0f, {1, 1, 1, 1}}, *font, plain);
    MeshText({"+2.5", {0, 0, 400, 100}, 48.0f, {1, 1, 1, 1}, TextAlign::Center, {0, 0, 0, 1}},
             *font, outlined);
    // The outline doubles the vertices, and its copies come first in the list, so the letters,
    // drawn later, cover them.
    ASSERT_EQ(outlined.size(), 2 * plain.size());
    EXPECT_EQ(outlined.front().color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(outlined.back().color, glm::vec4(1, 1, 1, 1));
    MeshText({"A\nB", {0, 0, 400, 400}, 48.0f}, *font, twoLines);
    // Two glyphs of six vertices; the line break yields no quad. Vertex 6 is therefore the first
    // one of "B".
    ASSERT_EQ(twoLines.size(), 12u);
    EXPECT_GT(twoLines[6].position.y, twoLines[0].position.y + 40.0f);
}

TEST_F(TextTest, BestFitShrinksOnlyLinesWiderThanTheRect) {
    // A card name: wider than its 196-unit rect at 36 it shrinks to the rect, centred; a short
    // one, or one without the flag, keeps its size.
    const UiRect rect{100, 0, 196, 44};
    const auto extent = [&](const char* text, bool fit) {
        UiTextCommand c{text, rect, 36.0f};
        c.fit = fit;
        std::vector<UiVertex> v;
        MeshText(c, *font, v);
        return Extent(v);
    };
    // Guards the test itself: with a font in which this name already fits, the checks below would
    // prove nothing.
    ASSERT_GT(font->Measure("Protein Boost", 36.0f).x, rect.w);
    const glm::vec4 fitted = extent("Protein Boost", true);
    EXPECT_GE(fitted.x, rect.x - 2.0f);
    EXPECT_LE(fitted.z, rect.x + rect.w + 2.0f);
    EXPECT_NEAR(0.5f * (fitted.x + fitted.z), rect.x + 0.5f * rect.w, 3.0f);
    // Without the flag it keeps its size and ends in "…" inside the rect.
    const glm::vec4 elided = extent("Protein Boost", false);
    EXPECT_GE(elided.x, rect.x - 2.0f);
    EXPECT_LE(elided.z, rect.x + rect.w + 2.0f);
    EXPECT_EQ(extent("Egg", true), extent("Egg", false));
    // Lines shrink together, by the widest.
    const glm::vec4 two = extent("Protein Boost\nEgg", true);
    EXPECT_LE(two.z - two.x, rect.w + 4.0f);
}

TEST_F(TextTest, LongTextShrinksToTheMinimumThenWrapsThenElides) {
    struct Case {
        const char* what;
        UiTextCommand command;
        float size;
        std::string text;
    };
    // An empty expected text means it is not compared as a whole. The checks after the loop pick
    // cases 1, 2 and 3 by index, so the order here matters.
    const Case cases[] = {
        {"fits as it is", {"Egg", {0, 0, 196, 44}, 36.0f}, 36.0f, "Egg"},
        {"a long name shrinks no further than the minimum and then elides",
         {"Duchess Dumpling of the Long Table",
          {0, 0, 196, 44},
          36.0f,
          {},
          TextAlign::Center,
          {},
          TextVAlign::Middle,
          kNoClip,
          true},
         kMinTextSize,
         ""},
        {"a description breaks at spaces into the lines the rect holds",
         {"Your units move half again as fast for 8 seconds.", {0, 0, 370, 200}, 36.0f},
         36.0f,
         ""},
        {"what the rect cannot hold ends in an ellipsis",
         {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
          "fifteen sixteen seventeen eighteen nineteen twenty",
          {0, 0, 370, 90},
          36.0f},
         36.0f,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextLayout laid = LayOutText(c.command, *font);
        EXPECT_FLOAT_EQ(laid.size, c.size);
        if (!c.text.empty()) {
            EXPECT_EQ(laid.text, c.text);
        }
        const glm::vec2 drawn = font->Measure(laid.text, laid.size);
        EXPECT_LE(drawn.x, c.command.rect.w + 0.5f) << laid.text;
        EXPECT_LE(drawn.y, c.command.rect.h + 0.5f) << laid.text;
    }
    const TextLayout wrapped = LayOutText(cases[2].command, *font);
    EXPECT_NE(wrapped.text.find('\n'), std::string::npos);
    EXPECT_EQ(wrapped.text.find("\u2026"), std::string::npos) << "all of it fits";
    const TextLayout cut = LayOutText(cases[3].command, *font);
    // One break means two lines, as many as the rect of height 90 is expected to hold at size 36.
    EXPECT_EQ(std::count(cut.text.begin(), cut.text.end(), '\n'), 1) << cut.text;
    // The ellipsis U+2026 takes three bytes in UTF-8, hence the last three bytes of the string.
    EXPECT_EQ(cut.text.substr(cut.text.size() - 3), "\u2026") << cut.text;
    EXPECT_EQ(LayOutText(cases[1].command, *font).text.substr(0, 7), "Duchess");
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    // Characters of one, two, three and four bytes, then two errors: 0xFF, which never occurs in
    // UTF-8, and 0xC3, a lead byte whose continuation is cut off by the end. Each error must give
    // one U+FFFD, and the second must not read past the string.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x85\xFF\xC3";
    std::size_t i = 0;
    std::vector<char32_t> out;
    // NextCodePoint moves i forward itself; the loop ends only because it also advances over
    // malformed bytes.
    while (i < text.size())
        out.push_back(NextCodePoint(text, i));
    EXPECT_EQ(out, (std::vector<char32_t>{U'a', U'é', U'€', U'\U0001F345', 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace ps
