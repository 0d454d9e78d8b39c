/*
 * Checks the match display through its states: the loading screen of the first frames, the fades
 * at the end of a match and in the cinematic, and the panels drawn in each state or detail level.
 * It also covers the lobby band, the countdown words, floating damage numbers, that drawing loads
 * no file, and a frame over a simulated match. Each test sets fields of the world's state, draws
 * through the base fixture and reads back the recorded calls. drawingOps keeps only calls whose
 * operation starts with "draw", so projections and text measurements do not count as drawn output.
 */
#include "game/hud/HudTest.hpp"

#include <cmath>
#include <vector>

#include "Graphics/ResourceManager.hpp"
#include "match/HeadlessMatch.hpp"
#include "system/SeededRandom.hpp"
#include "types/Texture.hpp"

namespace {

std::vector<std::string> drawingOps(const RecordingRenderer& r) {
    std::vector<std::string> ops;
    for (const RecordedCall& c : r.calls())
        if (c.op.rfind("draw", 0) == 0) ops.push_back(c.op);
    return ops;
}

// While loadingWarmup is below LOADING_FRAMES, only a black backdrop, the spinning picture and one
// line of text are drawn, in that order. The picture is scaled by 0.4 and centred 40 px above the
// middle. Its rotation is 15 degrees per frame, and the first frame already shows 15, so the
// rotation advances before it is drawn.
TEST_F(HudTest, TheFirstFiveFramesShowOnlyTheLoadingScreenNamingTheArenaAndTheSpinnerTurns15DegreesAFrame) {
    const vexil::texture* picture = hud.textures().loadingPicture();
    ASSERT_NE(picture, nullptr);
    for (int warmup = 0; warmup < MatchHud::LOADING_FRAMES; ++warmup) {
        SCOPED_TRACE("warm-up frame " + std::to_string(warmup));
        world.state.loadingWarmup = warmup;
        draw();
        EXPECT_EQ(drawingOps(recorder), (std::vector<std::string>{"drawRectangle", "drawTextureEx", "drawText"}));
        EXPECT_TRUE(drewRectangle({0, 0, 1280, 720}, vexil::Black));
        const RecordedCall spinner = calls("drawTextureEx").at(0);
        EXPECT_EQ(spinner.resource, picture);
        const float k = 0.4f;
        EXPECT_EQ(spinner.numbers, (std::vector<float>{(1280 - static_cast<float>(picture->width()) * k) * 0.5f,
                                                       (720 - static_cast<float>(picture->height()) * k) * 0.5f - 40.0f,
                                                       15.0f * static_cast<float>(warmup + 1), k}));
        const RecordedCall words = text("CARGANDO NIVEL 1...");
        // The line is centred across the width at y 440, size 35.
        EXPECT_EQ(words.numbers, (std::vector<float>{static_cast<float>((1280 - recorder.measureText(words.text, 35)) / 2), 440, 35}));
        EXPECT_EQ(words.colour, vexil::White);
    }

    // Frame five is the match itself.
    world.state.loadingWarmup = 5;
    draw();
    EXPECT_FALSE(recorder.drewText("CARGANDO"));
}

// At 1080 lines the scale is 0.6 (0.4 x 1.5) and the text sits 120 px below the middle, at size
// int(35 x 1.5) = 52. The shown level is selectedLevelIndex + 1. From 350, one frame reaches 365,
// drawn as 5, so the rotation wraps at 360. It lives in HudAnimation::current() rather than in the
// hud, so a new MatchHud continues from there: 5 + 15 = 20.
TEST_F(HudTest, TheLoadingScreenScalesWithTheHeightAndItsSpinnerWrapsAndCarriesOverToTheNextMatch) {
    world.state.loadingWarmup = 0;
    world.state.selectedLevelIndex = 4;
    HudAnimation::current().loadingRotation = 350.0f; // where the previous match left it
    draw(1080);
    const RecordedCall spinner = calls("drawTextureEx").at(0);
    EXPECT_FLOAT_EQ(spinner.numbers[2], 5.0f);
    EXPECT_FLOAT_EQ(spinner.numbers[3], 0.6f);
    const RecordedCall words = text("CARGANDO NIVEL 5...");
    EXPECT_EQ(words.numbers[1], 540 + 120);
    EXPECT_EQ(words.numbers[2], 52); // int(35 x 1.5)

    MatchHud nextMatch;
    nextMatch.loadTextures();
    recorder.clear();
    nextMatch.drawHUD(world.store(), world.state);
    EXPECT_FLOAT_EQ(calls("drawTextureEx").at(0).numbers[2], 20.0f);
}

// In FADE the alpha is 255 x (1 - timer): 0.5 gives 127, and from 0 down it stays at 255. Note
// that a timer of 1 still draws a rectangle, with alpha 0. The cinematic clears from 3.0 down to
// 2.5 as 255 x (timer - 2.5) / 0.5, so 2.75 gives 127; from 2.5 down nothing is drawn, and above 3
// it stays at 255. SLOWDOWN and DONE draw nothing.
TEST_F(HudTest, TheEndOfTheMatchFadesToBlackAndTheCinematicClearsFromBlack) {
    struct Case {
        MatchState state;
        float timer;
        int alpha; // -1: nothing drawn at all
    };
    const Case cases[] = {
        {MatchState::SLOWDOWN, 1.0f, -1},  {MatchState::FADE, 1.0f, 0},         {MatchState::FADE, 0.5f, 127},
        {MatchState::FADE, 0.0f, 255},     {MatchState::FADE, -0.3f, 255},      {MatchState::CINEMATIC, 3.0f, 255},
        {MatchState::CINEMATIC, 2.75f, 127}, {MatchState::CINEMATIC, 2.5f, -1}, {MatchState::CINEMATIC, 1.0f, -1},
        {MatchState::CINEMATIC, 3.2f, 255}, // a cinematic that starts late stays black instead of wrapping round to clear
        {MatchState::DONE, 0.0f, -1},
    };
    // Emptied so that any drawn call can only come from the fade.
    world.state.damageNumbers = {};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(static_cast<int>(c.state)) + " timer " + std::to_string(c.timer));
        world.state.matchState = c.state;
        world.state.stateTimer = c.timer;
        draw();
        if (c.alpha < 0) {
            EXPECT_TRUE(drawingOps(recorder).empty());
        } else {
            EXPECT_EQ(drawingOps(recorder), std::vector<std::string>{"drawRectangle"});
            EXPECT_TRUE(drewRectangle({0, 0, 1280, 720}, {0, 0, 0, static_cast<std::uint8_t>(c.alpha)}));
        }
    }
}

