/*
 * Packs bitmaps onto shelves of a 1024-texel-wide byte image: add places each bordered slot at the
 * pen and starts a new shelf when the row is full, and rectOf converts a place to texture
 * coordinates for the sheet's current height.
 */
#include "Graphics/GlyphSheet.hpp"

#include <algorithm>

#include "Check.hpp"

namespace vexil {

GlyphSheet::Place GlyphSheet::add(const std::uint8_t* bitmap, int columns, int rows, int pitch) {
    if (columns <= 0 || rows <= 0) return {};
    const int slotWidth = columns + 2 * border;
    const int slotHeight = rows + 2 * border;
    VEXIL_CHECK(slotWidth <= width, "a glyph is wider than the glyph sheet");
    // A shelf is as tall as its tallest slot so far, and the new shelf starts below it.
    if (penX_ + slotWidth > width) { // next shelf
        shelfY_ += shelfHeight_;
        penX_ = 0;
        shelfHeight_ = 0;
    }
    shelfHeight_ = std::max(shelfHeight_, slotHeight);
    pixels_.resize(std::max(pixels_.size(), static_cast<std::size_t>(shelfY_ + shelfHeight_) * width), 0);

    const Place place{penX_ + border, shelfY_ + border};
    // Every texel of the slot, border included, takes the nearest texel of the bitmap.
    for (int y = -border; y < rows + border; ++y) {
        // With 10 rows, the border rows y = -1 and y = 10 copy rows 0 and 9.
        const int sourceRow = std::clamp(y, 0, rows - 1);
        for (int x = -border; x < columns + border; ++x) {
            const int sourceColumn = std::clamp(x, 0, columns - 1);
            at(place.x + x, place.y + y) = bitmap[static_cast<std::ptrdiff_t>(sourceRow) * pitch + sourceColumn];
        }
    }
    penX_ += slotWidth;
    return place;
}

GlyphSheet::Rect GlyphSheet::rectOf(Place place, int columns, int rows) const {
    const float w = static_cast<float>(width);
    // An empty sheet has height 0, and dividing by 1 instead avoids a division by zero.
    const float h = static_cast<float>(std::max(height(), 1));
    return {static_cast<float>(place.x) / w, static_cast<float>(place.y) / h, static_cast<float>(place.x + columns) / w,
            static_cast<float>(place.y + rows) / h};
}

} // namespace vexil
