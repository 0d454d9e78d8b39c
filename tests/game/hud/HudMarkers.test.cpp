/*
 * Checks the marks drawn over the world and at its edges: the lock-on reticle around a targeted
 * knight, the minimap disc, floating name tags, and the row of opponents with portraits, health
 * bars and names. Each fixture builds knights in a HudWorld and fixes the screen point the
 * recording renderer reports for projections. It then draws a frame and inspects the recorded
 * calls by operation, order, numbers and colour. Sizes are authored at 720 lines and checked again
 * at 1080, where panels scale by the height over 720.
 */
#include "game/hud/HudTest.hpp"

#include <cmath>
#include <numbers>

#include "hud/HudColours.hpp"
#include "types/Texture.hpp"

namespace {

// ---- Lock-on marker ----

class LockOnTest : public HudTest {
protected:
    // The player holds BootKick, a targeted item, and is locked onto a knight 20 units along x.
    // Projections report (700.5, 300.5), which the marker draws at whole pixels, (700, 300).
    LockOnTest() {
        target = world.addKnight<AITag>(20, 0, 0, "Ruy");
        world.knight(world.player).currentItem = ItemType::BootKick;
        lockOn(target);
        recorder.worldToScreen = {700.5f, 300.5f};
    }
    // Both fields are set; clearing hasTarget alone is how the tests express "no target".
    void lockOn(std::uint64_t id) {
        TargetingCMP& targeting = world.component<TargetingCMP>(world.player);
        targeting.target = id;
        targeting.hasTarget = true;
    }
    // The label text serves as the sign that a marker was drawn at all.
    bool drewMarker() const { return recorder.drewText("FIJADO"); }
    std::uint64_t target{0};
};

TEST_F(LockOnTest, ALockedTargetInFrontGetsTheSpinningReticleAndItsLabel) {
    recorder.frameTime = 0.0f;
    HudAnimation::current().lockAnimTime = 3.0f * std::numbers::pi_v<float> / 16.0f; // the ticks at their widest, 14 px out
    draw();
    ASSERT_TRUE(drewMarker());
    // The circles come in this order: a translucent backdrop of radius 32, the centre dot's shadow
    // 2 px down-right, then the dot itself.
    const auto circles = calls("drawCircle");
    EXPECT_EQ(circles.at(0).numbers, (std::vector<float>{700, 300, 32}));
    EXPECT_EQ(circles.at(0).colour, (vexil::color{0, 0, 0, 80}));
    EXPECT_EQ(circles.at(1).numbers, (std::vector<float>{702, 302, 3}));
    EXPECT_EQ(circles.at(2).numbers, (std::vector<float>{700, 300, 3}));
    EXPECT_EQ(circles.at(2).colour, (vexil::color{255, 200, 200, 255}));

    // Four arcs, each after its shadow offset by 2 px. Each spans 28 to 32 px from the centre and
    // 1.0471967 rad (a sixth of a turn). They start a quarter turn apart, all turned by 2.5 times
    // the animation clock.
    const auto rings = calls("drawRing");
    ASSERT_EQ(rings.size(), 8u);
    const float spin = 2.5f * HudAnimation::current().lockAnimTime;
    for (int i = 0; i < 4; ++i) {
        const RecordedCall& shadow = rings[2 * i];
        const RecordedCall& arc = rings[2 * i + 1];
        const float start = static_cast<float>(i) * 3.14159f * 0.5f + spin;
        EXPECT_EQ(shadow.numbers, (std::vector<float>{702, 302, 28, 32, start, start + 1.0471967f}));
        EXPECT_EQ(shadow.colour, (vexil::color{0, 0, 0, 200}));
        EXPECT_EQ(arc.numbers, (std::vector<float>{700, 300, 28, 32, start, start + 1.0471967f}));
        EXPECT_EQ(arc.colour, (vexil::color{255, 50, 50, 255}));
    }
    const vexil::color red{255, 50, 50, 255};
    // Each tick is 10 px long and 4 wide; the top tick's middle, 281 + 5 = 286, lies 14 px above
    // the centre at 300.
    EXPECT_TRUE(drewRectangle({698, 281, 4, 10}, red)); // top
    EXPECT_TRUE(drewRectangle({698, 309, 4, 10}, red)); // bottom
    EXPECT_TRUE(drewRectangle({681, 298, 10, 4}, red)); // left
    EXPECT_TRUE(drewRectangle({709, 298, 10, 4}, red)); // right
    EXPECT_TRUE(drewRectangle({711, 300, 10, 4}, {0, 0, 0, 200})); // the right tick's shadow

    // The label is centred on x 700 by its measured width, on a plate 8 px wider on each side,
    // from y 341.
    const int q = recorder.measureText("FIJADO", 16);
    EXPECT_TRUE(drewRectangle({static_cast<float>(700 - q / 2 - 8), 341, static_cast<float>(q + 16), 24}, {0, 0, 0, 180}));
    EXPECT_EQ(text("FIJADO").numbers, (std::vector<float>{static_cast<float>(700 - q / 2), 345, 16}));

    // Projected 1.2 above the target, through the main camera.
    const auto projected = calls("getWorldToScreen").at(0).numbers;
    EXPECT_FLOAT_EQ(projected[0], 20.0f);
    EXPECT_FLOAT_EQ(projected[1], 1.2f);
    EXPECT_FLOAT_EQ(projected[2], 0.0f);
}

// Two frames of 0.25 s advance the clock to 0.5, so the first arc starts at 1.25 rad.
TEST_F(LockOnTest, TheAnimationClockAdvancesByTheFrameTimeOfEachDrawnMarker) {
    recorder.frameTime = 0.25f;
    draw();
    draw();
    EXPECT_FLOAT_EQ(HudAnimation::current().lockAnimTime, 0.5f);
    EXPECT_FLOAT_EQ(calls("drawRing").at(1).numbers[4], 1.25f); // spin 2.5 x 0.5
}

// Control loss, boot kick and position swap show the marker; a shield, a dash or no item do not. A
// targeted item that is still rolling in the roulette does not either.
TEST_F(LockOnTest, OnlyATargetedItemOutOfTheRouletteShowsAMarker) {
    struct Case {
        ItemType item;
        bool rolling;
        bool shown;
    };
    const Case cases[] = {{ItemType::ControlLoss, false, true}, {ItemType::BootKick, false, true}, {ItemType::PositionSwap, false, true},
                          {ItemType::BootKick, true, false},    {ItemType::Shield, false, false},  {ItemType::None, false, false},
                          {ItemType::Dash, false, false}};
    for (const Case& c : cases) {
        KnightCMP& knight = world.knight(world.player);
        knight.currentItem = c.item;
        knight.rolling = c.rolling;
        draw();
        EXPECT_EQ(drewMarker(), c.shown) << "item " << static_cast<int>(c.item) << (c.rolling ? " rolling" : "");
    }
}

// With no target, a notice is drawn at (590, 80). With a target id no longer in the store, neither
// the notice nor the marker is drawn.
TEST_F(LockOnTest, WithoutATargetItSaysSoAndATargetThatIsGoneDrawsNothing) {
    world.component<TargetingCMP>(world.player).hasTarget = false;
    draw();
    const RecordedCall none = text("Sin objetivo");
    EXPECT_EQ(none.numbers, (std::vector<float>{590, 80, 22}));
    EXPECT_EQ(none.colour, (vexil::color{255, 80, 80, 200}));
    EXPECT_FALSE(drewMarker());

    lockOn(target);
    world.store().removeEntityById(target);
    draw();
    EXPECT_FALSE(drewMarker());
    EXPECT_FALSE(recorder.drewText("Sin objetivo"));
}

// The renderer's projection mirrors a point behind the camera onto the screen: without a test of
// its own the marker would circle empty ground in front of the player.
TEST_F(LockOnTest, ATargetBehindTheCameraGetsNoMarker) {
    // At x -30 the target is behind the main camera. No ring is drawn, and the clock stays at 0
    // because it only advances for a drawn marker.
    world.at(target) = {-30, 0, 0};
    draw();
    EXPECT_FALSE(drewMarker());
    EXPECT_EQ(recorder.count("drawRing"), 0);
    EXPECT_FLOAT_EQ(HudAnimation::current().lockAnimTime, 0.0f);

    // The same target seen through the alternate camera, turned round, is marked.
    world.state.alternateCameraHeld = true;
    world.state.alternateCamera = {{0, 3, 0}, {-10, 1, 0}, {0, 1, 0}, 60};
    draw();
    EXPECT_TRUE(drewMarker());
}

// ---- Minimap ----

class MinimapTest : public HudTest {
protected:
    // The dots drawn inside the minimap: (x, y, radius) and colour, rim and discs excluded.
    std::vector<RecordedCall> dots() {
        std::vector<RecordedCall> found;
        // The backdrop and border discs have radii of 70 or more at 720 lines, while the dots have
        // radius 3 or 4.
        for (const RecordedCall& c : calls("drawCircle"))
            if (c.numbers[2] < 10) found.push_back(c);
        return found;
    }
};

// At 720 lines the centre is 90 px in from the right and bottom edges (1280 - 90 = 1190, 720 - 90
// = 630), the radius 70 plus a margin of 20. At 1080 every length is 1.5 times that: radius 105,
// margin 30, border 3.
TEST_F(MinimapTest, TheDiscSitsInTheBottomRightCornerAndScalesWithTheHeight) {
    struct Case {
        int height;
        float gx, gy, R, border;
    };
    for (const Case& c : {Case{720, 1190, 630, 70, 2}, Case{1080, 1785, 945, 105, 3}}) {
        SCOPED_TRACE(std::to_string(c.height) + " lines");
        const float s = static_cast<float>(c.height) / 720.0f;
        const float W = static_cast<float>(c.height * 16 / 9), H = static_cast<float>(c.height), m = 20 * s;
        draw(c.height);
        const auto discs = calls("drawCircle");
        ASSERT_GE(discs.size(), 2u);
        EXPECT_EQ(discs[0].numbers, (std::vector<float>{c.gx, c.gy, c.R + c.border}));
        EXPECT_EQ(discs[0].colour, (vexil::color{255, 255, 255, 80}));
        EXPECT_EQ(discs[1].numbers, (std::vector<float>{c.gx, c.gy, c.R}));
        EXPECT_EQ(discs[1].colour, (vexil::color{0, 0, 0, 200}));
        const auto lines = calls("drawLine");
        ASSERT_EQ(lines.size(), 2u);
        // W - m equals gx + R and H - m equals gy + R, so each cross line spans the disc's full
        // diameter.
        EXPECT_EQ(lines[0].numbers, (std::vector<float>{c.gx - c.R, c.gy, W - m, c.gy}));
        EXPECT_EQ(lines[1].numbers, (std::vector<float>{c.gx, c.gy - c.R, c.gx, H - m}));
        const RecordedCall arrow = calls("drawTriangle").at(0);
        // The arrow's tip is 8 px above the centre, and its base is 5 px to each side and 3.2 px
        // below, all times the scale.
        EXPECT_EQ(arrow.numbers, (std::vector<float>{c.gx, c.gy - 8 * s, c.gx - 5 * s, c.gy + 8 * s * 0.4f, c.gx + 5 * s, c.gy + 8 * s * 0.4f}));
        EXPECT_EQ(arrow.colour, vexil::White);
        const RecordedCall rim = calls("drawCircleLines").at(0);
        EXPECT_EQ(rim.numbers, (std::vector<float>{c.gx, c.gy, c.R}));
        EXPECT_EQ(rim.colour, (vexil::color{255, 255, 255, 120}));
    }
}

// R = 70 shows 70 units, so at 720 lines one unit is one pixel. The map turns so the heading
// points up. Facing +x, a knight at +x is above the centre and one at +y is to the right. Facing
// +y after a quarter turn, a knight at +x moves to the left.
TEST_F(MinimapTest, TheMapTurnsWithThePlayersHeadingAndShowsSeventyUnitsAround) {
    struct Case {
        float heading;
        float x, y;     // the opponent, world
        bool shown;
        float dx, dy;   // its dot from the centre, pixels at 720 lines (R = 70: one pixel a unit)
    };
    const float quarter = std::numbers::pi_v<float> / 2;
    const Case cases[] = {
        {0, 10, 0, true, 0, -10},         // straight ahead: above the centre
        {0, 70, 0, true, 0, -70},         // exactly 70 away: on the rim
        {0, 70.1f, 0, false, 0, 0},       // just beyond
        {0, 0, 10, true, 10, 0},          // world +y from a knight facing +x
        {0, -20, 0, true, 0, 20},         // behind: below the centre
        {quarter, 0, 10, true, 0, -10},   // facing +y, a knight at +y is ahead
        {quarter, 10, 0, true, -10, 0},
        {0, 50, 50, false, 0, 0},         // 70.7 away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading) + ", knight at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        // A fresh world per case makes the added knight the only dot. It is drawn directly, since
        // draw() uses the fixture's world, and the recording is cleared by hand.
        HudWorld local;
        local.knight(local.player).heading = c.heading;
        local.addKnight<AITag>(c.x, c.y, 0);
        recorder.clear();
        hud.drawHUD(local.store(), local.state);
        const auto drawn = dots();
        // At 70.1 units, or 70.7 for (50, 50), no dot is drawn; exactly 70 still lands on the rim.
        if (!c.shown) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].numbers, (std::vector<float>{1190 + c.dx, 630 + c.dy, 3}));
    }
}