// In play after the countdown, offline, the display shows health, item, difficulty, the damage
// number, the opponent's name and the minimap rim. It shows none of the countdown word, lobby
// band, editor or spectator band.
TEST_F(HudTest, EachMatchStateDrawsItsOwnPanels) {
    const std::vector<DamageNumber> hits{{3, 1, 0, 20, 1.0f, 1.2f}};
    world.state.damageNumbers = hits;
    world.addKnight<AITag>(20, 0, 0, "Ruy");
    recorder.worldToScreen = {640, 300};

    draw(); // playing, offline, after the countdown
    EXPECT_TRUE(recorder.drewText("100 / 100"));
    EXPECT_TRUE(recorder.drewText("Obj: Ninguno"));
    EXPECT_TRUE(recorder.drewText("NORMAL (1.0x)"));
    EXPECT_TRUE(recorder.drewText("-20"));
    EXPECT_TRUE(recorder.drewText("Ruy"));
    EXPECT_EQ(recorder.count("drawCircleLines"), 1) << "the minimap";
    for (const char* absent : {"SALA DE ESPERA", "EDITOR IA", "C: Alternar", "¡TORVANE!"}) EXPECT_FALSE(recorder.drewText(absent)) << absent;

    // With all of these on at once, online hides the difficulty and the editor is drawn after
    // everything else.
    world.state.countdown = 0.5f;
    world.state.waitingInLobby = true;
    world.state.aiEditorOpen = true;
    world.state.online = true;
    world.state.startsTheMatch = true;
    draw();
    EXPECT_TRUE(recorder.drewText("¡TORVANE!"));
    EXPECT_TRUE(recorder.drewText("SALA DE ESPERA (Pulsa ENTER para empezar)"));
    EXPECT_TRUE(recorder.drewText("EDITOR IA EN VIVO (TAB para salir)"));
    EXPECT_FALSE(recorder.drewText("NORMAL")) << "an online match shows no difficulty";
    EXPECT_EQ(recorder.drawnTexts().back(), "Usa Flechas Arriba/Abajo y Der/Izq") << "the editor is drawn last";

    // Spectating: the damage numbers, the band and the name tags (the player's own too), nothing else.
    world.state = {};
    world.state.mainCamera = world.state.spectatorCamera = HudWorld::behindThePlayer;
    world.state.damageNumbers = hits;
    world.state.spectating = world.state.spectatorCameraActive = true;
    world.state.countdown = 2.5f;
    draw();
    EXPECT_EQ(recorder.drawnTexts(),
              (std::vector<std::string>{"-20", "-20", "C: Alternar Cámara libre   Clic Izq/Der: Cambiar objetivo   ESC: Pantalla de Título",
                                        "Tu", "Ruy"}));
    // The band is 40 px high across the full width at the bottom of the 720 lines, with its text
    // from y 690.
    EXPECT_TRUE(drewRectangle({0, 680, 1280, 40}, {0, 0, 0, 200}));
    EXPECT_EQ(text("C: Alternar Cámara libre   Clic Izq/Der: Cambiar objetivo   ESC: Pantalla de Título").numbers[1], 690);
}

