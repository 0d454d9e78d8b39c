#pragma once
// Packs the font's glyph bitmaps into one single-channel image, so that a whole string draws
// from one texture in one call. Bitmaps go on shelves left to right; each is surrounded by a
// border of one texel copied from its own edge, so bilinear sampling at a glyph's edge reads
// what clamp-to-edge sampling of a texture of its own would. Plain data: testable headless.

#include <cstdint>
#include <vector>

namespace vexil {

class GlyphSheet {
public:
    static constexpr int width = 1024; // texels; any glyph of the 48-pixel font is far narrower
    static constexpr int border = 1;

    // Where a bitmap went: its top-left texel in the sheet.
    struct Place {
        int x{0};
        int y{0};
    };
    // The texture rectangle of a placed bitmap once the sheet is complete (u0, v0 its top-left).
    struct Rect {
        float u0{0}, v0{0}, u1{1}, v1{1};
    };

    // Copies a bitmap of `columns` x `rows` coverage bytes, `pitch` bytes from one row's start to
    // the next (top row first), onto the sheet. An empty bitmap takes no room.
    Place add(const std::uint8_t* bitmap, int columns, int rows, int pitch);

    int height() const { return static_cast<int>(pixels_.size() / width); }
    // width x height() bytes, top row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The rectangle of a bitmap placed at `place`, for the sheet's present height.
    Rect rectOf(Place place, int columns, int rows) const;

private:
    std::uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]; }

    std::vector<std::uint8_t> pixels_;
    int penX_{0};
    int shelfY_{0};
    int shelfHeight_{0};
};

} // namespace vexil
