// The heads-up display on the real OpenGL renderer: what the player sees where the layout says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hud/HudAnimation.hpp"
#include "hud/MatchHud.hpp"
#include "save/AIConfigFile.hpp"
#include "support/GlTestWindow.hpp"
#include "support/HudWorld.hpp"

namespace {

const vexil::color background{100, 150, 200, 255};

testing::AssertionResult near(const vexil::color& actual, const vexil::color& expected, int tolerance = 2) {
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << "), expected ("
                                       << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

// `over` at alpha a blended over the background.
vexil::color blend(vexil::color over, vexil::color under) {
    const auto mix = [&](int o, int u) { return static_cast<std::uint8_t>(std::lround((o * over.a + u * (255 - over.a)) / 255.0)); };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

class MatchHudGL : public ::testing::Test {
protected:
    MatchHudGL() : r{glTestRenderer()} {
        savedConfig_ = g_config;
        savedLoaded_ = isConfigLoaded;
        g_config = AIConfigData{};
        isConfigLoaded = true; // the difficulty label reads the level in memory
        hud.loadTextures();
        HudAnimation::current() = {};
    }
    ~MatchHudGL() override {
        g_config = savedConfig_;
        isConfigLoaded = savedLoaded_;
    }
    void drawFrame() {
        r.clearBackground(background);
        hud.drawHUD(world.store(), world.state);
    }
    int scaled(float authored) const { return static_cast<int>(authored * static_cast<float>(r.getScreenHeight()) / 720.0f); }

    OpenGLRenderer& r;
    HudWorld world;
    MatchHud hud;
    AIConfigData savedConfig_{};
    bool savedLoaded_{false};
};

TEST_F(MatchHudGL, TheHealthBarIsFilledInItsBandsColourInsideItsRectangle) {
    const struct {
        int health;
        vexil::color colour;
    } cases[] = {{100, {50, 220, 50, 255}}, {60, {230, 200, 40, 255}}, {40, {230, 130, 30, 255}}, {10, {220, 50, 50, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        world.knight(world.player).health = static_cast<std::uint8_t>(c.health);
        drawFrame();
        const int left = scaled(70), top = scaled(59), height = scaled(35);
        const int fillEnd = left + static_cast<int>(static_cast<float>(c.health) * 2.5f * static_cast<float>(r.getScreenHeight()) / 720.0f);
        // Inside the fill near both ends, in the rows above the "h / 100" text, and at the bottom
        // left, where the text does not reach.
        EXPECT_TRUE(near(readPixel(left + 3, top + 2), c.colour));
        EXPECT_TRUE(near(readPixel(left + 3, top + height - 3), c.colour));
        EXPECT_TRUE(near(readPixel(fillEnd - 3, top + 2), c.colour));
        // Past the fill lies the empty bar, and around the bar its black border.
        if (c.health < 90) {
            EXPECT_TRUE(near(readPixel(fillEnd + 3, top + 2), {40, 40, 40, 255}));
        }
        EXPECT_TRUE(near(readPixel(left - 1, top + height / 2), vexil::Black));
        EXPECT_TRUE(near(readPixel(left + 3, top - 1), vexil::Black));
    }
}

TEST_F(MatchHudGL, TheMinimapIsADarkDiscInTheCornerWithOpponentsAsRedDots) {
    world.addKnight<AITag>(30, 0, 0);
    drawFrame();
    const int R = scaled(70);
    const int margin = static_cast<int>(20.0f * static_cast<float>(r.getScreenHeight()) / 720.0f);
    const int gx = r.getScreenWidth() - margin - R, gy = r.getScreenHeight() - margin - R;
    const vexil::color disc = blend({0, 0, 0, 200}, blend({255, 255, 255, 80}, background));
    EXPECT_TRUE(near(readPixel(gx + R / 2, gy + R / 2), disc));
    EXPECT_TRUE(near(readPixel(gx - R / 2, gy - R / 3), disc));
    EXPECT_TRUE(near(readPixel(gx + R * 4 / 5, gy + R * 4 / 5), background)) << "outside the disc";
    // The opponent 30 units straight ahead: a red dot above the centre (read beside the centre line).
    const int dotY = gy - static_cast<int>(30.0f * static_cast<float>(R) / 70.0f);
    EXPECT_TRUE(near(readPixel(gx + 1, dotY), blend({255, 40, 40, 230}, disc), 3));
}

} // namespace
