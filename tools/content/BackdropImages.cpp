/*
 * Paints parallax backdrops: for each of four day bands it queues three 1280 by 360 layers. The
 * back layer holds sky, stars, light, clouds and mountains, the middle one a castle, hills and
 * trees, and the front one ground, a tilt barrier and grass. Every layer tiles sideways, because
 * ground profiles come from ridge, whose sine periods divide the width, and loose objects go
 * through wrapped, which repeats them one width either side. addBackdropImages only records jobs;
 * each job paints its layer from a DayBand when run.
 */
#include <cmath>
#include <string>

#include "Emblems.hpp"
#include "Images.hpp"

namespace content {

namespace {

// All layers share this size; ridge's periods are fractions of backdropWidth, so another width
// keeps the tiling but stretches every profile.
constexpr int backdropWidth = 1280;
constexpr int backdropHeight = 360;

// One band of the day: its sky, its light and the colours of its three layers.
struct DayBand {
    const char* name; // file suffix
    Rgba skyTop;
    Rgba skyBottom;
    Rgba light;      // sun or moon
    // Centre in canvas pixels; lightRadius also sizes the halo rings and, at night, the disc that
    // cuts the moon to a crescent.
    Point lightAt;
    float lightRadius;
    bool night;
    bool clouds;
    Rgba mountains;  // far range, on the back layer
    Rgba hills;      // middle layer
    Rgba ground;     // front layer
    Rgba accent;     // pennants and roofs
};

// A horizontally tileable profile: a sum of sines whose periods divide the width.
float ridge(float x, float base, float amplitude, unsigned seed) {
    // Harmonics 2, 3, 5 and 9 each run whole cycles across backdropWidth, so ridge(x) equals
    // ridge(x + 1280). Harmonic h gets amplitude * 1.6 / h, so the profile strays from base by at
    // most about 1.83 * amplitude, inside fillBelow's 2.5 * amplitude box.
    float y = base;
    Scatter scatter{seed};
    for (int harmonic : {2, 3, 5, 9}) {
        const float phase = scatter.between(0, 2 * pi);
        y += amplitude / static_cast<float>(harmonic) * 1.6f *
             std::sin(2 * pi * static_cast<float>(harmonic) * x / backdropWidth + phase);
    }
    return y;
}

// Fills everything below a tileable profile.
void fillBelow(Canvas& canvas, float base, float amplitude, unsigned seed, Rgba top, Rgba bottom) {
    // With base 250 and amplitude 40 the box starts at y = 150. ridge - y is negative below the
    // profile (y grows downward), so only that side fills, shaded from this line to the canvas
    // bottom.
    const float highest = base - amplitude * 2.5f;
    canvas.fillShape(0, highest, backdropWidth, backdropHeight,
                     [=](float x, float y) { return ridge(x, base, amplitude, seed) - y; },
                     [=](float, float y) { return mix(top, bottom, (y - highest) / (backdropHeight - highest)); });
}

// Draws something at x and at its copies one width left and right, so the layer tiles.
template <class Draw>
void wrapped(float x, Draw draw) {
    // The canvas drops pixels outside it, so a shifted copy only shows where the original crosses
    // an edge.
    for (const float offset : {-static_cast<float>(backdropWidth), 0.0f, static_cast<float>(backdropWidth)}) draw(x + offset);
}

void drawCloud(Canvas& canvas, Point at, float size, Rgba colour) {
    wrapped(at.x, [&](float x) {
        canvas.fillCircle({x, at.y}, size * 0.5f, colour);
        canvas.fillCircle({x + size * 0.45f, at.y + size * 0.1f}, size * 0.38f, colour);
        canvas.fillCircle({x - size * 0.45f, at.y + size * 0.12f}, size * 0.34f, colour);
        canvas.fillRoundedRect(x - size * 0.8f, at.y + size * 0.05f, x + size * 0.8f, at.y + size * 0.42f, size * 0.18f, colour);
    });
}

Canvas backLayer(const DayBand& band) {
    Canvas canvas{backdropWidth, backdropHeight};
    canvas.verticalGradient(band.skyTop, band.skyBottom);
    if (band.night) {
        Scatter scatter{7};
        for (int i = 0; i < 140; ++i) {
            // Stars come before the mountains, which paint over any that fall behind a peak.
            const Point star{scatter.between(4, backdropWidth - 4), scatter.between(4, 250)};
            const float size = scatter.between(0.6f, 1.9f);
            canvas.fillCircle(star, size, Rgba{255, 250, 230, static_cast<std::uint8_t>(scatter.between(120, 255))});
        }
    }
    // A halo, then the sun or the moon.
    for (int ring = 4; ring >= 1; --ring)
        canvas.fillCircle(band.lightAt, band.lightRadius * (1 + 0.45f * static_cast<float>(ring)), band.light.withAlpha(18));
    // The four halo rings above, alpha 18 each and 2.8 down to 1.45 times lightRadius, stack so
    // the glow thickens inward; this disc goes on top.
    canvas.fillCircle(band.lightAt, band.lightRadius, band.light);
    // At night a sky-coloured disc, 0.85 of the radius and offset up and right, hides most of the
    // moon and leaves a crescent.
    if (band.night) canvas.fillCircle({band.lightAt.x + band.lightRadius * 0.45f, band.lightAt.y - band.lightRadius * 0.2f},
                                      band.lightRadius * 0.85f, mix(band.skyTop, band.skyBottom, 0.25f));
    if (band.clouds) {
        drawCloud(canvas, {200, 70}, 90, Rgba{255, 255, 255, 210});
        drawCloud(canvas, {700, 110}, 120, Rgba{255, 255, 255, 190});
        drawCloud(canvas, {1100, 60}, 70, Rgba{255, 255, 255, 200});
    }
    // Far mountains, hazy with the sky's colour, and snow caps in daylight.
    fillBelow(canvas, 250, 40, 11, mix(band.mountains, band.skyBottom, 0.35f), band.mountains);
    // This lower range (base 300) comes second and darker, so it stands in front of the first.
    fillBelow(canvas, 300, 22, 12, shade(band.mountains, 0.85f), shade(band.mountains, 0.7f));
    return canvas;
}

// Works in units multiplied by scale around x. Each block fills down to groundY + 40, so its foot
// is buried under the hill fill drawn afterward; merlons 6 units wide repeat every 12 while one
// fits, so block(-70, 60, 70) gets twelve, from -70 to 62.
void drawCastle(Canvas& canvas, float x, float groundY, float scale, Rgba wall, Rgba roof) {
    const auto block = [&](float left, float top, float right) {
        canvas.fillRect(x + left * scale, groundY - top * scale, x + right * scale, groundY + 40, wall);
        for (float merlon = left; merlon + 6 <= right; merlon += 12)
            canvas.fillRect(x + merlon * scale, groundY - (top + 8) * scale, x + (merlon + 6) * scale, groundY - top * scale + 1, wall);
    };
    block(-70, 60, 70);  // curtain wall
    block(-90, 100, -50); // towers
    block(50, 100, 90);
    block(-22, 130, 22); // keep
    for (const float tower : {-70.0f, 70.0f, 0.0f}) {
        // The keep at 0 gets a taller, wider roof than the towers at -70 and 70.
        const float top = tower == 0.0f ? 138 : 108;
        const float half = tower == 0.0f ? 26 : 24;
        canvas.fillPolygon(std::vector<Point>{{x + (tower - half) * scale, groundY - top * scale},
                                              {x + tower * scale, groundY - (top + 50) * scale},
                                              {x + (tower + half) * scale, groundY - top * scale}},
                           roof);
        canvas.line({x + tower * scale, groundY - (top + 50) * scale}, {x + tower * scale, groundY - (top + 70) * scale}, 2.5f * scale, shade(wall, 0.6f));
        canvas.fillPolygon(std::vector<Point>{{x + tower * scale, groundY - (top + 70) * scale},
                                              {x + (tower + 18) * scale, groundY - (top + 64) * scale},
                                              {x + tower * scale, groundY - (top + 58) * scale}},
                           roof);
    }
    canvas.fillRoundedRect(x - 14 * scale, groundY - 34 * scale, x + 14 * scale, groundY + 4, 12 * scale, shade(wall, 0.55f)); // gate
}

Canvas middleLayer(const DayBand& band) {
    Canvas canvas{backdropWidth, backdropHeight};
    const float castleX = 420;
    // Same profile the hills fill below; the castle is drawn first so the hills cover its wall
    // bottoms and gate.
    const float castleGround = ridge(castleX, 250, 26, 21);
    wrapped(castleX, [&](float x) { drawCastle(canvas, x, castleGround + 6, 0.9f, shade(band.hills, 0.8f), band.accent); });
    fillBelow(canvas, 250, 26, 21, band.hills, shade(band.hills, 0.75f));
    // Round trees along the hills.
    Scatter scatter{31};
    // Fourteen slots about 91 pixels apart, each nudged right by up to 40; slots within 120 pixels
    // of the castle are skipped so no tree hides it.
    for (int i = 0; i < 14; ++i) {
        const float x = static_cast<float>(i) * backdropWidth / 14 + scatter.between(0, 40);
        if (std::abs(x - castleX) < 120) continue;
        const float ground = ridge(x, 250, 26, 21);
        const float size = scatter.between(14, 24);
        wrapped(x, [&](float at) {
            canvas.line({at, ground + 4}, {at, ground - size}, 5, shade(band.hills, 0.5f));
            canvas.fillCircle({at, ground - size - size * 0.6f}, size, shade(band.hills, 0.85f));
            canvas.fillCircle({at - size * 0.3f, ground - size - size * 0.9f}, size * 0.55f, shade(band.hills, 1.1f));
        });
    }
    return canvas;
}

Canvas frontLayer(const DayBand& band) {
    Canvas canvas{backdropWidth, backdropHeight};
    // The profile 312, 8, 41 is reused by the posts, rails and grass so they stand on this ground.
    fillBelow(canvas, 312, 8, 41, band.ground, shade(band.ground, 0.7f));
    // The tilt barrier that jousting knights ride along, with pennants on its posts.
    const Rgba wood{132, 84, 44};
    const Rgba woodLit = band.night ? shade(wood, 0.55f) : wood;
    for (int post = 0; post < 10; ++post) {
        // Ten posts 128 pixels apart from x = 40; even posts carry a pennant, full accent on posts
        // 0, 4 and 8, darker on 2 and 6.
        const float x = static_cast<float>(post) * backdropWidth / 10 + 40;
        const float ground = ridge(x, 312, 8, 41);
        canvas.fillRect(x - 5, ground - 58, x + 5, ground + 6, shade(woodLit, 0.8f));
        if (post % 2 == 0) {
            canvas.line({x, ground - 58}, {x, ground - 128}, 4, shade(woodLit, 0.7f));
            const Rgba pennant = post % 4 == 0 ? band.accent : shade(band.accent, 0.6f);
            canvas.fillPolygon(std::vector<Point>{{x + 2, ground - 128}, {x + 48, ground - 116}, {x + 2, ground - 104}}, pennant);
        }
    }
    const auto rail = [&](float height, float thickness) {
        // The distance is the vertical gap to the line height pixels above the ground, less half
        // the thickness, so each rail bends with the ground, tiles across the full width and
        // passes in front of the posts drawn before it.
        canvas.fillShape(0, 250, backdropWidth, 330,
                         [=](float x, float y) { return std::abs(y - (ridge(x, 312, 8, 41) - height)) - thickness / 2; },
                         [=](float, float) { return woodLit; });
    };
    rail(50, 9);
    rail(26, 7);
    // Tufts of grass in front.
    Scatter scatter{43};
    for (int i = 0; i < 60; ++i) {
        const float x = scatter.between(0, backdropWidth);
        // Tufts sit 8 to 40 pixels below the surface.
        const float y = ridge(x, 312, 8, 41) + scatter.between(8, 40);
        wrapped(x, [&](float at) {
            for (int blade = -1; blade <= 1; ++blade)
                canvas.line({at, y}, {at + static_cast<float>(blade) * 5, y - 12}, 2.5f, shade(band.ground, 1.25f));
        });
    }
    return canvas;
}

} // namespace

void addBackdropImages(std::vector<ImageJob>& jobs) {
    // The file names keep the game's own names; each is painted for the hours that show it.
    static const DayBand bands[] = {
        {"noche", {8, 12, 38}, {44, 40, 96}, {240, 238, 214}, {980, 80}, 34, true, false, {40, 44, 84}, {26, 32, 66},
         {18, 26, 44}, {150, 40, 60}},
        {"tarde", {108, 146, 214}, {252, 206, 168}, {255, 236, 190}, {300, 190}, 44, false, true, {124, 132, 176},
         {96, 140, 112}, {78, 128, 70}, {200, 60, 70}},
        {"morning", {64, 44, 116}, {252, 136, 72}, {255, 196, 96}, {860, 210}, 58, false, false, {122, 70, 104},
         {92, 60, 84}, {58, 44, 58}, {236, 120, 40}},
        {"dia", {84, 156, 236}, {200, 232, 252}, {255, 246, 190}, {1040, 70}, 40, false, true, {120, 150, 190},
         {104, 172, 88}, {72, 150, 60}, {196, 40, 52}},
    };
    // Each job keeps a reference to a band in this static array, which outlives the call, and
    // ignores its Font; layer 1 is back, 2 middle, 3 front, giving paths such as
    // assets/imgs/2_dia.png.
    for (const DayBand& band : bands) {
        const std::string suffix = std::string{"_"} + band.name + ".png";
        jobs.push_back({"assets/imgs/1" + suffix, [&band](const Font&) { return backLayer(band); }});
        jobs.push_back({"assets/imgs/2" + suffix, [&band](const Font&) { return middleLayer(band); }});
        jobs.push_back({"assets/imgs/3" + suffix, [&band](const Font&) { return frontLayer(band); }});
    }
}

} // namespace content
