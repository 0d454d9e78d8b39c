#pragma once
// The glyphs of the game's font and how text is laid out with them. The GL texture is made by
// the renderer; everything here is plain data so layout and measurement are testable headless.
// All glyphs share one texture (a GlyphSheet), each owning a rectangle of it, so a string is
// one draw.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexil {

// One rasterised character.
struct Glyph {
    std::uint32_t textureId{0}; // GL texture holding the bitmap in its red channel; 0 for none (an empty bitmap)
    int width{0};               // bitmap width, pixels at the atlas size
    int rows{0};                // bitmap height, pixels at the atlas size
    int bearingX{0};            // left bearing, pixels (FreeType's bitmap left)
    int bearingY{0};            // top bearing, pixels above the baseline (FreeType's bitmap top)
    std::uint32_t advance{0};   // horizontal advance, 1/64 pixel
    float u0{0}, v0{0};         // the bitmap's top-left corner in its texture
    float u1{1}, v1{1};         // and its bottom-right corner
};

// Where one glyph lands on screen, in pixels (top-left origin).
struct GlyphQuad {
    const Glyph* glyph{nullptr};
    float x{0}, y{0}, width{0}, height{0};
};

class GlyphAtlas {
public:
    static constexpr int atlasPixelSize = 48;   // glyphs are rasterised at this height and scaled by fontSize / 48
    static constexpr char32_t firstCodePoint = 0;
    static constexpr char32_t lastCodePoint = 254; // the atlas holds code points 0..254 (Latin-1 without ÿ)
    // True for the code points the renderer rasterises into the atlas, those the game can draw
    // (text from elsewhere, such as other players' names, is checked against it).
    static constexpr bool holds(char32_t codePoint) { return codePoint >= firstCodePoint && codePoint <= lastCodePoint; }

    // Adds a glyph unless the code point already has one.
    void add(char32_t codePoint, const Glyph& glyph);
    // The glyph drawn for code points without one of their own (the font's missing-glyph box).
    void setFallback(const Glyph& glyph) { fallback_ = glyph; }

    // The glyph of a code point, or the fallback glyph when the atlas has none for it.
    const Glyph& find(char32_t codePoint) const;
    bool contains(char32_t codePoint) const { return glyphs_.count(codePoint) != 0; }
    std::size_t size() const { return glyphs_.size(); }
    const Glyph& fallback() const { return fallback_; }
    // The font's ascent at the atlas size, pixels: the tallest glyph's top bearing (an accented capital's).
    int ascent() const { return ascent_; }

    // Every texture the atlas refers to (the glyphs' and the fallback's), each once, for releasing them.
    std::vector<std::uint32_t> textureIds() const;
    void clear();

    // Glyph rectangles for `text` drawn with its top at (x, y) and fontSize pixels: the baseline lies the ascent
    // (scaled to fontSize) below y, so accents reach y and no letter rises above it. Empty glyphs are included
    // (they advance the pen).
    std::vector<GlyphQuad> layout(std::u32string_view text, int x, int y, int fontSize) const;
    // Pen advance in whole pixels of `text` at fontSize: the running width is truncated after every glyph.
    int measure(std::u32string_view text, int fontSize) const;

    // The six (x, y, u, v) vertices of two triangles covering a glyph quad, with the glyph's texture
    // rectangle; v0 is the bitmap's top row.
    static std::vector<float> quadVertices(const GlyphQuad& quad);

private:
    static int advancePen(int pen, const Glyph& glyph, float scale);

    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph fallback_{};
    int ascent_{0};
};

} // namespace vexil