// Opponent dots grow redder with health: red = 150 + 105 x health / 100, cut to an integer, so 0
// gives 150, 50 gives 202 and 100 gives 255. Every knight dot comes before any barrel dot,
// whatever the store order. The other player at (5, 5) lands 5 px right and 5 px up. The barrel at
// (0, -10) lands 10 px left, with radius 4 and in amber; the barrel 100 units out is dropped.
TEST_F(MinimapTest, OpponentsComputerOrOtherPlayersAreRedderForMoreHealthAndBarrelsAmber) {
    const auto strong = world.addKnight<AITag>(10, 0, 0);
    const auto weak = world.addKnight<AITag>(0, 10, 0);
    const auto half = world.addKnight<AITag>(-10, 0, 0);
    world.knight(weak).health = 0;
    world.knight(half).health = 50;
    world.knight(strong).health = 100;
    world.addBarrel(0, -10);
    world.addBarrel(100, 0); // out of range
    const auto otherPlayer = world.addKnight<OnlinePlayerTag>(5, 5, 0);
    world.knight(otherPlayer).health = 50;
    draw();
    const auto drawn = dots();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].colour, (vexil::color{255, 40, 40, 230}));
    EXPECT_EQ(drawn[1].colour, (vexil::color{150, 40, 40, 230}));
    EXPECT_EQ(drawn[2].colour, (vexil::color{202, 40, 40, 230}));
    EXPECT_EQ(drawn[3].numbers, (std::vector<float>{1195, 625, 3})) << "another player's knight, ahead and to the right";
    EXPECT_EQ(drawn[3].colour, (vexil::color{202, 40, 40, 230}));
    EXPECT_EQ(drawn[4].numbers, (std::vector<float>{1180, 630, 4}));
    EXPECT_EQ(drawn[4].colour, (vexil::color{255, 200, 50, 230}));
}

