#include "Graphics/GlyphAtlas.hpp"

#include <algorithm>
#include <cmath>

namespace vexil {

void GlyphAtlas::add(char32_t codePoint, const Glyph& glyph) {
    if (glyphs_.try_emplace(codePoint, glyph).second && glyph.bearingY > ascent_)
        ascent_ = glyph.bearingY;
}

const Glyph& GlyphAtlas::find(char32_t codePoint) const {
    const auto it = glyphs_.find(codePoint);
    return it != glyphs_.end() ? it->second : fallback_;
}

std::vector<std::uint32_t> GlyphAtlas::textureIds() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(glyphs_.size() + 1);
    for (const auto& [codePoint, glyph] : glyphs_)
        if (glyph.textureId != 0) ids.push_back(glyph.textureId);
    if (fallback_.textureId != 0) ids.push_back(fallback_.textureId);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void GlyphAtlas::clear() {
    glyphs_.clear();
    fallback_ = Glyph{};
    ascent_ = 0;
}

// The pen is an int and the sum is done in float and truncated per glyph, so small sizes lose a little width.
int GlyphAtlas::advancePen(int pen, const Glyph& glyph, float scale) {
    return static_cast<int>(static_cast<float>(glyph.advance >> 6) * scale + static_cast<float>(pen));
}

std::vector<GlyphQuad> GlyphAtlas::layout(std::u32string_view text, int x, int y, int fontSize) const {
    std::vector<GlyphQuad> quads;
    quads.reserve(text.size());
    const float scale = static_cast<float>(fontSize) / static_cast<float>(atlasPixelSize);
    // Callers lay text out by its top (boxes, bands and buttons are sized from y downwards), so the
    // baseline sits one ascent below y; rounded up to a whole row so no accent pokes above y.
    const float baseline = static_cast<float>(y) + std::ceil(static_cast<float>(ascent_) * scale);
    int pen = x;
    for (const char32_t codePoint : text) {
        const Glyph& glyph = find(codePoint);
        GlyphQuad quad;
        quad.glyph = &glyph;
        quad.x = static_cast<float>(pen) + static_cast<float>(glyph.bearingX) * scale;
        quad.y = baseline - static_cast<float>(glyph.bearingY) * scale;
        quad.width = static_cast<float>(glyph.width) * scale;
        quad.height = static_cast<float>(glyph.rows) * scale;
        quads.push_back(quad);
        pen = advancePen(pen, glyph, scale);
    }
    return quads;
}

int GlyphAtlas::measure(std::u32string_view text, int fontSize) const {
    const float scale = static_cast<float>(fontSize) / static_cast<float>(atlasPixelSize);
    int width = 0;
    for (const char32_t codePoint : text)
        width = advancePen(width, find(codePoint), scale);
    return width;
}

std::vector<float> GlyphAtlas::quadVertices(const GlyphQuad& q) {
    const float left = q.x, top = q.y, right = q.x + q.width, bottom = q.y + q.height;
    const Glyph& g = *q.glyph;
    return {left, bottom, g.u0, g.v1, right, top,    g.u1, g.v0, left,  top, g.u0, g.v0,
            left, bottom, g.u0, g.v1, right, bottom, g.u1, g.v1, right, top, g.u1, g.v0};
}

} // namespace vexil
