/*
 * Tests a glyph atlas that maps code points to glyphs and uses a fallback glyph for code points it
 * lacks. `measure` adds up each glyph's advance scaled to a pixel size and truncates the total
 * after every glyph. `layout` turns text into quads placed from the text's top, with the baseline
 * one scaled ascent below it. `quadVertices` expands one quad into two textured triangles.
 * Advances are stored multiplied by 64 at a 48 px size, and the cases scale them to the size asked
 * for.
 */
#include "Graphics/GlyphAtlas.hpp"

#include <gtest/gtest.h>

#include "Graphics/Utf8.hpp"

using vexil::Glyph;
using vexil::GlyphAtlas;

namespace {

// Advances in whole pixels at 48 px: 'A' 30, 'B' 25, ' ' 13; the fallback box 20.
GlyphAtlas testAtlas() {
    // The fields, as the layout checks show, are texture id, width, height, left bearing, top
    // bearing and advance × 64. The newline gets a glyph of its own, so it measures like any other
    // glyph.
    GlyphAtlas atlas;
    atlas.add(U'A', Glyph{1, 28, 34, 1, 34, 30 << 6});
    atlas.add(U'B', Glyph{2, 22, 34, 3, 34, 25 << 6});
    atlas.add(U' ', Glyph{0, 0, 0, 0, 0, 13 << 6});
    atlas.add(U'\n', Glyph{3, 10, 10, 0, 20, 11 << 6});
    // The fallback glyph has texture id 9, so the tests can recognise it.
    atlas.setFallback(Glyph{9, 18, 30, 1, 30, 20 << 6});
    return atlas;
}

} // namespace

TEST(GlyphAtlas, MeasuresTheSumOfWholePixelAdvancesTruncatedAfterEveryGlyph) {
    const GlyphAtlas atlas = testAtlas();
    struct Case { std::u32string text; int size; int width; };
    // At size s each advance becomes advance × s / 48, and the total is truncated after every
    // glyph. At 24 px, B is 12.5, giving 12, so BB measures 24; at 14 px, A is 8.75, giving 8,
    // then 8 + 7.29 truncates to 15.
    const Case cases[] = {
        {U"", 48, 0},
        {U"A", 48, 30},
        {U"AB A", 48, 30 + 25 + 13 + 30},
        {U"A", 24, 15},
        {U"B", 24, 12},         // 12.5 truncated
        {U"BB", 24, 24},        // truncated per glyph: 24, not 25
        {U"AB", 14, 8 + 7},     // 8.75 -> 8, then 8 + 7.29 -> 15
        {U"\n", 48, 11},        // a newline is drawn and advanced like any glyph
    };
    for (const Case& c : cases)
        EXPECT_EQ(atlas.measure(c.text, c.size), c.width) << c.size;
}

TEST(GlyphAtlas, CodePointsWithoutAGlyphUseTheFallbackGlyph) {
    const GlyphAtlas atlas = testAtlas();
    EXPECT_FALSE(atlas.contains(U'\u00FF'));
    EXPECT_EQ(atlas.find(U'\u00FF').textureId, 9u);
    EXPECT_EQ(atlas.find(vexil::replacementCharacter).textureId, 9u);
    // An emoji has no glyph, so it adds the fallback's advance of 20.
    EXPECT_EQ(atlas.measure(U"A\U0001F600", 48), 30 + 20);
    // Broken UTF-8 measures as one fallback glyph per bad sequence instead of stopping the program.
    EXPECT_EQ(atlas.measure(vexil::decodeUtf8("A\xFF\xFF"), 48), 30 + 20 + 20);
}

TEST(GlyphAtlas, LaysTextOutByItsTopWithTheBaselineOneAscentBelow) {
    GlyphAtlas atlas = testAtlas();
    // The ascent is the largest top bearing added so far, and it only grows as glyphs are added.
    EXPECT_EQ(atlas.ascent(), 34) << "the tallest top bearing so far";
    atlas.add(U'\u00C1', Glyph{4, 28, 44, 1, 44, 30 << 6}); // an accented capital rises above the others
    EXPECT_EQ(atlas.ascent(), 44);

    // A glyph's top is y + ceil(scaled ascent) − scaled top bearing. Rounding the ascent up keeps
    // every top at or below y: at 20 px, 44 × 20 / 48 = 18.33 becomes 19, so the accent sits at
    // 200.67.
    struct Case { int size; float glyphTop; float accentTop; };
    const Case cases[] = {
        {48, 200.0f + 44 - 34, 200.0f},        // baseline at y + 44
        {24, 200.0f + 22 - 17, 200.0f},        // the ascent scales with the size
        {20, 200.0f + 19 - 34.0f * 20 / 48, 200.0f + 19 - 44.0f * 20 / 48}, // 18.33 rounded up to a whole row
    };
    for (const Case& c : cases) {
        const auto quads = atlas.layout(U"A\u00C1", 100, 200, c.size);
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].y, c.glyphTop) << c.size;
        EXPECT_FLOAT_EQ(quads[1].y, c.accentTop) << c.size;
        EXPECT_GE(quads[1].y, 200.0f) << "nothing rises above the text's top";
    }
    const auto quads48 = atlas.layout(U"AB", 100, 200, 48);
    EXPECT_FLOAT_EQ(quads48[0].x, 101.0f);                  // pen + left bearing
    EXPECT_FLOAT_EQ(quads48[0].width, 28.0f);
    EXPECT_FLOAT_EQ(quads48[0].height, 34.0f);
    // The second glyph starts at the first's advance of 30 plus its own left bearing of 3.
    EXPECT_FLOAT_EQ(quads48[1].x, 100.0f + 30 + 3);
    EXPECT_FLOAT_EQ(atlas.layout(U"A", 0, 0, 24)[0].width, 14.0f);
    EXPECT_TRUE(atlas.layout(U"", 0, 0, 48).empty());

    // clear removes the glyphs and resets the ascent to 0.
    atlas.clear();
    EXPECT_EQ(atlas.ascent(), 0);
}

TEST(GlyphAtlas, AGlyphQuadIsTwoTrianglesWithTheBitmapTopAtVZero) {
    const GlyphAtlas atlas = testAtlas();
    const auto quad = atlas.layout(U"A", 0, 0, 48)[0];
    // There are six vertices of x, y, u, v, forming two triangles that share the bottom-left and
    // top-right corners, with v = 0 at the bitmap's top row.
    const std::vector<float> v = GlyphAtlas::quadVertices(quad);
    ASSERT_EQ(v.size(), 24u);
    const float top = quad.y, bottom = quad.y + quad.height, left = quad.x, right = quad.x + quad.width;
    const std::vector<float> expected{left, bottom, 0, 1, right, top, 1, 0, left, top, 0, 0,
                                      left, bottom, 0, 1, right, bottom, 1, 1, right, top, 1, 0};
    EXPECT_EQ(v, expected);
}

// A second add for the same code point is ignored, and size counts code points, not add calls.
TEST(GlyphAtlas, KeepsTheFirstGlyphAddedForACodePoint) {
    GlyphAtlas atlas;
    atlas.add(U'A', Glyph{1, 1, 1, 0, 0, 64});
    atlas.add(U'A', Glyph{2, 1, 1, 0, 0, 128});
    EXPECT_EQ(atlas.find(U'A').textureId, 1u);
    EXPECT_EQ(atlas.size(), 1u);
}