// ---- Name tags ----

class NameTagTest : public HudTest {
protected:
    NameTagTest() {
        world.state.mainCamera = {{0, 3.5f, 0}, {1, 3.5f, 0}, {0, 1, 0}, 60}; // at a tag's height: distance = world x
        // Fractional projections, drawn at whole pixels: text centred on 640, top at 300.
        recorder.worldToScreen = {640.7f, 300.2f};
    }
    std::vector<RecordedCall> tags() {
        std::vector<RecordedCall> found;
        for (const RecordedCall& c : calls("drawText"))
            if (c.text == "Ruy") found.push_back(c);
        // The opponents' row draws the name too, at size 18; no tag in these tests is that size.
        std::erase_if(found, [&](const RecordedCall& c) { return c.numbers[2] == 18; });
        return found;
    }
};

// Tag size is 20 x k with k = 20 / distance, held at most 1.2 and with the size never below 8. So
// 2 and 10 give 24, 25 gives 16 and 40 gives 10, while 100 and 150 stay at 8. Past 150 no tag is
// drawn. Under the plate, a 74 x 9 black frame holds a 72 x 7 bar; at 50 health its fill is 36 px.
TEST_F(NameTagTest, ATagShrinksWithDistanceAndCarriesAHealthBar) {
    const auto opponent = world.addKnight<AITag>(10, 0, 0, "Ruy");
    world.knight(opponent).health = 50;
    draw();
    ASSERT_EQ(tags().size(), 1u);
    // k = 1.2: size 24, margins 4 and 2, text 36 wide centred on 640.
    EXPECT_EQ(tags()[0].numbers, (std::vector<float>{622, 300, 24}));
    EXPECT_EQ(tags()[0].colour, vexil::White);
    EXPECT_TRUE(drewRectangle({618, 298, 44, 32}, {0, 0, 0, 120})) << "the plate holds the line with its descenders: 24 x 6 / 5 + 2 x 2";
    EXPECT_TRUE(drewRectangle({603, 287, 74, 9}, vexil::Black));
    EXPECT_TRUE(drewRectangle({604, 288, 72, 7}, {40, 40, 40, 255}));
    EXPECT_TRUE(drewRectangle({604, 288, 36, 7}, {230, 130, 30, 255}));

    struct Case {
        float distance;
        int size; // 0: no tag
    };
    for (const Case& c : {Case{2, 24}, Case{25, 16}, Case{40, 10}, Case{100, 8}, Case{150, 8}, Case{151, 0}}) {
        world.at(opponent).x = c.distance;
        draw();
        if (c.size == 0) {
            EXPECT_TRUE(tags().empty()) << c.distance;
        } else {
            ASSERT_EQ(tags().size(), 1u) << c.distance;
            EXPECT_EQ(tags()[0].numbers[2], c.size) << c.distance;
        }
    }
}

