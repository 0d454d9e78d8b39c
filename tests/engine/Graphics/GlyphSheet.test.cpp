/*
 * Tests a glyph sheet that packs bitmaps into one byte-per-texel texture of fixed width, placing
 * them on shelves. `add` copies a bitmap row by row using its pitch, surrounds it with a border
 * that repeats its edge texels, grows the height as shelves are added, and returns where the
 * bitmap went. `rectOf` converts a place and size into texture coordinates normalised by the width
 * and the current height.
 */
#include "Graphics/GlyphSheet.hpp"

#include <gtest/gtest.h>

#include <vector>

using vexil::GlyphSheet;

namespace {

// A bitmap whose every texel tells its own position: 10 * row + column + 1.
std::vector<std::uint8_t> numbered(int columns, int rows, int pitch) {
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(pitch * rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) bitmap[static_cast<std::size_t>(y * pitch + x)] = static_cast<std::uint8_t>(10 * y + x + 1);
    return bitmap;
}

// Reads the sheet row-major with a stride of GlyphSheet::width.
std::uint8_t texel(const GlyphSheet& sheet, int x, int y) { return sheet.pixels()[static_cast<std::size_t>(y * GlyphSheet::width + x)]; }

} // namespace

TEST(GlyphSheet, CopiesABitmapRowByRowAndRepeatsItsEdgesInTheBorder) {
    GlyphSheet sheet;
    const auto bitmap = numbered(3, 2, 4); // a row pitch wider than the bitmap: the extra byte is not copied
    const GlyphSheet::Place place = sheet.add(bitmap.data(), 3, 2, 4);
    EXPECT_EQ(sheet.height(), 2 + 2 * GlyphSheet::border);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(texel(sheet, place.x + x, place.y + y), 10 * y + x + 1) << x << "," << y;
    // What a clamping sampler would read just outside the bitmap.
    EXPECT_EQ(texel(sheet, place.x - 1, place.y - 1), 1);
    EXPECT_EQ(texel(sheet, place.x + 3, place.y), 3);
    EXPECT_EQ(texel(sheet, place.x + 3, place.y + 2), 13);
    EXPECT_EQ(texel(sheet, place.x - 1, place.y + 2), 11);
}

// Three 400-texel bitmaps need 1200 texels, more than the sheet's 1024 width, so the third starts
// a new shelf. The 30-row bitmap fits beside it, and each shelf is as tall as its tallest bitmap
// plus its border.
TEST(GlyphSheet, BitmapsNeverShareTexelsAndStartANewShelfWhenTheRowIsFull) {
    GlyphSheet sheet;
    const auto wide = numbered(400, 5, 400);
    const auto tall = numbered(2, 30, 2);
    std::vector<GlyphSheet::Place> places;
    for (int i = 0; i < 3; ++i) places.push_back(sheet.add(wide.data(), 400, 5, 400));
    places.push_back(sheet.add(tall.data(), 2, 30, 2));
    EXPECT_EQ(places[0].y, places[1].y);
    EXPECT_GT(places[2].y, places[1].y) << "a third 400-texel bitmap does not fit beside two on 1024 texels";
    EXPECT_EQ(places[3].y, places[2].y);
    EXPECT_GE(places[1].x, places[0].x + 400 + 2 * GlyphSheet::border);
    EXPECT_EQ(sheet.height(), 5 + 2 + 30 + 2);
    // Reads row 29, column 1 of the tall bitmap to show it was copied whole onto the second shelf.
    EXPECT_EQ(texel(sheet, places[3].x + 1, places[3].y + 29), static_cast<std::uint8_t>(10 * 29 + 2));
}

TEST(GlyphSheet, AnEmptyBitmapTakesNoRoomAndTheRectangleSpansTheBitmapExactly) {
    GlyphSheet sheet;
    // A zero-sized bitmap with null data adds nothing, and the height stays 0.
    sheet.add(nullptr, 0, 0, 0);
    EXPECT_EQ(sheet.height(), 0);
    const auto bitmap = numbered(8, 4, 8);
    const GlyphSheet::Place place = sheet.add(bitmap.data(), 8, 4, 8);
    const GlyphSheet::Rect rect = sheet.rectOf(place, 8, 4);
    // The v coordinates are normalised by the sheet's height at the time rectOf is called. The
    // rectangle covers the bitmap's own texels and leaves out the border.
    const float w = GlyphSheet::width, h = static_cast<float>(sheet.height());
    EXPECT_FLOAT_EQ(rect.u0 * w, static_cast<float>(place.x));
    EXPECT_FLOAT_EQ(rect.u1 * w, static_cast<float>(place.x + 8));
    EXPECT_FLOAT_EQ(rect.v0 * h, static_cast<float>(place.y));
    EXPECT_FLOAT_EQ(rect.v1 * h, static_cast<float>(place.y + 4));
}
