/*
 * Drives the live AI editor with scripted key taps, and checks the four tuning values it steps and
 * the panel it draws; a last test covers the difficulty label. The fixture writes known starting
 * values into the AI system singleton and opens the editor. Each frame() call taps keys, runs one
 * editor update, advances the input and updates again, so one call acts as one press. The base
 * fixture's destructor restores the singleton values and the configuration, so these writes do not
 * reach other tests.
 */
#include "game/hud/HudTest.hpp"

#include "support/ScriptedInput.hpp"

namespace {

class AIEditorTest : public HudTest {
protected:
    // These starting values give the panel text and the step arithmetic below known results, such
    // as 46.00 on the first row.
    AIEditorTest() {
        AI_SYS& ai = AI_SYS::instance();
        ai.edgeDistance = 46.0f;
        ai.criticalDistance = 6.0f;
        ai.attackSpeed = 1.3f;
        ai.chargeSpeed = 1.4f;
        world.state.aiEditorOpen = true;
    }
    // One frame of the open editor with these keys pressed, and one with them let go.
    void frame(std::initializer_list<InputKey> keys) {
        // All keys are tapped before the first update, so a call with several keys shows how the
        // editor resolves them within a single frame.
        for (const InputKey key : keys) input.tap(key);
        hud.updateAIDebugMenu();
        input.update();
        hud.updateAIDebugMenu();
        input.update();
    }
    // The selected row, 0 to 3, read straight from the editor.
    int row() const { return hud.aiEditor().aiEditorRow(); }

