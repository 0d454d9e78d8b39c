/*
 * Draws the heraldic pieces onto a Canvas by building outlines as point lists and layering fills,
 * so each later shape covers the earlier ones and the order of calls decides what shows.
 * shieldOutline and starOutline only compute polygons, while the draw functions stack shadow,
 * body, highlight and detail in a fixed order. The portrait functions use fixed pixel positions
 * meant for a 240 × 240 canvas. The knight's crest decides which extra shapes are drawn and
 * whether they go under or over the helm.
 */
#include "Emblems.hpp"

#include <cmath>

namespace content {

// The outline has a straight top, straight sides down to the shoulder (5% of the height above the
// centre) and then two curves to the bottom point, 35 points in all. On the right curve x moves in
// by width/2·t² while y follows sin(t·π/2), so at t = 1 the point is the bottom tip (c.x, c.y +
// height/2). The left curve runs t from 15/16 down to 1/16, so the tip appears once. Example:
// width 100 at t = 0.5 gives x = right − 12.5.
std::vector<Point> shieldOutline(Point c, float width, float height) {
    const float left = c.x - width / 2, right = c.x + width / 2, top = c.y - height / 2;
    const float shoulder = c.y - height * 0.05f;
    std::vector<Point> outline{{left, top}, {right, top}, {right, shoulder}};
    // Each side curves in to the point at the bottom.
    constexpr int steps = 16;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        outline.push_back({right - width / 2 * t * t, shoulder + (c.y + height / 2 - shoulder) * std::sin(t * pi / 2)});
    }
    for (int i = steps - 1; i >= 1; --i) {
        const float t = static_cast<float>(i) / steps;
        outline.push_back({left + width / 2 * t * t, shoulder + (c.y + height / 2 - shoulder) * std::sin(t * pi / 2)});
    }
    outline.push_back({left, shoulder});
    return outline;
}

void drawShield(Canvas& canvas, Point c, float width, float height, Rgba field, Rgba border, Rgba cross) {
    const float rim = width * 0.07f;
    canvas.fillPolygon(shieldOutline({c.x + rim * 0.4f, c.y + rim * 0.6f}, width, height), Rgba{0, 0, 0, 80});
    canvas.fillPolygon(shieldOutline(c, width, height), border);
    canvas.fillPolygon(shieldOutline({c.x, c.y + rim * 0.1f}, width - 2 * rim, height - 2.2f * rim), field);
    const float bar = width * 0.14f;
    // The vertical bar runs from one rim below the top to 2.2 rims above the tip. The horizontal
    // bar is centred 18% of the height above the centre and spans between the side rims. Both are
    // plain rectangles, not clipped to the shield outline.
    canvas.fillRect(c.x - bar / 2, c.y - height / 2 + rim, c.x + bar / 2, c.y + height / 2 - 2.2f * rim, cross);
    canvas.fillRect(c.x - width / 2 + rim, c.y - height * 0.18f - bar / 2, c.x + width / 2 - rim,
                    c.y - height * 0.18f + bar / 2, cross);
    // A soft sheen on the upper left quarter.
    canvas.fillPolygon(std::vector<Point>{{c.x - width / 2 + rim, c.y - height / 2 + rim},
                                          {c.x - bar / 2, c.y - height / 2 + rim},
                                          {c.x - width / 2 + rim, c.y}},
                       Rgba{255, 255, 255, 40});
}

// The butt and tip set a local frame: (ux, uy) is the unit vector along the lance and (nx, ny) is
// perpendicular to it. at(along, across) maps lance coordinates to canvas points, so every part
// below is placed as a fraction of the length and a multiple of the thickness.
void drawLance(Canvas& canvas, Point butt, Point tip, float thickness, Rgba shaft, Rgba guard) {
    const float dx = tip.x - butt.x, dy = tip.y - butt.y;
    const float length = std::hypot(dx, dy);
    const float ux = dx / length, uy = dy / length; // along the lance
    const float nx = -uy, ny = ux;                  // across it
    const auto at = [&](float along, float across) {
        return Point{butt.x + ux * along + nx * across, butt.y + uy * along + ny * across};
    };
    // A darker, slightly wider line is drawn first, so its edges show around the tapering shaft
    // polygon painted over it.
    canvas.line(at(0, 0), at(length * 0.92f, 0), thickness * 1.15f, shade(shaft, 0.45f));
    // The shaft tapers from the guard to the point.
    canvas.fillPolygon(std::vector<Point>{at(length * 0.22f, -thickness * 0.75f), at(length * 0.97f, -thickness * 0.2f),
                                          at(length, 0), at(length * 0.97f, thickness * 0.2f),
                                          at(length * 0.22f, thickness * 0.75f)},
                       shaft);
    // The grip from the butt to 22% of the length, a part that the tapered polygon does not cover.
    canvas.line(at(0, 0), at(length * 0.22f, 0), thickness, shade(shaft, 0.8f));
    // Spiral stripes, as painted tilting lances have.
    for (float s = 0.3f; s < 0.9f; s += 0.12f)
        canvas.line(at(length * s, -thickness * 0.55f), at(length * (s + 0.04f), thickness * 0.55f), thickness * 0.22f,
                    shade(shaft, 0.6f));
    // The hand guard, a cone opening toward the point.
    canvas.fillPolygon(std::vector<Point>{at(length * 0.16f, -thickness * 0.6f), at(length * 0.26f, -thickness * 2.1f),
                                          at(length * 0.28f, thickness * 2.1f), at(length * 0.16f, thickness * 0.6f)},
                       guard);
    // A darker line across the guard's wide mouth, from one far corner of the cone to the other.
    canvas.line(at(length * 0.26f, -thickness * 2.1f), at(length * 0.28f, thickness * 2.1f), thickness * 0.35f,
                shade(guard, 0.6f));
}