TEST_F(HudTest, WithoutThePlayersKnightOnlyTheDamageNumbersAreDrawn) {
    const std::vector<DamageNumber> hits{{3, 1, 0, 20, 1.0f, 1.2f}};
    world.state.damageNumbers = hits;
    world.state.countdown = 3.5f;
    // Without the player's knight, even the countdown "3" that 3.5 would show is gone; only the
    // damage number remains.
    world.store().removeEntityById(world.player);
    draw();
    EXPECT_EQ(recorder.drawnTexts(), (std::vector<std::string>{"-20", "-20"}));
}

// At the Panels detail, the panels at the screen's edges are drawn: health, item, difficulty and
// the opponents' row. The marks over the world are left out: damage numbers, the no-target notice,
// the countdown word, the editor, the stamina ring and name tags. Spectating or None draws
// nothing, and Full draws everything again.
TEST_F(HudTest, UnderAnOverlayOnlyThePanelsAtTheEdgesOrNothingAreDrawn) {
    const std::vector<DamageNumber> hits{{3, 1, 0, 20, 1.0f, 1.2f}};
    world.state.damageNumbers = hits;
    world.addKnight<AITag>(20, 0, 0, "Ruy");
    recorder.worldToScreen = {640, 300};
    KnightCMP& player = world.knight(world.player);
    player.currentItem = ItemType::BootKick; // a targeted item without a target: "Sin objetivo"
    player.lanceStamina = 40.0f;             // the stamina ring
    world.component<TargetingCMP>(world.player).hasTarget = false;
    world.state.countdown = 0.5f;
    world.state.aiEditorOpen = true;

    world.state.detail = HudDetail::Panels;
    draw();
    for (const char* panel : {"100 / 100", "Obj: Bota a Distancia", "NORMAL (1.0x)", "Ruy"})
        EXPECT_TRUE(recorder.drewText(panel)) << panel;
    for (const char* over : {"-20", "Sin objetivo", "¡TORVANE!", "EDITOR IA"}) EXPECT_FALSE(recorder.drewText(over)) << over;
    EXPECT_EQ(recorder.count("drawRing"), 0) << "no stamina ring";
    const auto names = recorder.callsOf("drawText");
    // Two draws of the name means the row's shadow and text; a name tag would make three.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const RecordedCall& c) { return c.text == "Ruy"; }), 2)
        << "the opponents' row (and its shadow), no name tag";

    world.state.spectating = true;
    draw();
    EXPECT_TRUE(recorder.calls().empty()) << "a spectator's display is all marks over the world and its band";

    world.state.spectating = false;
    world.state.detail = HudDetail::None;
    draw();
    EXPECT_TRUE(recorder.calls().empty());

    world.state.detail = HudDetail::Full;
    draw();
    for (const char* all : {"-20", "Sin objetivo", "¡TORVANE!", "EDITOR IA EN VIVO (TAB para salir)"})
        EXPECT_TRUE(recorder.drewText(all)) << all;
}