    ScriptedInput input;
    // Registers the scripted input as the input service while the fixture lives, so the editor
    // reads these taps.
    vexil::ScopedService<IInputManager> inputSeam{input};
};

// With four rows, up from row 0 wraps to 3 and down from 3 wraps to 0; S and W act like down and
// up.
TEST_F(AIEditorTest, TheSelectedRowMovesWithTheArrowsOrWAndSAndWrapsAround) {
    EXPECT_EQ(row(), 0);
    frame({KEY_UP});
    EXPECT_EQ(row(), 3);
    frame({KEY_DOWN});
    EXPECT_EQ(row(), 0);
    frame({KEY_S});
    frame({KEY_S});
    EXPECT_EQ(row(), 2);
    frame({KEY_W});
    EXPECT_EQ(row(), 1);
    frame({KEY_UP, KEY_DOWN});
    EXPECT_EQ(row(), 1) << "up and down in one frame cancel out";
    frame({});
    EXPECT_EQ(row(), 1);
}

// Each press moves the selected value by a fixed step for its row: 1.0 for the edge distance (46 +
// 5 = 51), 0.5 for the critical distance (6 to 6.5) and 0.1 for both speeds (1.3 to 1.2, 1.4 to
// 1.5).
TEST_F(AIEditorTest, RightAndLeftStepTheSelectedLiveValueWithoutLimits) {
    AI_SYS& ai = AI_SYS::instance();
    for (int press = 0; press < 5; ++press) frame({KEY_RIGHT});
    EXPECT_FLOAT_EQ(ai.edgeDistance, 51.0f);
    frame({KEY_A});
    EXPECT_FLOAT_EQ(ai.edgeDistance, 50.0f);
    // Applying both keys would give 50 - 1 + 1 = 50; the value becomes 51, so only the increase is
    // applied.
    frame({KEY_A, KEY_D});
    EXPECT_FLOAT_EQ(ai.edgeDistance, 51.0f) << "when both are pressed the increase wins";

    frame({KEY_DOWN, KEY_D}); // moves first, then steps the newly selected row
    EXPECT_FLOAT_EQ(ai.criticalDistance, 6.5f);
    frame({KEY_DOWN});
    frame({KEY_LEFT});
    // Steps of 0.1 are not exact in float, hence the tolerance.
    EXPECT_NEAR(ai.attackSpeed, 1.2f, 1e-6f);
    frame({KEY_DOWN});
    frame({KEY_RIGHT});
    EXPECT_NEAR(ai.chargeSpeed, 1.5f, 1e-6f);
    // The edge distance is unchanged, so each step touches only the selected row.
    EXPECT_FLOAT_EQ(ai.edgeDistance, 51.0f);

    frame({KEY_UP});
    // There is no lower bound: 0.05 - 0.1 goes negative, and the panel prints it to two decimals.
    ai.attackSpeed = 0.05f;
    frame({KEY_LEFT});
    EXPECT_LT(ai.attackSpeed, 0.0f);
    draw();
    EXPECT_TRUE(recorder.drewText("> Velocidad Ataque: -0.05"));
}

// The panel is a fixed 420 x 240 rectangle at (10, 100) at any height. Its rows sit 40 px apart
// from y 160, and the selected row starts with "> " and is green.
TEST_F(AIEditorTest, ThePanelListsTheFourLiveValuesWithTheSelectedRowMarkedInGreen) {
    frame({KEY_S});
    for (const int height : {720, 1080}) {
        draw(height); // fixed pixels at any height
        EXPECT_TRUE(drewRectangle({10, 100, 420, 240}, {0, 0, 0, 220}));
        const RecordedCall title = text("EDITOR IA EN VIVO (TAB para salir)");
        EXPECT_EQ(title.numbers, (std::vector<float>{20, 110, 20}));
        EXPECT_EQ(title.colour, vexil::Yellow);
        const struct {
            const char* line;
            float y;
            vexil::color colour;
        } rows[] = {{"  Distancia Abismo: 46.00", 160, vexil::White},
                    {"> Distancia Crítica: 6.00", 200, vexil::Green},
                    {"  Velocidad Ataque: 1.30", 240, vexil::White},
                    {"  Velocidad Carga: 1.40", 280, vexil::White}};
        for (const auto& r : rows) {
            const RecordedCall drawn = text(r.line);
            EXPECT_EQ(drawn.numbers, (std::vector<float>{20, r.y, 20})) << r.line;
            EXPECT_EQ(drawn.colour, r.colour) << r.line;
        }
        const RecordedCall hint = text("Usa Flechas Arriba/Abajo y Der/Izq");
        EXPECT_EQ(hint.numbers, (std::vector<float>{20, 315, 15}));
        EXPECT_EQ(hint.colour, vexil::LightGray);
    }
}

// The level falls into four bands by its lower edge: below 0.7, from 0.7, from 1.3, and 2.0 and
// up. The multiplier is cut to one decimal, not rounded (0.69 shows 0.6, 1.25 shows 1.2). The 200
// px bar fills from 0.5 to 2.5: fill = (level - 0.5) / 2 x 200, so 1.0 gives 50 and 3.0 is held at
// 200. Levels at or below 0.5 give 0.
TEST_F(HudTest, TheDifficultyLabelNamesTheLevelsBandWithABarFullAtTwoAndAHalf) {
    struct Case {
        float level;
        const char* text;
        vexil::color colour;
        int fill; // pixels at 720 lines; -1: not checked
    };
    const Case cases[] = {
        {0.5f, "FÁCIL (0.5x)", {50, 220, 50, 255}, 0},
        {0.69f, "FÁCIL (0.6x)", {50, 220, 50, 255}, -1},
        {0.7f, "NORMAL (0.7x)", {230, 200, 40, 255}, -1},
        {1.0f, "NORMAL (1.0x)", {230, 200, 40, 255}, 50},
        {1.25f, "NORMAL (1.2x)", {230, 200, 40, 255}, 75},
        {1.3f, "DIFÍCIL (1.3x)", {230, 130, 30, 255}, -1},
        {2.0f, "EXTREMO (2.0x)", {220, 50, 50, 255}, 150},
        {3.0f, "EXTREMO (3.0x)", {220, 50, 50, 255}, 200},
        {0.2f, "FÁCIL (0.2x)", {50, 220, 50, 255}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_config.level = c.level;
        draw();
        const RecordedCall shadow = text(c.text);
        EXPECT_EQ(shadow.numbers, (std::vector<float>{1062, 152, 18}));
        const auto texts = calls("drawText");
        // The shadow and the label share their text; searching from the end finds the label, which
        // is drawn after its shadow.
        const auto label = std::find_if(texts.rbegin(), texts.rend(), [&](const RecordedCall& t) { return t.text == c.text; });
        EXPECT_EQ(label->numbers, (std::vector<float>{1060, 150, 18}));
        EXPECT_EQ(label->colour, c.colour);
        // The bar is drawn as a shadow 2 px down-right, a black frame 1 px out, a dark background,
        // then the fill.
        EXPECT_TRUE(drewRectangle({1062, 177, 200, 8}, {0, 0, 0, 150}));
        EXPECT_TRUE(drewRectangle({1059, 174, 202, 10}, vexil::Black));
        EXPECT_TRUE(drewRectangle({1060, 175, 200, 8}, {40, 40, 40, 255}));
        if (c.fill >= 0) {
            EXPECT_TRUE(drewRectangle({1060, 175, static_cast<float>(c.fill), 8}, c.colour));
        }
    }

    g_config.level = 1.0f;
    // At 1080 lines the bar grows to 300 x 12 and the text to size 27, one and a half times the
    // 720-line sizes.
    draw(1080);
    EXPECT_TRUE(drewRectangle({1600, 262, 300, 12}, {40, 40, 40, 255}));
    EXPECT_EQ(text("NORMAL (1.0x)").numbers, (std::vector<float>{1602, 227, 27}));
}

} // namespace
