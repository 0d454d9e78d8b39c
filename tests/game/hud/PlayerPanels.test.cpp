/*
 * Tests the player HUD panels: the health bar with its frame, numbers and portrait, the stamina
 * ring above the knight, and the item slot with its icon and Spanish label. Each test sets fields
 * on the player's knight or the world state, calls draw at a screen height, and then checks the
 * calls the recorder captured, by call name and in order: drawTextureEx, drawRectangle, drawText
 * and drawRing. Expected positions are 720-line layouts scaled by height / 720 and truncated to
 * whole pixels, so 1080 lines use a factor of 1.5.
 */
#include "game/hud/HudTest.hpp"

#include <cmath>
#include <string>

#include "Graphics/ResourceManager.hpp"
#include "systems/ItemCatalogue.hpp"

namespace {

// Scales a 720-line rectangle by s and truncates each part toward zero, as the HUD snaps to whole
// pixels; at s 1.5, (73, 62, 255, 35) becomes (109, 93, 382, 52).
std::vector<float> xywh(float s, float x, float y, float w, float h) {
    return {static_cast<float>(static_cast<int>(x * s)), static_cast<float>(static_cast<int>(y * s)),
            static_cast<float>(static_cast<int>(w * s)), static_cast<float>(static_cast<int>(h * s))};
}

TEST_F(HudTest, TheHealthBarSitsOnItsFrameAndScalesWithTheScreenHeight) {
    for (const int height : {720, 1080}) {
        SCOPED_TRACE(std::to_string(height) + " lines");
        // Gives 1 at 720 lines and 1.5 at 1080, so one set of expectations covers both heights.
        const float s = static_cast<float>(height) / 720.0f;
        world.knight(world.player).health = 100;
        draw(height);
        const RecordedCall plate = calls("drawTextureEx").at(0);
        EXPECT_EQ(plate.resource, hud.textures().healthBarFrame());
        // The frame is the first textured draw; its position and scale are scaled but not
        // truncated, unlike the rectangles.
        EXPECT_EQ(plate.numbers, (std::vector<float>{10 * s, 0, 0, 0.4f * s}));

        // At 1080 lines the bar lands at (105, 88, 382, 52), since 59 * 1.5 = 88.5 and 255 * 1.5 =
        // 382.5 are truncated.
        const auto bar = xywh(s, 70, 59, 255, 35);
        // A translucent shadow offset by 3 pixels at 720 lines, scaled with the rest.
        EXPECT_TRUE(drewRectangle(xywh(s, 73, 62, 255, 35), {0, 0, 0, 150}));
        // The black border stays 2 pixels wide at every height: it is not scaled, only grown by 4
        // around the scaled bar.
        EXPECT_TRUE(drewRectangle({bar[0] - 2, bar[1] - 2, bar[2] + 4, bar[3] + 4}, vexil::Black));
        EXPECT_TRUE(drewRectangle(bar, {40, 40, 40, 255}));
        // Full health fills 250 of the 255-pixel track, so the fill never reaches the track's
        // right end; at 1080 lines that is 375 pixels.
        EXPECT_TRUE(drewRectangle({bar[0], bar[1], static_cast<float>(static_cast<int>(250 * s)), bar[3]}, {50, 220, 50, 255}));

        const auto size = static_cast<float>(static_cast<int>(20 * s));
        const auto texts = calls("drawText");
        ASSERT_GE(texts.size(), 2u);
        // The first text is the shadow pass, 2 unscaled pixels right of and below the white main
        // text and in translucent black.
        EXPECT_EQ(texts[0].text, "100 / 100");
        EXPECT_EQ(texts[0].numbers, (std::vector<float>{static_cast<float>(static_cast<int>(150 * s) + 2),
                                                        static_cast<float>(static_cast<int>(67 * s) + 2), size}));
        EXPECT_EQ(texts[0].colour, (vexil::color{0, 0, 0, 200}));
        EXPECT_EQ(texts[1].numbers, (std::vector<float>{static_cast<float>(static_cast<int>(150 * s)),
                                                        static_cast<float>(static_cast<int>(67 * s)), size}));
        EXPECT_EQ(texts[1].colour, vexil::White);

        // The portrait is the second textured draw, after the frame; with the default skin it is
        // skin 0's icon.
        const RecordedCall face = calls("drawTextureEx").at(1);
        EXPECT_EQ(face.resource, hud.textures().getEquippedKnightHudIcon(0));
        EXPECT_EQ(face.numbers, (std::vector<float>{155 * s, 100 * s, 0, 0.2f * s}));
    }
}

// The fill is health * 2.5 truncated, so 75 gives 187 and 25 gives 62. The colour bands are green
// above 75, yellow from 51 to 75, orange from 26 to 50, and red at 25 and below.
TEST_F(HudTest, TheHealthBarFillsInProportionInTheColourOfItsBand) {
    struct Case {
        int health;
        int fill; // pixels at 720 lines
        vexil::color colour;
    };
    const Case cases[] = {
        {100, 250, {50, 220, 50, 255}}, {76, 190, {50, 220, 50, 255}}, {75, 187, {230, 200, 40, 255}},
        {51, 127, {230, 200, 40, 255}}, {50, 125, {230, 130, 30, 255}}, {26, 65, {230, 130, 30, 255}},
        {25, 62, {220, 50, 50, 255}},   {0, 0, {220, 50, 50, 255}},
        {200, 250, {50, 220, 50, 255}}, // a byte from the network past 100 fills the bar and no further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        // Health is stored as a byte, so 200 fits but is outside the 0 to 100 scale.
        world.knight(world.player).health = static_cast<std::uint8_t>(c.health);
        draw();
        // At 720 lines the scale is 1, so the bar's coordinates are used as they are.
        EXPECT_TRUE(drewRectangle({70, 59, static_cast<float>(c.fill), 35}, c.colour));
        // The label shows the raw health, so 200 still reads "200 / 100" while the fill stops at
        // 250.
        EXPECT_TRUE(recorder.drewText(std::to_string(c.health) + " / 100"));
    }
}

TEST_F(HudTest, ThePortraitIsTheEquippedSkinsAndTheDefaultKnightsForAnUnknownSkin) {
    const struct {
        int skin;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 0}, {7, 0}, {8, 0}, {-1, 0}};
    const vexil::texture* defaultFace = hud.textures().getEquippedKnightHudIcon(0);
    // Skins 1 to 3 have their own icons, while skin 6 falls back to the default, so the cases
    // below can tell a real portrait from the fallback.
    for (int skin = 1; skin <= 3; ++skin) EXPECT_NE(hud.textures().getEquippedKnightHudIcon(skin), defaultFace) << skin;
    EXPECT_EQ(hud.textures().getEquippedKnightHudIcon(6), defaultFace);
    for (const auto& c : cases) {
        world.state.equippedKnightIndex = c.skin;
        draw();
        // Index 1 is the portrait, because the health bar frame always comes first.
        EXPECT_EQ(calls("drawTextureEx").at(1).resource, hud.textures().getEquippedKnightHudIcon(c.shown)) << "skin " << c.skin;
    }
}

