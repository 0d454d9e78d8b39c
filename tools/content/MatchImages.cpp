/*
 * Paints the match pictures and queues one job for each of them: the item icons, the frame behind
 * the health bar, the portraits and the top views of the level select's arenas. Each picture is
 * built by its own function on a fresh Canvas, layered back to front. Shadows come first, then
 * rims, fills and details. Paths and scatter seeds are fixed, so a picture depends only on its
 * job. addMatchImages is the only entry point: it pairs every output path with a lambda that
 * builds the picture when writeImages runs it.
 */
#include <cmath>
#include <string>

#include "Emblems.hpp"
#include "Images.hpp"

namespace content {

namespace {

using namespace palette;

// ---- Item icons: 420 × 400 with the art on a badge in the central 240 × 240 ----

constexpr Point iconCentre{210, 200};

// Draws the badge in layers. A dark disc offset by (5, 7) makes the shadow, a disc at half
// brightness makes the rim, and a gradient disc of radius 110 goes inside the rim. A gold ring at
// radius 112 goes on top.
void drawBadge(Canvas& canvas, Rgba colour) {
    canvas.fillCircle({iconCentre.x + 5, iconCentre.y + 7}, 118, Rgba{0, 0, 0, 90});
    canvas.fillCircle(iconCentre, 118, shade(colour, 0.5f));
    // The box 92–328 × 82–318 is the badge's centre ±118. The distance is negative inside radius
    // 110. The colour goes from 1.3× the colour at y = 90 to 0.8× at y = 310, so (y − 90) / 220
    // runs from 0 to 1 over the disc.
    canvas.fillShape(92, 82, 328, 318, [](float x, float y) { return std::hypot(x - iconCentre.x, y - iconCentre.y) - 110; },
                     [colour](float, float y) { return mix(shade(colour, 1.3f), shade(colour, 0.8f), (y - 90) / 220); });
    canvas.strokeCircle(iconCentre, 112, 6, gold);
}

// A white glyph with a dark edge, so it reads on any badge.
void glyph(Canvas& canvas, const std::vector<Point>& outline, Rgba edge) {
    // The stroke goes down before the fill, so the cream fill covers the inner half of the
    // 10-pixel edge and only a dark rim shows outside the outline.
    canvas.strokePolygon(outline, 10, edge);
    canvas.fillPolygon(outline, cream);
}

// Shifts each point by iconCentre. For example, {20, −86} becomes {230, 114}.
std::vector<Point> around(const std::vector<Point>& shape) { // shape given around (0, 0)
    std::vector<Point> placed;
    for (const Point& p : shape) placed.push_back({iconCentre.x + p.x, iconCentre.y + p.y});
    return placed;
}

enum class Item { None, Speed, Healing, Lance, Shield, Spring, Scarecrow, Knockback, Dash, ControlLoss, Push, Swap };

// Builds one 420 × 400 icon. Every case except None starts with drawBadge, so the glyph sits
// inside the 240 × 240 centre.
Canvas itemIcon(Item item) {
    Canvas canvas{420, 400};
    const Point c = iconCentre;
    const Rgba edge{30, 24, 36, 230};
    switch (item) {
    case Item::None: // an empty slot: a dashed ring
        // Draws twelve arcs, 2π/12 ≈ 0.52 rad apart, each 0.3 rad long, which leaves gaps of about
        // 0.22 rad between dashes.
        for (int i = 0; i < 12; ++i) {
            const float start = 2 * pi * static_cast<float>(i) / 12;
            canvas.arc(c, 96, start, start + 0.3f, 12, Rgba{220, 220, 230, 150});
        }
        // A faint dark disc inside the dashed ring marks the empty slot.
        canvas.fillCircle(c, 84, Rgba{20, 20, 30, 70});
        break;
    case Item::Speed:
        drawBadge(canvas, {236, 140, 30});
        glyph(canvas, around({{20, -86}, {-52, 12}, {-6, 12}, {-24, 88}, {54, -16}, {8, -16}, {30, -86}}), edge);
        break;
    case Item::Healing:
        drawBadge(canvas, {56, 168, 80});
        // The two dark bars are 5 pixels larger on each side than the cream bars drawn over them,
        // so the cross gets a dark border of that width.
        canvas.fillRoundedRect(c.x - 29, c.y - 79, c.x + 29, c.y + 79, 14, edge);
        canvas.fillRoundedRect(c.x - 79, c.y - 29, c.x + 79, c.y + 29, 14, edge);
        canvas.fillRoundedRect(c.x - 24, c.y - 74, c.x + 24, c.y + 74, 10, cream);
        canvas.fillRoundedRect(c.x - 74, c.y - 24, c.x + 74, c.y + 24, 10, cream);
        break;
    case Item::Lance:
        drawBadge(canvas, {196, 52, 52});
        drawLance(canvas, {c.x - 78, c.y + 78}, {c.x + 86, c.y - 86}, 16, cream, gold);
        // Three translucent strokes, each shifted 14 right and 22 down, trail behind the lance's
        // lower end.
        for (int i = 0; i < 3; ++i) // it flies
            canvas.line({c.x - 88 + 14 * static_cast<float>(i), c.y + 30 + 22 * static_cast<float>(i)},
                        {c.x - 48 + 14 * static_cast<float>(i), c.y - 10 + 22 * static_cast<float>(i)}, 7, Rgba{255, 255, 255, 140});
        break;
    case Item::Shield:
        drawBadge(canvas, {48, 100, 200});
        drawShield(canvas, c, 140, 170, cream, edge, Rgba{48, 100, 200});
        break;
    case Item::Spring: {
        drawBadge(canvas, {140, 80, 200});
        std::vector<Point> coil;
        for (int i = 0; i <= 8; ++i)
            coil.push_back({c.x + (i % 2 == 0 ? -46.0f : 46.0f), c.y + 56 - 14 * static_cast<float>(i)});
        // The whole dark pass runs before the cream pass, so no dark stroke crosses a cream one
        // where the segments meet.
        for (std::size_t i = 0; i + 1 < coil.size(); ++i) canvas.line(coil[i], coil[i + 1], 18, edge);
        for (std::size_t i = 0; i + 1 < coil.size(); ++i) canvas.line(coil[i], coil[i + 1], 11, cream);
        canvas.fillRoundedRect(c.x - 66, c.y + 58, c.x + 66, c.y + 80, 8, cream);
        canvas.fillRoundedRect(c.x - 66, c.y - 80, c.x + 66, c.y - 58, 8, cream);
        // A triangle with its tip 112 above the centre points the spring upward.
        canvas.fillPolygon(around({{0, -112}, {-30, -88}, {30, -88}}), cream);
        break;
    }
    case Item::Scarecrow: {
        drawBadge(canvas, {196, 166, 64});
        const Rgba stick{110, 70, 36};
        // Draws the post and the crossbar first, so the coat and the head cover the middle of
        // each.
        canvas.line({c.x, c.y - 40}, {c.x, c.y + 92}, 14, stick);
        canvas.line({c.x - 80, c.y + 4}, {c.x + 80, c.y + 4}, 12, stick);
        canvas.fillPolygon(around({{-40, -6}, {40, -6}, {48, 62}, {-48, 62}}), Rgba{70, 120, 170}); // coat
        canvas.fillCircle({c.x, c.y - 40}, 32, Rgba{236, 210, 150});                                   // sack head
        canvas.fillCircle({c.x - 11, c.y - 44}, 5, edge);
        canvas.fillCircle({c.x + 11, c.y - 44}, 5, edge);
        canvas.line({c.x - 12, c.y - 26}, {c.x + 12, c.y - 26}, 4, edge);
        canvas.fillPolygon(around({{-50, -62}, {50, -62}, {0, -118}}), Rgba{80, 56, 40}); // hat
        canvas.line({c.x - 60, c.y - 62}, {c.x + 60, c.y - 62}, 10, Rgba{80, 56, 40});
        break;
    }
    case Item::Knockback:
        drawBadge(canvas, {180, 30, 70});
        glyph(canvas, starOutline(c, 92, 46, 10), edge);
        // Draws an exclamation mark, a bar and a dot, in the badge colour over the star, so it
        // reads as holes cut through the glyph.
        canvas.fillRoundedRect(c.x - 10, c.y - 48, c.x + 10, c.y + 14, 8, Rgba{180, 30, 70});
        canvas.fillCircle({c.x, c.y + 36}, 11, Rgba{180, 30, 70});
        break;
    case Item::Dash:
        drawBadge(canvas, {30, 168, 200});
        glyph(canvas, around({{-30, -30}, {14, -30}, {14, -64}, {84, 0}, {14, 64}, {14, 30}, {-30, 30}}), edge);
        for (int i = 0; i < 3; ++i) {
            // Three speed lines at 40-pixel spacing (c.y − 40, c.y and c.y + 40) trail to the left
            // of the arrow.
            const float y = c.y - 40 + 40 * static_cast<float>(i);
            canvas.line({c.x - 92, y}, {c.x - 48, y}, 12, cream);
        }
        break;
    case Item::ControlLoss: { // a dizzy spiral
        drawBadge(canvas, {206, 60, 170});
        Point previous = c;
        // The spiral's radius is 4.4 × angle. With 120 steps of 0.16 rad, the last angle is 19.2
        // rad, just over three turns, and the radius ends at about 84, inside the badge's 110.
        for (int i = 1; i <= 120; ++i) {
            const float angle = static_cast<float>(i) * 0.16f;
            const Point next{c.x + 4.4f * angle * std::cos(angle), c.y + 4.4f * angle * std::sin(angle)};
            canvas.line(previous, next, 13, cream);
            previous = next;
        }
        break;
    }
    case Item::Push: // a kicking boot
        drawBadge(canvas, {150, 92, 44});
        glyph(canvas, around({{-48, -78}, {4, -78}, {4, 6}, {70, 22}, {80, 44}, {74, 66}, {-54, 66}, {-54, 30}}), edge);
        // Draws a dark sole strip along the bottom of the boot, and a line across the top in the
        // badge colour for the cuff.
        canvas.fillRect(c.x - 54, c.y + 50, c.x + 76, c.y + 64, Rgba{90, 56, 30});
        canvas.line({c.x - 48, c.y - 50}, {c.x + 4, c.y - 50}, 8, Rgba{150, 92, 44});
        break;
    case Item::Swap: // two arrows trading places
        drawBadge(canvas, {30, 150, 140});
        // The second arrow is the first with both coordinates negated, so it points the other way
        // on the lower half.
        glyph(canvas, around({{-74, -44}, {34, -44}, {34, -74}, {84, -30}, {34, 14}, {34, -16}, {-74, -16}}), edge);
        glyph(canvas, around({{74, 44}, {-34, 44}, {-34, 74}, {-84, 30}, {-34, -14}, {-34, 16}, {74, 16}}), edge);
        break;
    }
    return canvas;
}

// ---- The frame behind the player's health bar, 850 × 380 ----

Canvas healthBarFrame() {
    // Draws the frame in layers: shadow, dark gold, gold, then the dark gradient plate. The plate
    // runs from y 134 to 232, so (y − 134) / 98 goes from 0 to 1 over its height.
    Canvas canvas{850, 380};
    // The plate behind the bar (bar itself: x 150–788, y 148–235).
    canvas.fillRoundedRect(112, 124, 830, 262, 40, Rgba{0, 0, 0, 90});
    // The plate's layers are inset 8 pixels at a time, with radii shrinking from 40 to 28, so each
    // ring shows as an even band.
    canvas.fillRoundedRect(104, 112, 820, 254, 40, goldDark);
    canvas.fillRoundedRect(112, 120, 812, 246, 34, gold);
    canvas.fillShape(120, 128, 804, 238, [](float x, float y) { return Canvas::roundedBoxDistance(x, y, 126, 134, 798, 232, 28); },
                     [](float, float y) { return mix(Rgba{46, 40, 64}, Rgba{20, 16, 30}, (y - 134) / 98); });
    for (const float x : {130.0f, 794.0f}) canvas.fillCircle({x, 183}, 7, goldDark); // rivets
    // The portrait's ring (portrait: x 362–482, y 250–370).
    canvas.fillCircle({428, 316}, 76, Rgba{0, 0, 0, 90});
    // The navy disc of radius 62 is a little larger than the portrait's half-width of 60 (362–482
    // centred at 422), so a navy edge shows around it.
    canvas.fillCircle({422, 310}, 74, goldDark);
    canvas.fillCircle({422, 310}, 68, gold);
    canvas.fillCircle({422, 310}, 62, navy);
    // A shield on the left end and lances behind the plate's top.
    drawLance(canvas, {150, 112}, {520, 40}, 12, cream, crimson);
    drawLance(canvas, {700, 112}, {330, 40}, 12, cream, royal);
    drawShield(canvas, {82, 186}, 120, 150, royal, gold, cream);
    return canvas;
}

// ---- Arena pictures for the level select, 800 × 450 top views ----

constexpr Point arenaCentre{400, 225};
// At 3.2 pixels per unit, an arena of radius 58 is 185.6 pixels across its radius, which fits the
// 225-pixel half-height with room for a rim.
constexpr float unit = 3.2f; // picture pixels per world unit

// Picture y grows downward, so world y is negated. For example, world(−40, 0) is (272, 225) and
// world(0, 10) is (400, 193).
Point world(float x, float y) { return {arenaCentre.x + x * unit, arenaCentre.y - y * unit}; }

// Places eight rings, 45° apart, on a circle of about 50 units, with a small star at the centre.
// The radius alternates between 50 and 49.5.
void spawnMarks(Canvas& canvas, Rgba colour) {
    for (int i = 0; i < 8; ++i) {
        const float angle = 2 * pi * static_cast<float>(i) / 8;
        const float radius = i % 2 == 0 ? 50.0f : 49.5f;
        canvas.strokeCircle(world(radius * std::cos(angle), radius * std::sin(angle)), 7, 3, colour);
    }
    canvas.fillPolygon(starOutline(arenaCentre, 14, 6, 4), colour);
}

Canvas spaceArena() {
    Canvas canvas{800, 450};
    // The glow falls off with the square of the distance from (620, 120) and reaches zero 420
    // pixels away, so the purple haze sits in the upper right.
    canvas.paint(0, 0, 800, 450, [](float x, float y) {
        const float glow = std::max(0.0f, 1 - std::hypot(x - 620, y - 120) / 420);
        return mix(Rgba{6, 6, 20}, Rgba{70, 30, 100}, glow * glow);
    });
    // Each arena seeds its own Scatter, so its stars, crowd, flowers or trees do not depend on any
    // other job.
    Scatter scatter{101};
    for (int i = 0; i < 160; ++i)
        canvas.fillCircle({scatter.between(0, 800), scatter.between(0, 450)}, scatter.between(0.6f, 1.8f),
                          Rgba{255, 255, 255, static_cast<std::uint8_t>(scatter.between(90, 255))});
    canvas.fillCircle({630, 90}, 38, Rgba{210, 120, 70});
    canvas.strokeCircle({630, 90}, 60, 6, Rgba{230, 190, 140, 160});
    // The shadow and the grey rim are 8 pixels wider than the floor's 58 units. The floor's
    // gradient darkens toward the edge, with t = distance / radius.
    canvas.fillCircle({arenaCentre.x + 8, arenaCentre.y + 12}, 58 * unit + 8, Rgba{0, 0, 0, 120});
    canvas.fillCircle(arenaCentre, 58 * unit + 8, Rgba{90, 96, 120});
    canvas.fillShape(0, 0, 800, 450, [](float x, float y) { return std::hypot(x - arenaCentre.x, y - arenaCentre.y) - 58 * unit; },
                     [](float x, float y) {
                         const float t = std::hypot(x - arenaCentre.x, y - arenaCentre.y) / (58 * unit);
                         return mix(Rgba{176, 184, 206}, Rgba{120, 128, 156}, t);
                     });
    // Draws rings at 15, 30 and 45 units. The loop stops before 58, so no ring lies on the edge.
    for (float r = 15; r < 58; r += 15) canvas.strokeCircle(arenaCentre, r * unit, 2, Rgba{80, 90, 120, 110});
    spawnMarks(canvas, Rgba{80, 200, 255});
    return canvas;
}

Canvas coliseumArena() {
    Canvas canvas{800, 450, Rgba{70, 58, 50}};
    Scatter scatter{202};
    // The crowd on the stands around the wall.
    for (int i = 0; i < 900; ++i) {
        // The crowd's 900 dots lie between 64 and 78 units, outside the 63-unit wall. Shirt
        // colours cycle through five by i % 5.
        const float angle = scatter.between(0, 2 * pi);
        const float radius = scatter.between(64, 78) * unit;
        const Rgba shirt = i % 5 == 0 ? crimson : i % 5 == 1 ? royal : i % 5 == 2 ? gold : i % 5 == 3 ? cream : Rgba{60, 140, 80};
        canvas.fillCircle({arenaCentre.x + radius * std::cos(angle), arenaCentre.y + radius * std::sin(angle)}, 3.2f, shirt);
    }
    canvas.fillCircle(arenaCentre, 63 * unit, Rgba{170, 150, 120});
    // Draws a wall band 3 units wide at 61.5 units, over the 63-unit disc. The sand then covers
    // everything inside 60 units, with t² darkening it mostly near the edge.
    canvas.strokeCircle(arenaCentre, 61.5f * unit, 3 * unit, Rgba{120, 104, 84});
    canvas.fillShape(0, 0, 800, 450, [](float x, float y) { return std::hypot(x - arenaCentre.x, y - arenaCentre.y) - 60 * unit; },
                     [](float x, float y) {
                         const float t = std::hypot(x - arenaCentre.x, y - arenaCentre.y) / (60 * unit);
                         return mix(Rgba{232, 206, 150}, Rgba{206, 174, 118}, t * t);
                     });
    // The barrier runs from world x −40 to 40 along y = 0, which is picture x 272 to 528 at y 225.
    canvas.line(world(-40, 0), world(40, 0), 6, Rgba{150, 100, 60}); // the tilt barrier
    spawnMarks(canvas, Rgba{150, 60, 40});
    return canvas;
}

Canvas gardenArena() {
    Canvas canvas{800, 450, Rgba{40, 70, 80}};
    canvas.fillShape(0, 0, 800, 450, [](float x, float y) { return std::hypot(x - arenaCentre.x, y - arenaCentre.y) - 58 * unit; },
                     [](float x, float y) {
                         const float t = std::hypot(x - arenaCentre.x, y - arenaCentre.y) / (58 * unit);
                         return mix(Rgba{110, 176, 90}, Rgba{76, 140, 66}, t);
                     });
    // Four hedges at radius 28 with gaps between them.
    for (int i = 0; i < 4; ++i) {
        // Each hedge starts 0.2 rad past a quarter turn and is 0.4 rad short of a quarter. That
        // leaves 0.4-rad gaps centred on the four axes. A wide dark arc goes under a narrower
        // light one.
        const float start = pi / 2 * static_cast<float>(i) + 0.2f;
        canvas.arc(arenaCentre, 28 * unit, start, start + pi / 2 - 0.4f, 4 * unit, Rgba{34, 96, 40});
        canvas.arc(arenaCentre, 28 * unit, start, start + pi / 2 - 0.4f, 2 * unit, Rgba{60, 130, 56});
    }
    Scatter scatter{303};
    for (int i = 0; i < 18; ++i) { // flower beds
        // The flower beds lie between 36 and 54 units, outside the hedges at 28. Pink and yellow
        // alternate.
        const float angle = scatter.between(0, 2 * pi), radius = scatter.between(36, 54) * unit;
        canvas.fillCircle({arenaCentre.x + radius * std::cos(angle), arenaCentre.y + radius * std::sin(angle)}, 4,
                          i % 2 == 0 ? Rgba{240, 120, 160} : Rgba{250, 220, 90});
    }
    spawnMarks(canvas, Rgba{240, 240, 250});
    // Rain goes on after the spawn marks, so it overlays the whole picture. Streaks start as far
    // as 40 left of and 20 above the picture and run 8 right and 26 down, so edges are covered
    // too.
    for (int i = 0; i < 170; ++i) { // rain
        const Point from{scatter.between(-40, 800), scatter.between(-20, 450)};
        canvas.line(from, {from.x + 8, from.y + 26}, 2, Rgba{200, 220, 255, 120});
    }
    return canvas;
}

Canvas parkArena() {
    Canvas canvas{800, 450, Rgba{58, 96, 58}};
    Scatter scatter{404};
    for (int i = 0; i < 40; ++i) { // trees outside the disc
        Point at{scatter.between(0, 800), scatter.between(0, 450)};
        // Rejects any tree whose disc (radius 16) would reach the 60-unit ring, so fewer than 40
        // trees are drawn.
        if (std::hypot(at.x - arenaCentre.x, at.y - arenaCentre.y) < 60 * unit + 16) continue;
        canvas.fillCircle({at.x + 3, at.y + 4}, 16, Rgba{0, 0, 0, 60});
        canvas.fillCircle(at, 16, Rgba{40, 110, 50});
        canvas.fillCircle({at.x - 4, at.y - 4}, 9, Rgba{70, 150, 70});
    }
    canvas.fillCircle(arenaCentre, 58 * unit, Rgba{130, 190, 100});
    canvas.strokeCircle(arenaCentre, 20 * unit, 5, Rgba{214, 196, 150}); // a path round the middle
    // The raised platform with its ramp, and a low step.
    const Point platform = world(25 * std::cos(pi / 8), 25 * std::sin(pi / 8));
    // The ramp is a trapezoid from the platform's lower edge (picture y + 6 units) to 12 units
    // down, narrowing from 12 units wide to 4.
    canvas.fillPolygon(std::vector<Point>{{platform.x - 6 * unit, platform.y + 6 * unit}, {platform.x - 2 * unit, platform.y + 12 * unit},
                                          {platform.x + 2 * unit, platform.y + 12 * unit}, {platform.x + 6 * unit, platform.y + 6 * unit}},
                       Rgba{176, 150, 110});
    // The shadow is the platform's square shifted by (4, 5), drawn before the square itself.
    canvas.fillRect(platform.x - 6 * unit + 4, platform.y - 6 * unit + 5, platform.x + 6 * unit + 4, platform.y + 6 * unit + 5, Rgba{0, 0, 0, 80});
    canvas.fillRect(platform.x - 6 * unit, platform.y - 6 * unit, platform.x + 6 * unit, platform.y + 6 * unit, Rgba{196, 170, 124});
    canvas.strokeRoundedRect(platform.x - 6 * unit, platform.y - 6 * unit, platform.x + 6 * unit, platform.y + 6 * unit, 2, 4, Rgba{120, 96, 64});
    const Point step = world(-28, -14);
    canvas.fillRect(step.x - 5 * unit, step.y - 3 * unit, step.x + 5 * unit, step.y + 3 * unit, Rgba{170, 160, 150});
    spawnMarks(canvas, Rgba{250, 250, 250});
    return canvas;
}

Canvas houseArena() {
    Canvas canvas{800, 450, Rgba{40, 34, 30}};
    // The floor spans world −60 to 60 on both axes, which is picture (208, 33) to (592, 417).
    const Point low = world(-60, 60), high = world(60, -60);
    canvas.paint(static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x), static_cast<int>(high.y),
                 [&](float x, float y) { // floorboards
                     // Planks are 14 pixels tall and alternate between two shades. A seam is the
                     // first 1.5 pixels of each plank. Butt joints come every 180 pixels and shift
                     // by 60 per plank, repeating every three planks, so joints in neighbouring
                     // rows never line up.
                     const int plank = static_cast<int>((y - low.y) / 14);
                     const bool seam = std::fmod(y - low.y, 14.0f) < 1.5f ||
                                       std::fmod(x - low.x + static_cast<float>(plank % 3) * 60, 180.0f) < 1.5f;
                     const Rgba wood = plank % 2 == 0 ? Rgba{178, 124, 74} : Rgba{166, 114, 68};
                     return seam ? shade(wood, 0.7f) : wood;
                 });
    canvas.strokeRoundedRect(low.x, low.y, high.x, high.y, 0, 3 * unit, Rgba{220, 210, 190});
    canvas.fillRect(world(-12, 8).x, world(-12, 8).y, world(12, -8).x, world(12, -8).y, Rgba{160, 50, 60, 200}); // a rug
    // half is 9.6 pixels, so each box is drawn 6 units wide.
    const float half = 3 * unit; // drawn a little larger than they are, so they read at card size
    // Each box gets a shadow offset by (5, 6), a fill, a border and two diagonals.
    for (const Point box : {world(22, 22), world(-22, -22)}) {
        canvas.fillRect(box.x - half + 5, box.y - half + 6, box.x + half + 5, box.y + half + 6, Rgba{0, 0, 0, 90});
        canvas.fillRect(box.x - half, box.y - half, box.x + half, box.y + half, Rgba{150, 100, 50});
        canvas.strokeRoundedRect(box.x - half, box.y - half, box.x + half, box.y + half, 1, 3, Rgba{96, 60, 30});
        canvas.line({box.x - half, box.y - half}, {box.x + half, box.y + half}, 3, Rgba{96, 60, 30});
        canvas.line({box.x + half, box.y - half}, {box.x - half, box.y + half}, 3, Rgba{96, 60, 30});
    }
    spawnMarks(canvas, Rgba{60, 40, 30});
    return canvas;
}

// ---- Portraits, 240 × 240 ----

Canvas face(const KnightLook& look) {
    // A face is a plain 240 × 240 canvas with drawKnightFace's portrait of the given look.
    Canvas canvas{240, 240};
    drawKnightFace(canvas, look);
    return canvas;
}

Canvas cardboardFace() {
    Canvas canvas{240, 240};
    // Draws the knight first and then covers it with the box, so only the plume and the badge show
    // around the box.
    drawKnightFace(canvas, {Rgba{120, 150, 110}, Rgba{196, 156, 104}, Rgba{196, 156, 104}, Rgba{80, 56, 30},
                            KnightLook::Crest::Plume});
    // A box over the helmet, with tape and a drawn-on face.
    canvas.fillRect(62, 52, 178, 192, Rgba{120, 84, 44});
    // The lighter box is inset 4 pixels from the dark one, leaving a dark border. The translucent
    // strip over its top 18 pixels is the tape.
    canvas.fillRect(66, 56, 174, 188, Rgba{200, 160, 106});
    canvas.fillRect(66, 56, 174, 74, Rgba{226, 200, 150, 220});
    canvas.line({90, 110}, {106, 110}, 6, Rgba{40, 30, 20});
    canvas.line({134, 110}, {150, 110}, 6, Rgba{40, 30, 20});
    // The arc spans 0.3 to π − 0.3 rad around (120, 138), for the drawn-on mouth.
    canvas.arc({120, 138}, 22, 0.3f, pi - 0.3f, 5, Rgba{40, 30, 20});
    return canvas;
}

Canvas duckFace() {
    Canvas canvas{240, 240};
    drawPortraitBadge(canvas, Rgba{110, 180, 230}, Rgba{236, 206, 60});
    canvas.fillCircle({120, 110}, 64, Rgba{250, 222, 70});
    canvas.fillCircle({100, 92}, 12, ink);
    canvas.fillCircle({144, 92}, 12, ink);
    // Small white discs, offset up and to the left in each eye, give the highlights.
    canvas.fillCircle({97, 88}, 4, white);
    canvas.fillCircle({141, 88}, 4, white);
    canvas.fillRoundedRect(90, 118, 154, 146, 14, Rgba{240, 130, 30});
    canvas.line({96, 132}, {148, 132}, 3, Rgba{180, 90, 20});
    // Draws the brim first, so the dome drawn after it overlaps the brim's middle.
    canvas.fillRoundedRect(84, 34, 156, 52, 8, Rgba{170, 176, 188}); // a tin helmet brim
    canvas.fillRoundedRect(96, 20, 144, 44, 16, Rgba{190, 196, 206});
    return canvas;
}

Canvas diceFace() {
    Canvas canvas{240, 240};
    drawPortraitBadge(canvas, Rgba{200, 50, 60}, Rgba{230, 230, 236});
    // The grey body is offset 2 right and 4 down from the white face, so it shows as the die's
    // side and shadow.
    canvas.fillRoundedRect(62, 44, 178, 188, 24, Rgba{150, 150, 160});
    canvas.fillRoundedRect(60, 40, 176, 182, 24, Rgba{250, 250, 252});
    // Places five pips: four corners and a centre.
    for (const Point pip : {Point{88, 70}, Point{148, 70}, Point{118, 111}, Point{88, 152}, Point{148, 152}})
        canvas.fillCircle(pip, 12, ink);
    return canvas;
}

Canvas goldCard() {
    Canvas canvas{240, 240};
    // This portrait uses the crown crest and gold colours, with three four-pointed sparkles around
    // it.
    drawKnightFace(canvas, {Rgba{120, 60, 150}, Rgba{232, 190, 70}, gold, ink, KnightLook::Crest::Crown});
    for (const Point sparkle : {Point{40, 50}, Point{202, 64}, Point{196, 176}})
        canvas.fillPolygon(starOutline(sparkle, 14, 4, 4), cream);
    return canvas;
}

} // namespace

