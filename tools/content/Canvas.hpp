#pragma once
// A small anti-aliased raster for the generated pictures: shapes are given by their signed
// distance (negative inside), so every edge is smoothed the same way, and colours are
// straight (not premultiplied) RGBA blended "over" what is already there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace content {

struct Rgba {
    std::uint8_t r{0};
    std::uint8_t g{0};
    std::uint8_t b{0};
    std::uint8_t a{255};

    Rgba withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
};

Rgba mix(Rgba from, Rgba to, float t); // t = 0 gives from, 1 gives to
Rgba shade(Rgba colour, float factor);  // factor < 1 darkens, > 1 lightens toward white

struct Point {
    float x{0};
    float y{0};
};

class Font;

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba pixel(int x, int y) const;

    // Blends colour over pixel (x, y) with the given coverage (0 to 1); outside pixels are ignored.
    void blend(int x, int y, Rgba colour, float coverage);

    // Paints every pixel of the box [x0, x1) × [y0, y1) with paint(x, y), replacing what was there.
    void paint(int x0, int y0, int x1, int y1, const std::function<Rgba(float x, float y)>& paint);
    void verticalGradient(Rgba top, Rgba bottom); // the whole canvas

    // Fills the shape whose signed distance is given, inside the bounding box, blending colour.
    void fillShape(float x0, float y0, float x1, float y1, const std::function<float(float x, float y)>& distance,
                   Rgba colour);
    // The same painted with a colour per point (gradients).
    void fillShape(float x0, float y0, float x1, float y1, const std::function<float(float x, float y)>& distance,
                   const std::function<Rgba(float x, float y)>& paint);
    // Signed distance to a rounded box, for painted fills.
    static float roundedBoxDistance(float x, float y, float x0, float y0, float x1, float y1, float radius);

    void fillRect(float x0, float y0, float x1, float y1, Rgba colour);
    void fillRoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba colour);
    void strokeRoundedRect(float x0, float y0, float x1, float y1, float radius, float thickness, Rgba colour);
    void fillCircle(Point centre, float radius, Rgba colour);
    void strokeCircle(Point centre, float radius, float thickness, Rgba colour);
    void fillPolygon(std::span<const Point> corners, Rgba colour);
    void fillPolygon(std::span<const Point> corners, const std::function<Rgba(float x, float y)>& paint);
    // Signed distance to a polygon (even-odd inside), for painted fills.
    static std::function<float(float x, float y)> polygonDistance(std::span<const Point> corners);
    void strokePolygon(std::span<const Point> corners, float thickness, Rgba colour); // closed outline
    void line(Point from, Point to, float thickness, Rgba colour);                     // round caps
    // An arc of the circle (angles in radians, clockwise on screen from +x), round caps.
    void arc(Point centre, float radius, float startAngle, float endAngle, float thickness, Rgba colour);

    // Text centred horizontally on centreX with its cap height centred on centreY.
    void text(const Font& font, std::string_view utf8, float centreX, float centreY, float pixelHeight, Rgba colour);
    // The same with a dark outline of the given thickness and a soft drop shadow under it.
    void outlinedText(const Font& font, std::string_view utf8, float centreX, float centreY, float pixelHeight,
                      Rgba fill, Rgba outline, float outlineThickness);

    // Writes an 8-bit RGBA PNG (throws std::runtime_error when the file cannot be written).
    void savePng(const std::filesystem::path& path) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// A TrueType face used to letter the pictures.
class Font {
public:
    explicit Font(const std::filesystem::path& file); // throws std::runtime_error when unreadable
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float measure(std::string_view utf8, float pixelHeight) const; // advance width in pixels
    // Calls plot(x, y, coverage) for every covered pixel of the text laid out from (originX, baselineY).
    void rasterise(std::string_view utf8, float originX, float baselineY, float pixelHeight,
                   const std::function<void(int x, int y, float coverage)>& plot) const;
    float capHeight(float pixelHeight) const; // height of a capital letter in pixels

private:
    std::vector<unsigned char> bytes_;
    struct Face;
    std::unique_ptr<Face> face_;
};

std::vector<char32_t> decodeUtf8(std::string_view text);

} // namespace content