class StaminaRingTest : public HudTest {
protected:
    StaminaRingTest() {
        // Puts the player knight at world (4, -2, 1). The recorder then projects any point to
        // screen (600, 400), which makes the ring's screen position exact.
        world.at(world.player) = {4, -2, 1};
        recorder.worldToScreen = {600, 400};
    }
    std::vector<RecordedCall> rings() { return calls("drawRing"); }
};

// A full lance draws no ring and skips the world-to-screen projection entirely.
TEST_F(StaminaRingTest, AFullRestedLanceShowsNoRing) {
    draw();
    EXPECT_TRUE(rings().empty());
    EXPECT_EQ(recorder.count("getWorldToScreen"), 0);
}

// The arc ends at -1.570795 + min(stamina, 100) / 100 * 6.28318, so 25 ends at 0 and 150 is capped
// like 100. Exhaustion turns the arc red even while charging; charging alone turns it amber.
TEST_F(StaminaRingTest, TheArcStartsAtTheTopAndFollowsTheStaminaInTheLancesStateColour) {
    struct Case {
        float stamina;
        bool exhausted, charging;
        float end; // radians; the arc starts at -1.570795
        vexil::color colour;
    };
    const Case cases[] = {
        {50, false, false, 1.570795f, {50, 220, 50, 200}},
        {25, false, true, 0.0f, {255, 200, 0, 200}},
        {100, true, false, 4.712385f, {200, 50, 50, 200}}, // exhausted at 100: still a full ring, in red
        {50, true, true, 1.570795f, {200, 50, 50, 200}},
        {150, true, false, 4.712385f, {200, 50, 50, 200}},
    };
    for (const int height : {720, 1080}) {
        const float s = static_cast<float>(height) / 720.0f;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(height) + " lines, stamina " + std::to_string(c.stamina));
            KnightCMP& knight = world.knight(world.player);
            knight.lanceStamina = c.stamina;
            knight.staminaExhausted = c.exhausted;
            knight.charging = c.charging;
            draw(height);
            const auto drawn = rings();
            ASSERT_EQ(drawn.size(), 2u);
            // The ring sits 45 scaled pixels left of the projected point and is truncated: at 1080
            // lines, 600 - 67.5 gives 532. The vertical position is not offset.
            const float cx = static_cast<float>(static_cast<int>(600 - 45 * s));
            // The first ring is a dark full circle behind the stamina arc, with radii 14 and 22
            // scaled.
            EXPECT_EQ(drawn[0].numbers, (std::vector<float>{cx, 400, 14 * s, 22 * s, 0.0f, 6.28318f}));
            EXPECT_EQ(drawn[0].colour, (vexil::color{0, 0, 0, 120}));
            EXPECT_FLOAT_EQ(drawn[1].numbers[4], -1.570795f);
            EXPECT_NEAR(drawn[1].numbers[5], c.end, 1e-4f);
            EXPECT_EQ(drawn[1].colour, c.colour);
        }
    }
    // Anchored 1.2 above the knight, in render coordinates.
    const auto projected = calls("getWorldToScreen").at(0).numbers;
    // World (4, -2, 1) becomes render (4, 2.2, -2): the render y axis carries world z plus 1.2,
    // and the render z axis carries world y.
    EXPECT_FLOAT_EQ(projected[0], 4.0f);
    EXPECT_FLOAT_EQ(projected[1], 2.2f);
    EXPECT_FLOAT_EQ(projected[2], -2.0f);
}