// The player's knight shares the opponent's name, so tags() counts it whenever it is tagged. Tags
// show within 50 px outside the 1280 x 720 screen (x -50 and 1330, y 770) and disappear a pixel
// further out.
TEST_F(NameTagTest, TagsSkipTheDeadTheOffScreenTheHiddenAndThePlayerUnlessSpectating) {
    const auto opponent = world.addKnight<AITag>(10, 0, 0, "Ruy");
    world.knight(world.player).name = "Ruy"; // the player's knight, at distance 0, would be tagged too
    world.at(world.player).x = 5;

    draw();
    EXPECT_EQ(tags().size(), 1u) << "the player's own knight is not tagged";
    world.state.spectating = true;
    draw();
    EXPECT_EQ(tags().size(), 2u) << "spectating, it is";
    world.state.spectating = false;

    world.knight(opponent).currentItem = ItemType::Shield;
    draw();
    // A knight holding an item gets a gold name instead of white.
    EXPECT_EQ(tags().at(0).colour, (vexil::color{255, 215, 0, 255})) << "holding an item";

    world.knight(opponent).dead = true;
    draw();
    EXPECT_TRUE(tags().empty());
    world.knight(opponent).dead = false;

    const struct {
        float x, y;
        bool shown;
    } screenPoints[] = {{-50, 300, true}, {-51, 300, false}, {1330, 300, true}, {1331, 300, false}, {640, -51, false}, {640, 770, true}};
    for (const auto& p : screenPoints) {
        recorder.worldToScreen = {p.x, p.y};
        draw();
        EXPECT_EQ(tags().empty(), !p.shown) << p.x << ", " << p.y;
    }

    recorder.worldToScreen = {640, 300};
    // A knight behind the camera gets no tag, even though the recorder would report an on-screen
    // point.
    world.at(opponent).x = -10; // behind the camera
    draw();
    EXPECT_TRUE(tags().empty());
}

