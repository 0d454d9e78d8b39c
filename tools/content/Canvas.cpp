/*
 * A software RGBA canvas and a TrueType font wrapper. Every filled or stroked shape becomes a
 * signed distance function handed to fillShape, which samples it at pixel centres, turns it into
 * coverage over a one-pixel edge and composites the colour through blend, while the constructor
 * and paint write pixels outright. Font loads a font file with stb_truetype and rasterises glyphs
 * into a callback that text feeds to blend; savePng writes the buffer with stb_image_write.
 */
#include "Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stb_image_write.h>
#include <stb_truetype.h>

namespace content {

namespace {

constexpr float pi = 3.14159265358979f;

// Rounds to nearest and clamps, so 255.6 gives 255 and -3 gives 0.
std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// A pixel centre 0.5 inside the edge is fully covered, one on it half, one 0.5 outside not at all.
float coverageOf(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// t projects p onto ab, clamped to the ends; a zero-length segment measures to a.
float segmentDistance(Point p, Point a, Point b) {
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float lengthSquared = abx * abx + aby * aby;
    const float t = lengthSquared > 0 ? std::clamp((apx * abx + apy * aby) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return std::hypot(apx - t * abx, apy - t * aby);
}

} // namespace

// Negative inside. Half-extents shrink by radius so the corner arcs grow back out by it; for a
// square 0..10 with radius 0 the centre (5, 5) gives -5.
float Canvas::roundedBoxDistance(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

Rgba mix(Rgba from, Rgba to, float t) {
    const auto lerp = [t](std::uint8_t a, std::uint8_t b) { return toByte(a + (b - a) * t); };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

// Up to 1 the factor scales r, g and b toward black and keeps alpha; above 1 the excess mixes
// toward white, capped at 1, so 1.25 goes a quarter of the way and 2 reaches white.
Rgba shade(Rgba colour, float factor) {
    if (factor <= 1.0f) return {toByte(colour.r * factor), toByte(colour.g * factor), toByte(colour.b * factor), colour.a};
    return mix(colour, Rgba{255, 255, 255, colour.a}, std::min(factor - 1.0f, 1.0f));
}

// Row-major, four bytes per pixel in r, g, b, a order, so pixel (x, y) starts at (y * width + x) *
// 4.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_{width}, height_{height}, pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Rgba Canvas::pixel(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Non-premultiplied over operator, with the colour's alpha scaled by coverage capped at 1: alpha
// 255 at coverage 0.5 over an opaque pixel keeps alpha 255 and lands each channel halfway.
// Off-canvas pixels and zero coverage are ignored.
void Canvas::blend(int x, int y, Rgba colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float sourceAlpha = colour.a / 255.0f * std::min(coverage, 1.0f);
    const float destinationAlpha = p[3] / 255.0f;
    const float outAlpha = sourceAlpha + destinationAlpha * (1.0f - sourceAlpha);
    // A fully transparent result keeps the old bytes and avoids dividing by zero.
    if (outAlpha <= 0.0f) return;
    const auto channel = [&](std::uint8_t source, std::uint8_t destination) {
        return toByte((source * sourceAlpha + destination * destinationAlpha * (1.0f - sourceAlpha)) / outAlpha);
    };
    p[0] = channel(colour.r, p[0]);
    p[1] = channel(colour.g, p[1]);
    p[2] = channel(colour.b, p[2]);
    p[3] = toByte(outAlpha * 255.0f);
}

// Overwrites, without blending, each pixel of the clipped half-open rectangle with paintAt's
// colour at its centre.
void Canvas::paint(int x0, int y0, int x1, int y1, const std::function<Rgba(float, float)>& paintAt) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba c = paintAt(x + 0.5f, y + 0.5f);
            std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
    paint(0, 0, width_, height_, [&](float, float y) { return mix(top, bottom, y / static_cast<float>(height_)); });
}

void Canvas::fillShape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& distance,
                       Rgba colour) {
    fillShape(x0, y0, x1, y1, distance, [colour](float, float) { return colour; });
}

// The bounding box is widened by one pixel so the antialiased fringe just outside the shape is
// reached; paintAt runs only where coverage is positive. Anything the shape covers outside this
// box is never drawn.
void Canvas::fillShape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& distance,
                       const std::function<Rgba(float, float)>& paintAt) {
    const int left = std::max(static_cast<int>(std::floor(x0)) - 1, 0);
    const int top = std::max(static_cast<int>(std::floor(y0)) - 1, 0);
    const int right = std::min(static_cast<int>(std::ceil(x1)) + 1, width_);
    const int bottom = std::min(static_cast<int>(std::ceil(y1)) + 1, height_);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const float coverage = coverageOf(distance(x + 0.5f, y + 0.5f));
            if (coverage > 0) blend(x, y, paintAt(x + 0.5f, y + 0.5f), coverage);
        }
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Rgba colour) {
    fillRoundedRect(x0, y0, x1, y1, 0.0f, colour);
}

void Canvas::fillRoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba colour) {
    fillShape(x0, y0, x1, y1, [=](float x, float y) { return roundedBoxDistance(x, y, x0, y0, x1, y1, radius); }, colour);
}