// Lengths scale by integer arithmetic, authored x height / 720: at 1080 lines the band starts at y
// 120, is 105 high, and its text is size 45 at y 150, centred across the width.
TEST_F(HudTest, TheLobbyBandSpansTheScreenScaledWithItsHeightAndAsksOnlyTheCreatorToStart) {
    world.state.waitingInLobby = true;
    world.state.online = true;
    struct Case {
        bool creator;
        const char* says;
    };
    for (const Case& c : {Case{true, "SALA DE ESPERA (Pulsa ENTER para empezar)"},
                          Case{false, "SALA DE ESPERA (Esperando a que el creador empiece)"}}) {
        world.state.startsTheMatch = c.creator;
        for (const int height : {720, 1080}) {
            SCOPED_TRACE(std::string{c.says} + ", " + std::to_string(height) + " lines");
            draw(height);
            const int width = height * 16 / 9;
            const auto px = [height](int authored) { return static_cast<float>(authored * height / 720); };
            EXPECT_TRUE(drewRectangle({0, px(80), static_cast<float>(width), px(70)}, {0, 0, 0, 150}));
            const RecordedCall band = text(c.says);
            EXPECT_EQ(band.numbers, (std::vector<float>{static_cast<float>((width - recorder.measureText(band.text, static_cast<int>(px(30)))) / 2),
                                                        px(100), px(30)}));
            EXPECT_EQ(band.colour, vexil::Yellow);
            EXPECT_EQ(recorder.drewText("ENTER"), c.creator) << "a joiner is not told to press ENTER";
        }
    }
}

// The word for the countdown's current second is drawn: (3, 4] shows "3", down to (0, 1] for the
// final word, and nothing at 0 or below or at 6. The alpha is 255 times the part of the second
// left: 3.5 gives 127, 1.75 gives 191, 0.2 gives 51. Digits are 150·s and the final word 100·s,
// centred both ways.
TEST_F(HudTest, TheCountdownShowsEachWordFadingOverItsSecond) {
    struct Case {
        float countdown;
        const char* word; // null: none
        vexil::color colour;
    };
    const Case cases[] = {
        {6.0f, nullptr, {}},
        {4.0f, "3", {255, 100, 100, 255}},
        {3.5f, "3", {255, 100, 100, 127}},
        {2.5f, "2", {255, 200, 100, 127}},
        {1.75f, "1", {255, 255, 100, 191}},
        {0.2f, "¡TORVANE!", {100, 255, 100, 51}},
        {0.0f, nullptr, {}},
        {-1.0f, nullptr, {}},
    };
    for (const int height : {720, 1080}) {
        const float s = static_cast<float>(height) / 720.0f;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(height) + " lines, countdown " + std::to_string(c.countdown));
            world.state.countdown = c.countdown;
            draw(height);
            const auto texts = recorder.drawnTexts();
            const auto words = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
                return t == "3" || t == "2" || t == "1" || t == "¡TORVANE!";
            });
            EXPECT_EQ(words, c.word == nullptr ? 0 : 1);
            if (c.word == nullptr) continue;
            const RecordedCall shown = text(c.word);
            const int size = static_cast<int>(s * (std::string{c.word} == "¡TORVANE!" ? 100.0f : 150.0f));
            const int width = height * 16 / 9;
            EXPECT_EQ(shown.numbers, (std::vector<float>{static_cast<float>((width - recorder.measureText(c.word, size)) / 2),
                                                         static_cast<float>((height - size) / 2), static_cast<float>(size)}));
            EXPECT_EQ(shown.colour, c.colour);
        }
    }
}