// ---- The opponents' row ----

TEST_F(HudTest, TheOpponentsRowPlacesAPortraitBarAndNamePerOpponentAndScalesWithTheHeight) {
    const vexil::texture* portrait = hud.textures().getEquippedKnightHudIcon(1);
    for (int i = 0; i < 4; ++i) {
        const auto opponent = world.addKnight<AITag>(-30, static_cast<float>(i), 0, "Ruy");
        world.component<AISkinCMP>(opponent).icon = const_cast<vexil::texture*>(portrait);
        world.knight(opponent).health = static_cast<std::uint8_t>(100 - 25 * i);
    }
    // With no portrait the fifth knight still gets its bar and name; only four portrait draws are
    // counted.
    world.component<AISkinCMP>(world.addKnight<AITag>(-30, 9, 0, "Sol")).icon = nullptr; // no portrait: the rest still shows

    for (const int height : {720, 1080}) {
        SCOPED_TRACE(std::to_string(height) + " lines");
        const float s = static_cast<float>(height) / 720.0f;
        const float baseY = static_cast<float>(height) - 55 * s;
        // At 1080 lines the bar is 120 x 15: 80 x 1.5 and 10 x 1.5, cut to integers.
        const auto bw = static_cast<float>(static_cast<int>(80 * s)), bh = static_cast<float>(static_cast<int>(10 * s));
        draw(height);
        EXPECT_EQ(texturesOf(portrait), 4);
        for (int i = 0; i < 5; ++i) {
            const float x = static_cast<float>(i) * 90 * s + 10 * s;
            const auto ix = static_cast<float>(static_cast<int>(x)), iy = static_cast<float>(static_cast<int>(baseY));
            const int health = i < 4 ? 100 - 25 * i : 100;
            EXPECT_TRUE(drewRectangle({static_cast<float>(static_cast<int>(x + 2)), static_cast<float>(static_cast<int>(baseY + 2)), bw, bh},
                                      {0, 0, 0, 150}))
                << i;
            EXPECT_TRUE(drewRectangle({ix - 1, iy - 1, bw + 2, bh + 2}, vexil::Black)) << i;
            EXPECT_TRUE(drewRectangle({ix, iy, bw, bh}, {40, 40, 40, 255})) << i;
            EXPECT_TRUE(drewRectangle({ix, iy, static_cast<float>(static_cast<int>(80 * s * static_cast<float>(health) / 100)), bh},
                                      hudColours::healthColour(health)))
                << i;
        }
        const auto portraits = calls("drawTextureEx");
        const auto first = std::find_if(portraits.begin(), portraits.end(), [&](const RecordedCall& c) { return c.resource == portrait; });
        ASSERT_NE(first, portraits.end());
        EXPECT_EQ(first->numbers, (std::vector<float>{10 * s, baseY - 36 * s, 0, 0.12f * s}));
        const auto nameY = static_cast<float>(static_cast<int>(15 * s + baseY));
        const RecordedCall shadow = text("Sol");
        EXPECT_EQ(shadow.numbers, (std::vector<float>{static_cast<float>(static_cast<int>(4 * 90 * s + 10 * s + 2)), nameY + 2,
                                                      static_cast<float>(static_cast<int>(18 * s))}));
    }
    // At 720 lines: x = 10, 100, 190, 280, bars 80 x 10 at y = 665.
    draw(720);
    for (const float x : {10.0f, 100.0f, 190.0f, 280.0f}) EXPECT_TRUE(drewRectangle({x, 665, 80, 10}, {40, 40, 40, 255})) << x;
}

