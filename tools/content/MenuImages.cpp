/*
 * Paints the menu pictures and queues one job for each of them: the mouse cursor, the loading
 * image, the option ribbons, two splash logos and the frames of the title animation. The ribbons
 * share one layout, menuLabel, which fills in a colour, an icon drawn by drawIcon, and a caption
 * sized to the room left beside the medallion. The emblem of crossed lances behind a shield is
 * reused by the loading image and a splash logo, and the title frames animate its parts. Every
 * picture that has text gets the shared Font from writeImages through its job's lambda.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Emblems.hpp"
#include "Images.hpp"

namespace content {

namespace {

using namespace palette;

Canvas cursor() {
    // Draws the arrow in layers: the ink outline is filled and stroked, then a smaller cream
    // polygon goes inside, which leaves an ink border about 2 pixels wide.
    Canvas canvas{32, 32};
    const std::vector<Point> arrow{{0.5f, 0.5f},  {0.5f, 24.5f}, {6.5f, 19.0f}, {10.8f, 28.6f},
                                   {15.0f, 26.8f}, {10.8f, 17.6f}, {18.5f, 17.6f}};
    canvas.fillPolygon(arrow, ink);
    canvas.strokePolygon(arrow, 2.2f, ink);
    const std::vector<Point> inner{{2.2f, 4.4f}, {2.2f, 20.6f}, {7.0f, 16.3f}, {11.6f, 26.4f},
                                   {13.0f, 25.8f}, {8.5f, 16.0f}, {14.6f, 16.0f}};
    canvas.fillPolygon(inner, cream);
    // Pixel (0, 0) is blended fully to ink, so the tip pixel is solid.
    canvas.blend(0, 0, ink, 1.0f); // the hot spot is the arrow's tip
    return canvas;
}

// Two lances crossing behind a shield: the game's emblem.
void drawEmblem(Canvas& canvas, Point c, float size, float lanceReach = 1.0f) {
    // The lances' ends sit ±half apart horizontally and ±0.8 × half vertically. For size 300, half
    // is 150, the lances are 13.5 wide, and the shield is 138 × 168.
    const float half = size / 2 * lanceReach;
    drawLance(canvas, {c.x - half, c.y + half * 0.8f}, {c.x + half, c.y - half * 0.8f}, size * 0.045f, cream, crimson);
    drawLance(canvas, {c.x + half, c.y + half * 0.8f}, {c.x - half, c.y - half * 0.8f}, size * 0.045f, cream, royal);
    drawShield(canvas, c, size * 0.46f, size * 0.56f, royal, gold, cream);
}

Canvas loadingImage() {
    Canvas canvas{512, 512};
    const Point c{256, 256};
    // Draws a shadow offset by (6, 8) under the navy disc, then a gold ring inside its edge.
    canvas.fillCircle({c.x + 6, c.y + 8}, 236, Rgba{0, 0, 0, 90});
    canvas.fillCircle(c, 236, navy);
    canvas.strokeCircle(c, 222, 16, gold);
    // The ring of hours a loading emblem turns through.
    for (int i = 0; i < 12; ++i) {
        const float angle = 2 * pi * static_cast<float>(i) / 12;
        const Point dot{c.x + 186 * std::cos(angle), c.y + 186 * std::sin(angle)};
        // Dots at every third hour (i = 0, 3, 6, 9) are larger. Only the first four, from angle 0
        // through a quarter turn clockwise, are solid gold; the rest are faded.
        canvas.fillCircle(dot, i % 3 == 0 ? 13.0f : 8.0f, i < 4 ? gold : Rgba{236, 188, 66, 110});
    }
    drawEmblem(canvas, c, 300);
    return canvas;
}

// file is relative to assets/imgs/option/, and caption is the text printed on the ribbon.
struct MenuLabel {
    const char* file;
    const char* caption;
    Rgba colour;
    enum class Icon { Play, Shop, Credits, Settings, Close, Versus, Tutorial, Online, Back } icon;
};

void drawIcon(Canvas& canvas, MenuLabel::Icon icon, Point c, const Font& lettering) {
    using Icon = MenuLabel::Icon;
    switch (icon) {
    case Icon::Play:
        canvas.fillPolygon(std::vector<Point>{{c.x - 34, c.y - 48}, {c.x + 52, c.y}, {c.x - 34, c.y + 48}}, cream);
        break;
    case Icon::Shop: // a purse of coins
        canvas.fillCircle({c.x, c.y + 14}, 48, goldDark);
        canvas.fillCircle({c.x, c.y + 10}, 46, gold);
        canvas.fillPolygon(std::vector<Point>{{c.x - 22, c.y - 36}, {c.x + 22, c.y - 36}, {c.x + 12, c.y - 22}, {c.x - 12, c.y - 22}},
                           goldDark);
        canvas.strokeCircle({c.x, c.y + 10}, 28, 6, goldDark);
        // Draws a $ sign, centred in the purse's coin ring.
        canvas.text(lettering, "$", c.x, c.y + 12, 44, goldDark);
        break;
    case Icon::Credits:
        canvas.fillPolygon(starOutline(c, 58, 24, 5), gold);
        canvas.fillPolygon(starOutline(c, 30, 12, 5), cream);
        break;
    case Icon::Settings: {
        std::vector<Point> gear;
        for (int i = 0; i < 32; ++i) {
            const float angle = 2 * pi * static_cast<float>(i) / 32;
            // The radius changes every two points (i / 2), so the 32 points form 8 flat-topped
            // teeth at 56 pixels with 8 valleys at 42.
            const float radius = (i / 2) % 2 == 0 ? 56.0f : 42.0f;
            gear.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
        }
        canvas.fillPolygon(gear, cream);
        canvas.fillCircle(c, 18, shade(crimson, 0.6f));
        break;
    }
    case Icon::Close:
        canvas.line({c.x - 40, c.y - 40}, {c.x + 40, c.y + 40}, 22, cream);
        canvas.line({c.x + 40, c.y - 40}, {c.x - 40, c.y + 40}, 22, cream);
        break;
    case Icon::Versus:
        drawLance(canvas, {c.x - 56, c.y + 56}, {c.x + 60, c.y - 60}, 8, cream, crimson);
        drawLance(canvas, {c.x + 56, c.y + 56}, {c.x - 60, c.y - 60}, 8, cream, royal);
        break;
    case Icon::Tutorial: // an open book
        canvas.fillPolygon(std::vector<Point>{{c.x - 62, c.y - 38}, {c.x - 4, c.y - 28}, {c.x - 4, c.y + 46}, {c.x - 62, c.y + 36}},
                           cream);
        canvas.fillPolygon(std::vector<Point>{{c.x + 62, c.y - 38}, {c.x + 4, c.y - 28}, {c.x + 4, c.y + 46}, {c.x + 62, c.y + 36}},
                           shade(cream, 0.88f));
        // Draws three text lines on each page, at y −18, −4 and 10. The next step, 24, is past 22.
        for (float y = -18; y <= 22; y += 14) {
            canvas.line({c.x - 52, c.y + y - 6}, {c.x - 14, c.y + y}, 4, Rgba{120, 110, 100});
            canvas.line({c.x + 52, c.y + y - 6}, {c.x + 14, c.y + y}, 4, Rgba{120, 110, 100});
        }
        break;
    case Icon::Online: // two riders' heads and shoulders
        // The right rider is shaded darker, so the two overlapping shoulders stay apart.
        for (const float side : {-1.0f, 1.0f}) {
            const Point head{c.x + side * 30, c.y - 22};
            const Rgba tone = side < 0 ? cream : shade(cream, 0.85f);
            canvas.fillCircle(head, 22, tone);
            canvas.fillRoundedRect(head.x - 32, c.y + 6, head.x + 32, c.y + 58, 26, tone);
        }
        break;
    case Icon::Back:
        canvas.fillPolygon(std::vector<Point>{{c.x - 56, c.y}, {c.x - 6, c.y - 48}, {c.x - 6, c.y - 20}, {c.x + 52, c.y - 20},
                                              {c.x + 52, c.y + 20}, {c.x - 6, c.y + 20}, {c.x - 6, c.y + 48}},
                           cream);
        break;
    }
}

// A ribbon with its icon on a medallion and its caption, 1000 × 360.
Canvas menuLabel(const MenuLabel& label, const Font& lettering) {
    // The ribbon spans x 70–970 and y 70–290. Its shadow and two gold borders are each slightly
    // larger rounded boxes drawn first, and the gradient runs from 1.25× the label colour at the
    // top to 0.7× at the bottom.
    Canvas canvas{1000, 360};
    const float x0 = 70, y0 = 70, x1 = 970, y1 = 290;
    canvas.fillRoundedRect(x0 + 10, y0 + 14, x1 + 10, y1 + 14, 70, Rgba{0, 0, 0, 90});
    canvas.fillRoundedRect(x0 - 8, y0 - 8, x1 + 8, y1 + 8, 78, goldDark);
    canvas.fillRoundedRect(x0 - 4, y0 - 4, x1 + 4, y1 + 4, 74, gold);
    const Rgba top = shade(label.colour, 1.25f), bottom = shade(label.colour, 0.7f);
    canvas.fillShape(x0, y0, x1, y1,
                     [=](float x, float y) { return Canvas::roundedBoxDistance(x, y, x0 + 6, y0 + 6, x1 - 6, y1 - 6, 66); },
                     [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); });
    canvas.fillRoundedRect(x0 + 40, y0 + 16, x1 - 40, y0 + 70, 26, Rgba{255, 255, 255, 36}); // sheen
    // Medallion for the icon.
    const Point medallion{180, 180};
    canvas.fillCircle({medallion.x + 6, medallion.y + 8}, 128, Rgba{0, 0, 0, 90});
    canvas.fillCircle(medallion, 128, goldDark);
    canvas.fillCircle(medallion, 120, gold);
    // The medallion at (180, 180) is layered shadow, dark gold, gold, then a disc in a darker
    // label colour for the icon.
    canvas.fillCircle(medallion, 104, shade(label.colour, 0.55f));
    drawIcon(canvas, label.icon, medallion, lettering);
    // The caption, as large as fits beside the medallion.
    const float room = x1 - 60 - 330;
    // Assumes text width grows in proportion to size. A caption that measures 870 pixels at size
    // 150 is set at 150 × 580 / 870 = 100. Shorter captions stay at 150.
    const float size = std::min(150.0f, 150.0f * room / lettering.measure(label.caption, 150.0f));
    // The caption is centred at x 630, ten pixels right of the room's middle.
    canvas.outlinedText(lettering, label.caption, 330 + room / 2 + 10, 180, size, cream, shade(label.colour, 0.35f), 8);
    return canvas;
}

Canvas splashEngineLogo(const Font& lettering) {
    // This canvas and the game logo's canvas get an opaque black background, unlike the
    // transparent pictures.
    Canvas canvas{1024, 512, Rgba{0, 0, 0, 255}};
    // A banner flying from a pole, the engine's mark.
    canvas.line({236, 90}, {236, 430}, 16, steel);
    canvas.fillCircle({236, 84}, 16, gold);
    std::vector<Point> flag;
    // The flag's outline is its top edge left to right, then its lower edge right to left, so the
    // polygon closes without crossing itself. The lower edge climbs 30 pixels toward the fly, and
    // its wave is shifted 0.6 rad from the top's.
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24;
        flag.push_back({244 + 230 * t, 110 + 14 * std::sin(t * 2 * pi)});
    }
    for (int i = 24; i >= 0; --i) {
        const float t = static_cast<float>(i) / 24;
        flag.push_back({244 + 230 * t, 270 - 30 * t + 14 * std::sin(t * 2 * pi + 0.6f)});
    }
    canvas.fillPolygon(flag, [](float x, float) { return mix(crimson, Rgba{236, 96, 60}, (x - 244) / 230); });
    // A chevron, the oldest charge on a banner.
    canvas.fillPolygon(std::vector<Point>{{300, 236}, {356, 150}, {412, 236}, {388, 236}, {356, 188}, {324, 236}}, gold);
    canvas.outlinedText(lettering, "VEXIL", 740, 210, 150, cream, crimson, 5);
    canvas.text(lettering, "motor de juego", 740, 330, 44, steel);
    return canvas;
}

Canvas splashGameLogo(const Font& lettering) {
    Canvas canvas{512, 512, Rgba{0, 0, 0, 255}};
    // The blue glow is a disc of radius 230 centred at (256, 230), fading to black at its edge.
    canvas.fillShape(0, 0, 512, 512, [](float x, float y) { return std::hypot(x - 256, y - 230) - 230; },
                     [](float x, float y) {
                         const float t = std::clamp(std::hypot(x - 256, y - 230) / 230, 0.0f, 1.0f);
                         return mix(Rgba{40, 60, 120}, Rgba{0, 0, 0}, t);
                     });
    drawEmblem(canvas, {256, 220}, 320);
    // Draws a crimson plaque with a gold border under the emblem, holding the name.
    canvas.fillRoundedRect(76, 372, 436, 446, 20, crimson);
    canvas.strokeRoundedRect(76, 372, 436, 446, 20, 6, gold);
    canvas.outlinedText(lettering, "TORVANE", 256, 409, 54, cream, shade(crimson, 0.4f), 4);
    return canvas;
}

// The cubic ease-out rises fast and settles, with easeOut(0) = 0, easeOut(0.5) = 0.875 and
// easeOut(1) = 1.
float easeOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// The title's animated logo: the lances charge in, the shield rises, the name lands.
Canvas titleFrame(int frame, const Font& lettering) {
    Canvas canvas{1024, 576};
    // frame runs from 1 to 14, so t goes up in steps of 1/13.
    const float t = static_cast<float>(frame - 1) / 13.0f; // 0 on the first frame, 1 on the last
    const Point c{512, 250};
    // The lances travel until t = 0.55, then stay put. Their spread shrinks from 650 to 230. Frame
    // 8 (t ≈ 0.54) is the last still in motion.
    const float charge = easeOut(std::min(t / 0.55f, 1.0f));
    const float spread = 230 + (1 - charge) * 420;
    drawLance(canvas, {c.x - spread, c.y + 150}, {c.x - spread + 460, c.y - 150}, 16, cream, crimson);
    drawLance(canvas, {c.x + spread, c.y + 150}, {c.x + spread - 460, c.y - 150}, 16, cream, royal);
    // The shield grows over t from 0.2 to 0.7. It first appears at frame 4 (t ≈ 0.23) and is full
    // size from frame 11 (t ≈ 0.77).
    const float rise = easeOut(std::clamp((t - 0.2f) / 0.5f, 0.0f, 1.0f));
    if (rise > 0) drawShield(canvas, c, 220 * rise, 270 * rise, royal, gold, cream);
    // The flash begins once the lances have stopped, from frame 9. At t ≈ 0.62 it is about 0.8. It
    // fades to zero by frame 13, leaving a star of radius 90 at alpha 40.
    if (charge >= 1.0f) { // the clash
        const float flash = std::clamp(1.0f - (t - 0.55f) * 3, 0.0f, 1.0f);
        canvas.fillPolygon(starOutline(c, 150 * (0.6f + flash), 60, 12), Rgba{255, 236, 160, static_cast<std::uint8_t>(40 + 140 * flash)});
    }
    // The name fades in over t from 0.6 to 1, shrinking from size 150 to 110 as it fades. It is
    // barely visible on frame 9 and fully opaque on frame 14.
    const float name = std::clamp((t - 0.6f) / 0.4f, 0.0f, 1.0f);
    if (name > 0) {
        const auto alpha = static_cast<std::uint8_t>(255 * name);
        const float size = 150 - 40 * name;
        canvas.outlinedText(lettering, "¡TORVANE!", c.x, 470, size, gold.withAlpha(alpha), shade(crimson, 0.45f).withAlpha(alpha), 9);
    }
    // Only the last frame gets the four sparkles.
    if (frame == 14) {
        for (const Point sparkle : {Point{300, 120}, Point{730, 110}, Point{790, 380}, Point{236, 360}})
            canvas.fillPolygon(starOutline(sparkle, 22, 6, 4), cream);
    }
    return canvas;
}

} // namespace

// Queues every menu job. The ribbon and title lambdas capture label and frame by value, because
// they run later on worker threads after this loop has finished.
void addMenuImages(std::vector<ImageJob>& jobs) {
    jobs.push_back({"assets/imgs/cursor.png", [](const Font&) { return cursor(); }});
    jobs.push_back({"assets/imgs/option/loading.png", [](const Font&) { return loadingImage(); }});
    using Icon = MenuLabel::Icon;
    for (const MenuLabel& label : {
             MenuLabel{"option_play.png", "JUGAR", Rgba{46, 140, 72}, Icon::Play},
             MenuLabel{"option_shop.png", "TIENDA", Rgba{196, 130, 32}, Icon::Shop},
             MenuLabel{"option_credits.png", "CRÉDITOS", Rgba{120, 70, 170}, Icon::Credits},
             MenuLabel{"option_settings.png", "AJUSTES", Rgba{60, 110, 180}, Icon::Settings},
             MenuLabel{"option_close.png", "SALIR", Rgba{176, 40, 52}, Icon::Close},
             MenuLabel{"option_vanilla.png", "VS IA", Rgba{190, 70, 40}, Icon::Versus},
             MenuLabel{"option_tutorial.png", "TUTORIAL", Rgba{40, 140, 150}, Icon::Tutorial},
             MenuLabel{"option_multijugador.png", "MULTIJUGADOR", Rgba{50, 90, 190}, Icon::Online},
             MenuLabel{"option_back.png", "VOLVER", Rgba{100, 104, 116}, Icon::Back},
         })
        jobs.push_back({std::string{"assets/imgs/option/"} + label.file,
                        [label](const Font& lettering) { return menuLabel(label, lettering); }});
    jobs.push_back({"assets/imgs/logo1.png", [](const Font& lettering) { return splashEngineLogo(lettering); }});
    jobs.push_back({"assets/imgs/logo2.png", [](const Font& lettering) { return splashGameLogo(lettering); }});
    for (int frame = 1; frame <= 14; ++frame) {
        char file[64];
        // %03d pads frames to three digits, 001 through 014. The job's path is built from the
        // buffer before the next pass overwrites it.
        std::snprintf(file, sizeof file, "assets/imgs/Gif_justas_a_la_vez2_%03d.png", frame);
        jobs.push_back({file, [frame](const Font& lettering) { return titleFrame(frame, lettering); }});
    }
}

} // namespace content