// Damage numbers, seen from a camera at the origin looking along render +x.
class DamageNumberTest : public HudTest {
protected:
    DamageNumberTest() {
        world.state.mainCamera = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 60};
        recorder.worldToScreen = {640, 300};
    }
    // The numbers drawn (their main text, not the shadow) for one hit.
    std::vector<RecordedCall> drawnFor(const DamageNumber& hit, int height = 720) {
        numbers_ = {hit};
        world.state.damageNumbers = numbers_;
        draw(height);
        std::vector<RecordedCall> drawn;
        const auto texts = calls("drawText");
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i].text == "-" + std::to_string(hit.amount) && texts[i + 1].text == texts[i].text) drawn.push_back(texts[i + 1]);
        return drawn;
    }
    std::vector<DamageNumber> numbers_;
};

// The hit's life of 0.6 out of 1.2 is half way. The shadow is black, 2 px right and down. At 1080
// lines the size is 72 x 1.5 = 108.
TEST_F(DamageNumberTest, AHeavyHitTenUnitsAwayHalfWayThroughItsLifeIsLargeRedAndHasAShadow) {
    const DamageNumber hit{10, 0, 0, 30, 0.6f, 1.2f};
    const auto drawn = drawnFor(hit);
    ASSERT_EQ(drawn.size(), 1u);
    const int size = 72; // 30 x f 1.2 x g 2 x pop 1
    const int x = 640 - recorder.measureText("-30", size) / 2;
    EXPECT_EQ(drawn[0].numbers, (std::vector<float>{static_cast<float>(x), 300, size}));
    EXPECT_EQ(drawn[0].colour, (vexil::color{255, 50, 50, 255}));
    const RecordedCall shadow = calls("drawText").at(0);
    EXPECT_EQ(shadow.numbers, (std::vector<float>{static_cast<float>(x + 2), 302, size}));
    EXPECT_EQ(shadow.colour, (vexil::color{0, 0, 0, 255}));
    EXPECT_EQ(drawnFor(hit, 1080).at(0).numbers[2], 108);
    // The number is placed where its point projects, the point taken as render coordinates.
    const auto projected = calls("getWorldToScreen").at(0).numbers;
    EXPECT_EQ(std::vector<float>(projected.begin(), projected.begin() + 3), (std::vector<float>{10, 0, 0}));
}

// Size = 30 x f x g x pop, cut to an integer. f = 20 / distance, held within 0.3 to 1.2. g =
// amount / 15, held within 0.8 to 3. For example, 29 at distance 10 gives 30 x 1.2 x 1.9333 =
// 69.6, drawn as 69. Amounts of 30 and up are red, 16 to 29 amber, and lower white. Progress is 1
// - life. The alpha falls linearly over the last 0.3 s: 0.15 left gives 127.
TEST_F(DamageNumberTest, SizeAndColourFollowTheAmountDistanceAndAge) {
    struct Case {
        float x;      // distance along the view
        int amount;
        float life;   // of 1 s
        int size;     // 0: not drawn
        vexil::color colour;
    };
    const Case cases[] = {
        {10, 30, 0.5f, 72, {255, 50, 50, 255}},
        {10, 29, 0.5f, 69, {255, 200, 50, 255}},   // 30 x 1.2 x 1.9333
        {10, 16, 0.5f, 38, {255, 200, 50, 255}},   // g 1.0667
        {10, 15, 0.5f, 36, {255, 255, 255, 255}},
        {10, 5, 0.5f, 28, {255, 255, 255, 255}},   // g at least 0.8
        {10, 90, 0.5f, 108, {255, 50, 50, 255}},   // g at most 3
        {40, 30, 0.5f, 30, {255, 50, 50, 255}},    // f = 0.5
        {2, 30, 0.5f, 72, {255, 50, 50, 255}},     // f at most 1.2
        {140, 1, 0.5f, 7, {255, 255, 255, 255}},   // f at least 0.3
        {10, 30, 0.96f, 43, {255, 50, 50, 255}},   // popping up: progress 0.04, pop 0.6
        {10, 30, 0.82f, 93, {255, 50, 50, 255}},   // settling: progress 0.18, pop 1.3
        {10, 30, 0.15f, 72, {255, 50, 50, 127}},   // fading out over its last 0.3 s
        {10, 30, 0.998f, 0, {}},                   // 4 pixels or less: not drawn
        {150, 30, 0.5f, 18, {255, 50, 50, 255}},   // at the edge of the range
        {160, 30, 0.5f, 0, {}},                    // beyond it
        {-10, 30, 0.5f, 0, {}},                    // behind the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.x) + ", amount " + std::to_string(c.amount) + ", life " + std::to_string(c.life));
        const auto drawn = drawnFor({c.x, 0, 0, c.amount, c.life, 1.0f});
        if (c.size == 0) {
            EXPECT_TRUE(drawn.empty());
            // Numbers culled by range, by being behind the camera or by size are never projected.
            EXPECT_EQ(recorder.count("getWorldToScreen"), 0) << "culled before it is projected";
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].numbers[2], c.size);
        EXPECT_EQ(drawn[0].colour, c.colour);
    }
}