// Knights of other online players use the portrait of the fixed skin OTHER_PLAYER_SKIN. They take
// slots in store order, mixed with the computer's knights.
TEST_F(HudTest, OtherPlayersKnightsTakeTheirPlaceInTheOpponentsRowWithTheirSkinsPortrait) {
    const vexil::texture* computerFace = hud.textures().getEquippedKnightHudIcon(2);
    const vexil::texture* otherPlayerFace = hud.textures().getEquippedKnightHudIcon(HudMarkers::OTHER_PLAYER_SKIN);
    ASSERT_NE(computerFace, otherPlayerFace);
    const auto ana = world.addKnight<OnlinePlayerTag>(-30, 0, 0, "Ana");
    world.knight(ana).health = 40;
    world.component<AISkinCMP>(world.addKnight<AITag>(-30, 1, 0, "Ruy")).icon = const_cast<vexil::texture*>(computerFace);
    world.addKnight<OnlinePlayerTag>(-30, 2, 0, "Bea");
    draw();
    // In store order at x = 10, 100, 190, each with its portrait, bar and name.
    const auto portraits = calls("drawTextureEx");
    std::vector<std::pair<float, const void*>> row;
    for (const RecordedCall& c : portraits) // the row's, not the player's own portrait
        if (c.numbers[1] == 720 - 55 - 36) row.emplace_back(c.numbers[0], c.resource);
    EXPECT_EQ(row, (std::vector<std::pair<float, const void*>>{{10.0f, otherPlayerFace}, {100.0f, computerFace}, {190.0f, otherPlayerFace}}));
    // A health of 40 fills 32 of the 80 px.
    EXPECT_TRUE(drewRectangle({10, 665, 32, 10}, hudColours::healthColour(40))) << "Ana's bar at 40 of 100";
    EXPECT_TRUE(drewRectangle({190, 665, 80, 10}, hudColours::healthColour(100)));
    EXPECT_EQ(text("Ana").numbers[0], 12.0f) << "the shadow, 2 px right of the bar";
    EXPECT_EQ(text("Bea").numbers[0], 192.0f);
}