TEST_F(StaminaRingTest, AnEmptyLanceShowsOnlyTheDarkRingAndAKnightBehindTheCameraNone) {
    world.knight(world.player).lanceStamina = 0;
    world.knight(world.player).staminaExhausted = true;
    draw();
    // At zero stamina only the dark background ring is drawn, with no zero-length arc over it.
    EXPECT_EQ(rings().size(), 1u);

    // The alternate camera, held, looks away from the knight.
    world.state.alternateCameraHeld = true;
    // This camera sits at x 10 and is aimed toward x 20, so the knight's anchor at render x 4 is
    // behind it and no ring is drawn.
    world.state.alternateCamera = {{10, 3, 0}, {20, 3, 0}, {0, 1, 0}, 60};
    draw();
    EXPECT_TRUE(rings().empty());
}

TEST_F(HudTest, TheItemSlotIsGreyAndEmptyWithoutAnItemAndGoldWithItsIconWhileHoldingOne) {
    const vexil::color grey{150, 150, 150, 255}, gold{255, 215, 0, 255};
    for (const int height : {720, 1080}) {
        SCOPED_TRACE(std::to_string(height) + " lines");
        const float s = static_cast<float>(height) / 720.0f;
        // The screen is 16:9, so W is 1280 at 720 lines and 1920 at 1080. At 720 lines the slot
        // starts at (1050, 15) and is 120 pixels wide.
        const int W = height * 16 / 9;
        const int x0 = W - static_cast<int>(230 * s), y0 = static_cast<int>(15 * s), n = static_cast<int>(120 * s);
        const auto labelX = static_cast<float>(W - static_cast<int>(480 * s)), labelY = static_cast<float>(static_cast<int>(50 * s));
        const auto labelSize = static_cast<float>(static_cast<int>(20 * s));

        KnightCMP& knight = world.knight(world.player);
        knight.currentItem = ItemType::None;
        knight.currentItemName = "None";
        draw(height);
        // The helper's match for the label is the shadow pass, 2 pixels offset; the main label is
        // the later draw, found by searching backwards.
        EXPECT_EQ(text("Obj: Ninguno").numbers, (std::vector<float>{labelX + 2, labelY + 2, labelSize}));
        const auto labels = calls("drawText");
        const auto main = std::find_if(labels.rbegin(), labels.rend(), [](const RecordedCall& c) { return c.text == "Obj: Ninguno"; });
        EXPECT_EQ(main->numbers, (std::vector<float>{labelX, labelY, labelSize}));
        EXPECT_EQ(main->colour, grey);
        EXPECT_TRUE(drewRectangle({static_cast<float>(x0 - 2), static_cast<float>(y0 - 2), static_cast<float>(n + 4), static_cast<float>(n + 4)}, grey));
        // The slot's inside is translucent black; the grey or gold square 2 pixels larger behind
        // it shows as the border.
        EXPECT_TRUE(drewRectangle({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(n), static_cast<float>(n)}, {0, 0, 0, 180}));
        const RecordedCall icon = calls("drawTextureEx").back();
        EXPECT_EQ(icon.resource, hud.textures().getItemTexture(ItemType::None));
        // The icon is the last textured draw, half-scaled and set 45 and 40 scaled pixels up and
        // left of the slot's corner. Even ItemType::None has a texture.
        EXPECT_EQ(icon.numbers, (std::vector<float>{static_cast<float>(x0 - static_cast<int>(45 * s)),
                                                    static_cast<float>(y0 - static_cast<int>(40 * s)), 0, 0.5f * s}));

        knight.currentItem = ItemType::Shield;
        knight.currentItemName = "Shield";
        draw(height);
        EXPECT_TRUE(drewRectangle({static_cast<float>(x0 - 2), static_cast<float>(y0 - 2), static_cast<float>(n + 4), static_cast<float>(n + 4)}, gold));
        EXPECT_EQ(calls("drawTextureEx").back().resource, hud.textures().getItemTexture(ItemType::Shield));
        // The label comes from the item kind, not from the currentItemName string.
        EXPECT_TRUE(recorder.drewText("Obj: Escudo")) << "the Spanish name, whatever name the knight carries";
    }
}