// The absolute distance to the outline less half the thickness turns the edge into a band of that
// width centred on it; the box grows by half to hold its outer part.
void Canvas::strokeRoundedRect(float x0, float y0, float x1, float y1, float radius, float thickness, Rgba colour) {
    const float half = thickness / 2;
    fillShape(x0 - half, y0 - half, x1 + half, y1 + half,
              [=](float x, float y) { return std::abs(roundedBoxDistance(x, y, x0, y0, x1, y1, radius)) - half; },
              colour);
}

void Canvas::fillCircle(Point c, float radius, Rgba colour) {
    fillShape(c.x - radius, c.y - radius, c.x + radius, c.y + radius,
              [=](float x, float y) { return std::hypot(x - c.x, y - c.y) - radius; }, colour);
}

void Canvas::strokeCircle(Point c, float radius, float thickness, Rgba colour) {
    const float outer = radius + thickness / 2;
    fillShape(c.x - outer, c.y - outer, c.x + outer, c.y + outer,
              [=](float x, float y) { return std::abs(std::hypot(x - c.x, y - c.y) - radius) - thickness / 2; },
              colour);
}

// The closure owns a copy of the corners; its magnitude is the distance to the nearest edge and
// its sign comes from the even-odd crossing test, so regions wound over twice count as outside.
std::function<float(float, float)> Canvas::polygonDistance(std::span<const Point> corners) {
    return [points = std::vector<Point>(corners.begin(), corners.end())](float x, float y) {
        float nearest = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            nearest = std::min(nearest, segmentDistance({x, y}, a, b));
            // Toggles for each edge crossing a ray from the point toward +x; the half-open test on
            // y keeps a shared vertex from being counted twice.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

void Canvas::fillPolygon(std::span<const Point> corners, Rgba colour) {
    fillPolygon(corners, [colour](float, float) { return colour; });
}

void Canvas::fillPolygon(std::span<const Point> corners, const std::function<Rgba(float, float)>& paintAt) {
    // Fewer than three corners enclose nothing; otherwise the corners' bounding box limits the
    // sampling.
    if (corners.size() < 3) return;
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Point& p : corners) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    fillShape(x0, y0, x1, y1, polygonDistance(corners), paintAt);
}

void Canvas::strokePolygon(std::span<const Point> corners, float thickness, Rgba colour) {
    // The last corner joins back to the first; each line's rounded ends fill the joins.
    for (std::size_t i = 0; i < corners.size(); ++i) line(corners[i], corners[(i + 1) % corners.size()], thickness, colour);
}

void Canvas::line(Point from, Point to, float thickness, Rgba colour) {
    const float half = thickness / 2;
    fillShape(std::min(from.x, to.x) - half, std::min(from.y, to.y) - half, std::max(from.x, to.x) + half,
              std::max(from.y, to.y) + half, [=](float x, float y) { return segmentDistance({x, y}, from, to) - half; },
              colour);
}

// Angles are radians as atan2 gives them in canvas coordinates, where y grows downward, and the
// arc covers angles increasing from startAngle to endAngle. Each point's angle relative to
// startAngle wraps into [0, 2π); inside the span the distance is to the circle, outside it to the
// nearer endpoint, giving round caps. For start 0 and end π/2, a point straight above the centre
// has angle -π/2, which wraps to 3π/2 and lies past the span.
void Canvas::arc(Point c, float radius, float startAngle, float endAngle, float thickness, Rgba colour) {
    const float half = thickness / 2;
    const float span = endAngle - startAngle;
    const Point startPoint{c.x + radius * std::cos(startAngle), c.y + radius * std::sin(startAngle)};
    const Point endPoint{c.x + radius * std::cos(endAngle), c.y + radius * std::sin(endAngle)};
    fillShape(c.x - radius - half, c.y - radius - half, c.x + radius + half, c.y + radius + half,
              [=](float x, float y) {
                  float angle = std::atan2(y - c.y, x - c.x) - startAngle;
                  angle -= std::floor(angle / (2 * pi)) * 2 * pi;
                  if (angle <= span) return std::abs(std::hypot(x - c.x, y - c.y) - radius) - half;
                  return std::min(std::hypot(x - startPoint.x, y - startPoint.y),
                                  std::hypot(x - endPoint.x, y - endPoint.y)) - half;
              },
              colour);
}

// Centres on the measured advance width and on the cap height of 'H', so the baseline sits half a
// cap height below centreY and descenders hang below the centre.
void Canvas::text(const Font& font, std::string_view utf8, float centreX, float centreY, float pixelHeight,
                  Rgba colour) {
    const float originX = centreX - font.measure(utf8, pixelHeight) / 2;
    const float baseline = centreY + font.capHeight(pixelHeight) / 2;
    font.rasterise(utf8, originX, baseline, pixelHeight,
                   [&](int x, int y, float coverage) { blend(x, y, colour, coverage); });
}

void Canvas::outlinedText(const Font& font, std::string_view utf8, float centreX, float centreY, float pixelHeight,
                          Rgba fill, Rgba outline, float outlineThickness) {
    const float originX = centreX - font.measure(utf8, pixelHeight) / 2;
    const float baseline = centreY + font.capHeight(pixelHeight) / 2;
    const auto stamp = [&](float dx, float dy, Rgba colour) {
        font.rasterise(utf8, originX + dx, baseline + dy, pixelHeight,
                       [&](int x, int y, float coverage) { blend(x, y, colour, coverage); });
    };
    // Shadow, outline and fill blend in that order, each over the last; the shadow offset is
    // pixelHeight / 20 but at least 2, so 60-pixel text gets 3.
    const float shadow = std::max(2.0f, pixelHeight / 20);
    stamp(shadow, shadow, Rgba{0, 0, 0, 90});
    // The outline is the text stamped around two circles, which fills the ring between them.
    for (const float radius : {outlineThickness, outlineThickness / 2})
        for (int k = 0; k < 16; ++k) {
            const float angle = 2 * pi * static_cast<float>(k) / 16;
            stamp(radius * std::cos(angle), radius * std::sin(angle), outline);
        }
    stamp(0, 0, fill);
}

// stbi_write_png returns 0 on failure, turned here into an exception; rows are packed, so the
// stride is width * 4.
void Canvas::savePng(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    if (stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) == 0)
        throw std::runtime_error{"cannot write " + path.string()};
}