TEST_F(HudTest, ALongOpponentNameIsCutToTheBarWidthWithAnEllipsis) {
    world.addKnight<AITag>(-30, 0, 0, "Constanza de la Vega");
    world.addKnight<AITag>(-30, 1, 0, "Íñigo Íñiguez");
    draw();
    // The recorder measures 9 px a character at size 18: 8 characters fit in 80 px.
    EXPECT_TRUE(recorder.drewText("Const..."));
    EXPECT_TRUE(recorder.drewText("Íñigo..."));
    for (const RecordedCall& c : calls("drawText"))
        if (c.numbers[1] > 600) {
            EXPECT_LE(recorder.measureText(c.text, 18), 80) << c.text;
        }
}

} // namespace

namespace {

// A remote knight's name and item name come from the network as any bytes at all.
TEST_F(NameTagTest, ARemoteKnightsNameFromTheNetworkIsDrawnCleanedAndBounded) {
    using namespace std::string_literals;
    // The bytes after the embedded terminator are dropped, so the tag shows only the first three
    // letters.
    const auto remote = world.addKnight<OnlinePlayerTag>(10, 0, 0, "Ruy\0\xFF\xFE tail after the terminator"s);
    draw();
    EXPECT_EQ(tags().size(), 1u);

    world.knight(remote).name = "Sol\xC3\n" + std::string(5000, 'x');
    draw();
    const auto texts = recorder.drawnTexts();
    // The tag is drawn after the opponents' row, which shows the name too.
    const auto tag = std::find_if(texts.rbegin(), texts.rend(), [](const std::string& t) { return t.rfind("Sol", 0) == 0; });
    ASSERT_NE(tag, texts.rend());
    EXPECT_EQ(*tag, "Sol??" + std::string(19, 'x') + "..."); // 24 characters in all

    world.knight(world.player).currentItem = ItemType::Shield;
    // An embedded terminator and trailing bytes in the item name the server sent must not show up
    // in the item label.
    world.knight(world.player).currentItemName = "Shield\0junk"s;
    draw();
    EXPECT_TRUE(recorder.drewText("Obj: Escudo")) << "the kind names the item; the name the server sent is not shown";
    EXPECT_FALSE(recorder.drewText("junk"));
}

} // namespace