TEST_F(HudTest, EveryItemKindHasItsOwnIconAndAnUnknownKindShowsTheEmptySlot) {
    // By ItemType value: the image files are named in Spanish, some apart from the kind's name.
    const char* const files[] = {"none",     "velocidad", "curacion", "lanza",        "escudo", "muelle",
                                 "scarecrow", "knockbach", "dash",     "control_loss", "empuje", "swap"};
    std::vector<const vexil::texture*> icons;
    for (int kind = 0; kind <= 11; ++kind) {
        const vexil::texture* icon = hud.textures().getItemTexture(static_cast<ItemType>(kind));
        ASSERT_NE(icon, nullptr) << kind;
        // Equality with the resource manager's texture for the same path shows that the HUD uses
        // the managed texture for that file.
        EXPECT_EQ(icon, vexil::ResourceManager::instance().getTexture(std::string{"./assets/imgs/object/object_"} +
                                                                      files[kind] + ".png"))
            << "item " << kind;
        // Counting earlier icons checks that no two of the twelve kinds share a texture.
        EXPECT_EQ(std::count(icons.begin(), icons.end(), icon), 0) << "item " << kind << " shares an icon";
        icons.push_back(icon);
    }
    // Values past the last kind, including 255, fall back to the None icon.
    EXPECT_EQ(hud.textures().getItemTexture(static_cast<ItemType>(12)), icons[0]);
    EXPECT_EQ(hud.textures().getItemTexture(static_cast<ItemType>(255)), icons[0]);

    // The roulette: the slot turns gold and shows whatever kind the item system has just drawn.
    KnightCMP& knight = world.knight(world.player);
    knight.rolling = true;
    knight.currentItemName = "Rolling...";
    for (const ItemType shown : {ItemType::Dash, ItemType::Spring}) {
        knight.currentItem = shown;
        draw();
        EXPECT_EQ(calls("drawTextureEx").back().resource, hud.textures().getItemTexture(shown));
        // A 720-line slot border at (1048, 13, 124, 124) in gold marks a roll in progress.
        EXPECT_TRUE(drewRectangle({1048, 13, 124, 124}, {255, 215, 0, 255}));
        EXPECT_TRUE(recorder.drewText("Obj: Sorteando...")) << "a Spanish word for the roulette, never the kind it shows";
    }
}

TEST_F(HudTest, TheItemLabelNamesEveryKindInSpanishAsTheTutorialDoes) {
    const char* const names[] = {"Ninguno", "Bota de Velocidad", "Jamón", "Lanza Torpedo", "Escudo", "Muelle",
                                 "Espantapájaros", "Poción de Fuerza", "Embestida", "Café", "Bota a Distancia", "Portal"};
    KnightCMP& knight = world.knight(world.player);
    // Kind 12 is one past the last kind, so its expected label is the None name at index 0.
    for (int kind = 0; kind <= 12; ++kind) {
        knight.currentItem = static_cast<ItemType>(kind);
        // Uses the catalogue's name, as the item system stores it, so the test checks that the
        // HUD's Spanish label matches that name.
        knight.currentItemName = std::string{itemCatalogue::displayName(knight.currentItem)}; // what the item system keeps
        draw();
        const std::string expected = std::string{"Obj: "} + names[kind <= 11 ? kind : 0];
        EXPECT_TRUE(recorder.drewText(expected)) << "kind " << kind;
    }
}

} // namespace