// ---- Font ----

struct Font::Face {
    stbtt_fontinfo info;
};

Font::Font(const std::filesystem::path& file) : face_{std::make_unique<Face>()} {
    std::ifstream in{file, std::ios::binary};
    if (!in) throw std::runtime_error{"cannot read the lettering font " + file.string()};
    // g++ 12 -O2 false positive: an open ifstream's buffer is never null
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
    bytes_.assign(std::istreambuf_iterator<char>{in}, {});
#pragma GCC diagnostic pop
    // Reads the first font in the file; stbtt_InitFont keeps pointers into bytes_, so that buffer
    // must stay alive and unchanged while face_ is used.
    if (stbtt_InitFont(&face_->info, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0)) == 0)
        throw std::runtime_error{"not a TrueType font: " + file.string()};
}

Font::~Font() = default;

// Adds each code point's advance plus its kerning with the next, scaled from font units to
// pixelHeight; rasterise moves its pen by the same amounts, so text's centring matches what is
// drawn.
float Font::measure(std::string_view utf8, float pixelHeight) const {
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
    const std::vector<char32_t> codes = decodeUtf8(utf8);
    float width = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(codes[i]), &advance, &bearing);
        width += advance * scale;
        if (i + 1 < codes.size())
            width += stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(codes[i]), static_cast<int>(codes[i + 1])) * scale;
    }
    return width;
}

float Font::capHeight(float pixelHeight) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The top of the 'H' outline in font units, where y grows upward, scaled to pixels.
    stbtt_GetCodepointBox(&face_->info, 'H', &x0, &y0, &x1, &y1);
    return static_cast<float>(y1) * stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
}

void Font::rasterise(std::string_view utf8, float originX, float baselineY, float pixelHeight,
                     const std::function<void(int, int, float)>& plot) const {
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
    const std::vector<char32_t> codes = decodeUtf8(utf8);
    float penX = originX;
    const int baseline = static_cast<int>(std::lround(baselineY));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = static_cast<int>(codes[i]);
        // The pen's fraction becomes a subpixel shift so spacing stays exact while bitmaps land on
        // whole pixels; vertically each glyph snaps to the rounded baseline, with offsetY negative
        // above it.
        const float shiftX = penX - std::floor(penX);
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&face_->info, scale, scale, shiftX, 0.0f, code, &width,
                                                                 &height, &offsetX, &offsetY);
        const int left = static_cast<int>(std::floor(penX)) + offsetX;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char c = bitmap[y * width + x];
                if (c != 0) plot(left + x, baseline + offsetY + y, c / 255.0f);
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, code, &advance, &bearing);
        penX += advance * scale;
        if (i + 1 < codes.size())
            penX += stbtt_GetCodepointKernAdvance(&face_->info, code, static_cast<int>(codes[i + 1])) * scale;
    }
}

// No validation: the lead byte alone sets the length and the mask keeps its payload bits, so 0xC3
// 0xA9 gives (0x03 << 6) | 0x29 = 0xE9. A sequence cut off by the end of the text keeps the bits
// read so far.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        codes.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return codes;
}

} // namespace content