// The warm-up frames, the match frame and each equipped skin index from -1 to 8 are all drawn. The
// resource cache holds as many entries afterwards as before, and no frame is begun inside a HUD
// draw.
TEST_F(HudTest, DrawingLoadsNoFileInAnyState) {
    const std::size_t cached = vexil::ResourceManager::instance().size();
    for (int warmup = 0; warmup <= 5; ++warmup) {
        world.state.loadingWarmup = warmup;
        draw();
    }
    world.knight(world.player).currentItem = ItemType::PositionSwap;
    world.state.countdown = 2.0f;
    world.state.aiEditorOpen = true;
    for (int skin = -1; skin <= 8; ++skin) {
        world.state.equippedKnightIndex = skin;
        draw();
    }
    EXPECT_EQ(vexil::ResourceManager::instance().size(), cached);
    EXPECT_EQ(recorder.count("beginDrawing"), 0) << "no loading frame in the middle of a frame";
}

// A real match store: the player's knight and five computer opponents with their portraits,
// barrels and items, a few seconds into an AI-driven match.
TEST_F(HudTest, AHeadlessMatchShowsEveryOpponentsPortraitBarAndDot) {
    vexil::SeededRandom random{7};
    // A fixed seed makes the simulated match play out the same on every run.
    vexil::ScopedService<IRandom> randomSeam{random};
    HeadlessMatch match{1, 7, 1.0f};
    for (int frame = 0; frame < 240; ++frame) match.step();
    int opponents = 0;
    std::vector<const void*> portraits;
    // Counts the computer's knights that carry a skin component, and collects their portraits.
    match.store().foreach<vexil::TypeList<AISkinCMP>, vexil::TypeList<AITag>>([&](auto&, const AISkinCMP& skin) {
        ++opponents;
        portraits.push_back(skin.icon);
    });
    ASSERT_GE(opponents, 3) << "a few seconds into the match most opponents still ride";

    // The match's own camera is used for both views, so the knights project in front of it.
    world.state.mainCamera = world.state.alternateCamera = match.camera();
    recorder.clear();
    hud.drawHUD(match.store(), world.state);
    for (const void* portrait : portraits) EXPECT_GE(texturesOf(portrait), 1);
    const auto rectangles = calls("drawRectangle");
    const auto barParts = std::count_if(rectangles.begin(), rectangles.end(),
                                        [](const RecordedCall& c) { return c.numbers[1] == 665 && c.numbers[3] == 10; });
    EXPECT_EQ(barParts, 2 * opponents) << "one bar (background and fill) per opponent";
    // Matches the player's health text, whatever its current value.
    EXPECT_TRUE(recorder.drewText(" / 100"));
}

} // namespace