// Makes 2·points vertices that alternate between the outer and inner radius, π/points apart.
// Screen y grows downward, so the default rotation of −π/2 puts the first tip straight up.
// Example: with 5 points, vertices are 36° apart and the tips sit at −90°, −18°, 54° and so on.
std::vector<Point> starOutline(Point c, float outerRadius, float innerRadius, int points, float rotation) {
    std::vector<Point> outline;
    for (int i = 0; i < points * 2; ++i) {
        const float radius = i % 2 == 0 ? outerRadius : innerRadius;
        const float angle = rotation + pi * static_cast<float>(i) / static_cast<float>(points);
        outline.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
    }
    return outline;
}

// The lighter disc is 8 px smaller and raised 4 px, so the dark ring under it looks thicker at the
// bottom; the gold ring sits between the two radii. The shoulders' box reaches y = 260, past the
// canvas's bottom edge, and pixels outside the canvas are ignored.
void drawPortraitBadge(Canvas& canvas, Rgba badge, Rgba shoulders) {
    canvas.fillCircle({120, 120}, 116, shade(badge, 0.55f));
    canvas.fillCircle({120, 116}, 108, badge);
    canvas.strokeCircle({120, 120}, 112, 6, palette::gold);
    canvas.fillRoundedRect(48, 176, 192, 260, 40, shoulders);
}

// Drawing order matters: plume and horns come before the helm so it covers their bases, and the
// crown comes after so it sits on top. The shoulders take the helmet colour darkened to 0.75.
void drawKnightFace(Canvas& canvas, const KnightLook& look) {
    const auto p = [](float x, float y) { return Point{x, y}; };
    drawPortraitBadge(canvas, look.badge, shade(look.helmet, 0.75f));

    using Crest = KnightLook::Crest;
    // Five circles step 14 px right, with y = 46 − 6i + i²: i = 0..4 gives 46, 41, 38, 37, 38, an
    // arc that rises and falls back. The radii shrink from 24 to 16 and the colours alternate.
    if (look.crest == Crest::Plume) {
        for (int i = 0; i < 5; ++i)
            canvas.fillCircle(p(120 + 14 * static_cast<float>(i), 46 - 6 * static_cast<float>(i) + static_cast<float>(i * i)),
                              (24 - 2 * static_cast<float>(i)), i % 2 == 0 ? look.plume : shade(look.plume, 0.85f));
    }
    // side = −1 and +1 mirror the same quadrilateral to the left and right of x = 120.
    if (look.crest == Crest::Horns) {
        for (const float side : {-1.0f, 1.0f})
            canvas.fillPolygon(std::vector<Point>{p(120 + side * 36, 78), p(120 + side * 62, 26), p(120 + side * 58, 64),
                                                  p(120 + side * 50, 86)},
                               look.plume);
    }
    // The great helm.
    canvas.fillRoundedRect(70, 58, 170, 196, 42, shade(look.helmet, 0.7f));
    // The darker box drawn just before is 4 px wider on each side and reaches 6 px lower, so it
    // shows as a dark rim around this face.
    canvas.fillRoundedRect(74, 60, 166, 190, 38, look.helmet);
    // A factor above 1 lightens toward white, giving a highlight on the upper left of the helm.
    canvas.fillRoundedRect(82, 68, 112, 150, 14, shade(look.helmet, 1.35f)); // sheen
    // Drawn after the helm, so the crown's points rise above its top edge.
    if (look.crest == Crest::Crown) {
        canvas.fillPolygon(std::vector<Point>{p(80, 70), p(84, 34), p(100, 56), p(120, 26), p(140, 56), p(156, 34),
                                              p(160, 70)},
                           palette::gold);
        canvas.fillCircle(p(120, 50), 6, palette::crimson);
    }
    // Goggles replace the eye slit: an ink strap, then two lenses at x 98 and 142, each an ink
    // ring of radius 19 around a visor disc of radius 13 with a small white glint, and a dark
    // mouth bar below.
    if (look.crest == Crest::Goggles) {
        canvas.fillRoundedRect(72, 96, 168, 112, 6, palette::ink);
        for (const float x : {98.0f, 142.0f}) {
            canvas.fillCircle(p(x, 104), 19, palette::ink);
            canvas.fillCircle(p(x, 104), 13, look.visor);
            canvas.fillCircle(p(x - 4, 99), 4, Rgba{255, 255, 255, 200});
        }
        canvas.fillRoundedRect(96, 140, 144, 152, 6, shade(look.helmet, 0.5f));
    } else {
        // Eye slit and breathing holes.
        canvas.fillRoundedRect(84, 104, 156, 120, 7, look.visor);
        // A ridge runs down from the slit to y 178, flanked by three rows of holes at y 138, 152
        // and 166, 20 px to each side.
        canvas.fillRect(116, 120, 124, 178, shade(look.helmet, 0.6f));
        for (int i = 0; i < 3; ++i)
            for (const float side : {-1.0f, 1.0f})
                canvas.fillCircle(p(120 + side * 20, 138 + 14 * static_cast<float>(i)), 3.5f, shade(look.helmet, 0.45f));
    }
}

} // namespace content