// Each path is relative to the run directory and must match the name the game loads. Every lambda
// ignores the Font, because none of these pictures has lettering.
void addMatchImages(std::vector<ImageJob>& jobs) {
    static const std::pair<const char*, Item> icons[] = {
        {"object_none.png", Item::None},
        {"object_velocidad.png", Item::Speed},
        {"object_curacion.png", Item::Healing},
        {"object_lanza.png", Item::Lance},
        {"object_escudo.png", Item::Shield},
        {"object_muelle.png", Item::Spring},
        {"object_scarecrow.png", Item::Scarecrow},
        {"object_knockbach.png", Item::Knockback},
        {"object_dash.png", Item::Dash},
        {"object_control_loss.png", Item::ControlLoss},
        {"object_empuje.png", Item::Push},
        {"object_swap.png", Item::Swap},
    };
    // Structured bindings cannot be captured directly before C++20, so item is copied into the
    // lambda with an init-capture.
    for (const auto& [file, item] : icons)
        jobs.push_back({std::string{"assets/imgs/object/"} + file, [item = item](const Font&) { return itemIcon(item); }});
    jobs.push_back({"assets/imgs/object/barra_vida.png", [](const Font&) { return healthBarFrame(); }});

    using Crest = KnightLook::Crest;
    // The knight portraits differ only in the KnightLook passed to face: three colours, the eye or
    // visor colour, and the crest.
    jobs.push_back({"assets/imgs/faces/face_default_knight.png", [](const Font&) {
                        return face({royal, steel, Rgba{60, 120, 220}, ink, Crest::Plume});
                    }});
    jobs.push_back({"assets/imgs/faces/face_veruzoz.png", [](const Font&) {
                        return face({Rgba{110, 50, 140}, Rgba{184, 130, 80}, cream, ink, Crest::Horns});
                    }});
    jobs.push_back({"assets/imgs/faces/face_ballistic.png", [](const Font&) {
                        return face({Rgba{196, 110, 40}, Rgba{104, 120, 70}, Rgba{0, 0, 0}, Rgba{120, 220, 255}, Crest::Goggles});
                    }});
    jobs.push_back({"assets/imgs/faces/face_cardboard.png", [](const Font&) { return cardboardFace(); }});
    jobs.push_back({"assets/imgs/faces/face_cuack.png", [](const Font&) { return duckFace(); }});
    jobs.push_back({"assets/imgs/faces/face_zero.png", [](const Font&) {
                        return face({Rgba{30, 30, 36}, Rgba{236, 236, 240}, Rgba{230, 40, 50}, Rgba{230, 40, 50}, Crest::Plume});
                    }});
    jobs.push_back({"assets/imgs/faces/face_iso.png", [](const Font&) { return diceFace(); }});
    jobs.push_back({"assets/imgs/Logo_Torvane_optimo.png", [](const Font&) { return goldCard(); }});

    // The five arena pictures go out as level1 to level5, in this order.
    jobs.push_back({"assets/imgs/level1.png", [](const Font&) { return spaceArena(); }});
    jobs.push_back({"assets/imgs/level2.png", [](const Font&) { return coliseumArena(); }});
    jobs.push_back({"assets/imgs/level3.png", [](const Font&) { return gardenArena(); }});
    jobs.push_back({"assets/imgs/level4.png", [](const Font&) { return parkArena(); }});
    jobs.push_back({"assets/imgs/level5.png", [](const Font&) { return houseArena(); }});
}

} // namespace content
