/*
 * Drives SettingsScene through a headless front end whose fake input, sound, renderer and
 * difficulty services record what the scene asks of them. Each test opens the scene from the main
 * menu or the pause menu, feeds keys, pointer moves, clicks and wheel turns frame by frame, and
 * checks the highlighted row, editing state, scroll values, the remembered globals, bus volume
 * calls, window calls, saved difficulty and drawn text. The remembered volumes, window mode, last
 * row and the camera's invertY outlive a scene, so the fixture resets them in its constructor and
 * destructor. Timings count frames of 1/60 s.
 */
#include "scenes/SettingsScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "save/AIConfigFile.hpp"
#include "support/FileBytes.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "systems/CameraConfig.hpp"
#include "systems/ai/AIConfigData.hpp"

namespace {

// Each test starts as a fresh run would: the settings' remembered values at their start.
class SettingsTest : public ::testing::Test {
protected:
    // The fakes every test inspects; frame() passes the scene to it for one whole frame.
    HeadlessFrontEnd services;
    std::unique_ptr<SettingsScene> settings;

    // Every volume starts at 5, which the entry test expects as 0.5 on each bus.
    SettingsTest() {
        g_musicVolume = g_voiceVolume = g_sfxVolume = g_menuVolume = 5;
        g_currentWindowMode = SettingsScene::FULLSCREEN;
        g_lastSettingsOption = 0;
        CameraConfig::instance().invertY = false;
    }
    // previousScene is static, so it is put back to the main menu lest the next test open as if
    // from the pause.
    ~SettingsTest() override {
        CameraConfig::instance().invertY = false;
        SettingsScene::previousScene = SceneType::MAIN_MENU;
    }

    // previousScene is set before the scene is built because it decides the opener to return to
    // and the row count, 8 from the main menu and 7 from the pause.
    void open(SceneType from) {
        SettingsScene::previousScene = from;
        settings = std::make_unique<SettingsScene>();
        settings->enter();
        frame(); // the wait of the entry ends, unless a confirm is still held
    }
    // A frame's update alone: the renderer keeps what the update asked of it.
    void updateOnly() {
        settings->update();
        services.input.update();
    }
    void frame() { services.frame(*settings); }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // Held for one frame, then a frame with everything up.
    void tap(InputKey key) {
        // A press and a release in separate frames, so the scene sees the key go down and come up.
        services.input.press(key);
        frame();
        services.input.release(key);
        frame();
    }
    // Ten idle frames after each tap let the repeat delay pass, so every tap moves exactly one
    // row; the rows wrap, so any row is reached going down.
    void goTo(int row) {
        while (settings->getSelectedIndex() != row) {
            tap(KEY_DOWN);
            frames(10); // the repeat delay passes
        }
    }
    // rfind at position 0 keeps only calls that begin with the prefix.
    std::vector<std::string> busCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : services.sound.calls)
            if (call.rfind("setBusVolume", 0) == 0)
                calls.push_back(call);
        return calls;
    }
};

// The cursor is hidden first so that a visible cursor shows that entering brought it back; the
// four buses are expected in this order.
TEST_F(SettingsTest, EnteringAppliesTheFourVolumesAndShowsTheCursor) {
    services.renderer.hideCursor();
    open(SceneType::MAIN_MENU);
    EXPECT_EQ(busCalls(), (std::vector<std::string>{"setBusVolume bus:/Music 0.500000", "setBusVolume bus:/Voice 0.500000",
                                                    "setBusVolume bus:/SFX 0.500000", "setBusVolume bus:/Menu 0.500000"}));
    EXPECT_TRUE(services.renderer.cursorVisible());
    EXPECT_FALSE(settings->shouldChangeScene());
}

// Expected: a held key moves one row at once, not after 8 more frames, and again after 10; going
// past the last row wraps to the first and back. Scrolling to the last row gives a target above 0,
// at most 200 for eight rows or 100 for seven.
TEST_F(SettingsTest, AHeldKeyMovesOneRowAtOnceThenOneEveryRepeatAndTheRowsWrapByOpener) {
    struct Case {
        SceneType from;
        int rows;
    };
    for (const Case& c : {Case{SceneType::MAIN_MENU, 8}, Case{SceneType::PAUSE, 7}}) {
        SCOPED_TRACE(sceneTypeName(c.from));
        open(c.from);
        services.input.press(KEY_DOWN);
        frame();
        EXPECT_EQ(settings->getSelectedIndex(), 1) << "at once";
        frames(8); // 8 / 60 s: still within the repeat delay
        EXPECT_EQ(settings->getSelectedIndex(), 1);
        frames(2);
        EXPECT_EQ(settings->getSelectedIndex(), 2) << "after 0.15 s";
        services.input.release(KEY_DOWN);
        frames(10);
        goTo(c.rows - 1);
        tap(KEY_DOWN);
        EXPECT_EQ(settings->getSelectedIndex(), 0) << "past the last row comes the first";
        frames(10);
        tap(KEY_UP);
        EXPECT_EQ(settings->getSelectedIndex(), c.rows - 1);
        EXPECT_EQ(settings->rowCount(), c.rows);
        EXPECT_LE(settings->getScrollTarget(), c.rows == 8 ? 200.0f : 100.0f);
        EXPECT_GT(settings->getScrollTarget(), 0.0f) << "the last row is scrolled into view";
        EXPECT_FALSE(services.renderer.cursorVisible()) << "the keys lead";
    }
}

// Each volume row is edited with D and the left key; six steps 10 frames apart raise 5 to 10 in
// five steps, and the sixth, at the bound, sets no bus. 10 is sent as 1.0. The remembered value is
// reset to 5 because the next row opens a new scene in the same test.
TEST_F(SettingsTest, EachVolumeRowEditsItsOwnBusInTenthsWithinZeroToTen) {
    struct Case {
        int row;
        const char* bus;
        int* remembered;
    };
    const Case cases[] = {{SettingsScene::MUSIC, "bus:/Music", &g_musicVolume},
                          {SettingsScene::VOICE, "bus:/Voice", &g_voiceVolume},
                          {SettingsScene::SFX, "bus:/SFX", &g_sfxVolume},
                          {SettingsScene::MENU, "bus:/Menu", &g_menuVolume}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus);
        open(SceneType::MAIN_MENU);
        goTo(c.row);
        tap(KEY_ENTER);
        ASSERT_TRUE(settings->isEditing());
        services.sound.calls.clear();

        services.input.press(KEY_D);
        frames(6 * 10); // six steps, 0.15 s apart: 5 up to 10, then held at 10
        services.input.release(KEY_D);
        EXPECT_EQ(settings->volume(static_cast<SettingsScene::Row>(c.row)), 10);
        EXPECT_EQ(*c.remembered, 10);
        EXPECT_EQ(busCalls().size(), 5u) << "nothing is set at the bound";
        EXPECT_EQ(busCalls().back(), std::string{"setBusVolume "} + c.bus + " 1.000000");

        frames(10);
        services.input.press(KEY_LEFT);
        frame();
        services.input.release(KEY_LEFT);
        EXPECT_EQ(*c.remembered, 9);
        EXPECT_EQ(settings->getSelectedIndex(), c.row) << "the side keys never move the highlight";
        *c.remembered = 5;
    }
}

// The first ESC only ends editing; the scene leaves only on an ESC pressed after that one was
// released, back to whichever scene opened it.
TEST_F(SettingsTest, EscapeEndsTheEditingAndASecondEscapeAfterTheReleaseLeavesForTheOpener) {
    for (SceneType from : {SceneType::MAIN_MENU, SceneType::PAUSE}) {
        open(from);
        goTo(SettingsScene::MUSIC);
        tap(KEY_SPACE);
        ASSERT_TRUE(settings->isEditing());
        services.input.press(KEY_ESCAPE);
        frames(3);
        EXPECT_FALSE(settings->isEditing());
        EXPECT_FALSE(settings->shouldChangeScene()) << "the same ESC held does not leave";
        services.input.release(KEY_ESCAPE);
        frame();
        tap(KEY_ESCAPE);
        EXPECT_TRUE(settings->shouldChangeScene());
        EXPECT_EQ(settings->getNextScene(), from);
    }
}

// The inversion row writes the camera at once and never enters editing; reopening shows the
// camera's value and the row last used.
TEST_F(SettingsTest, VolverReturnsAndTheInversionFlipsTheCameraAtOnceWithoutEditing) {
    open(SceneType::PAUSE);
    goTo(SettingsScene::INVERT_Y);
    tap(KEY_ENTER);
    EXPECT_TRUE(CameraConfig::instance().invertY);
    EXPECT_FALSE(settings->isEditing());
    tap(KEY_ENTER);
    EXPECT_FALSE(CameraConfig::instance().invertY);

    CameraConfig::instance().invertY = true;
    open(SceneType::PAUSE);
    EXPECT_TRUE(settings->getInvertY()) << "read from the camera on entry";
    EXPECT_EQ(settings->getSelectedIndex(), SettingsScene::INVERT_Y) << "the row highlighted last";
    goTo(SettingsScene::BACK);
    tap(KEY_ENTER);
    EXPECT_EQ(settings->getNextScene(), SceneType::PAUSE);
}

// updateOnly keeps the renderer's recorded calls from the frames in between. The first press steps
// to borderless at once; after 11 updates (about 0.17 s) it has not stepped again, and by the 14th
// it is windowed: the border is turned on then off, and fullscreen is toggled once.
TEST_F(SettingsTest, WindowModeStepsEveryFifthOfASecondThroughBorderlessAndWindowed) {
    open(SceneType::MAIN_MENU);
    goTo(SettingsScene::WINDOW_MODE);
    tap(KEY_ENTER);
    services.renderer.clear();
    services.input.press(KEY_RIGHT);
    updateOnly();
    EXPECT_EQ(settings->getWindowMode(), SettingsScene::BORDERLESS);
    EXPECT_FALSE(services.renderer.fullscreen);
    for (int i = 0; i < 10; ++i) // 0.17 s: not yet
        updateOnly();
    EXPECT_EQ(settings->getWindowMode(), SettingsScene::BORDERLESS);
    for (int i = 0; i < 3; ++i)
        updateOnly();
    services.input.release(KEY_RIGHT);
    EXPECT_EQ(settings->getWindowMode(), SettingsScene::WINDOWED);
    EXPECT_EQ(g_currentWindowMode, SettingsScene::WINDOWED);
    const auto borderless = services.renderer.callsOf("setWindowBorderless");
    ASSERT_EQ(borderless.size(), 2u);
    EXPECT_EQ(borderless[0].numbers[0], 1.0f);
    EXPECT_EQ(borderless[1].numbers[0], 0.0f) << "the decoration comes back";
    EXPECT_EQ(services.renderer.count("toggleFullscreen"), 1);
    frame();
    EXPECT_TRUE(services.renderer.drewText("< Ventana >"));
}

// Starting at 2.95, one step up is held at 3.0, and the held repeat at the bound saves 3.0 again;
// one step down from 3.0 gives 2.9.
TEST_F(SettingsTest, DifficultyStepsBetweenItsBoundsAndIsSavedOnEveryStep) {
    services.difficulty.level = 2.95f;
    open(SceneType::MAIN_MENU);
    goTo(SettingsScene::DIFFICULTY);
    tap(KEY_ENTER);
    services.input.press(KEY_D);
    frames(11);
    services.input.release(KEY_D);
    ASSERT_EQ(services.difficulty.levelsSet.size(), 2u) << "saved again at the bound";
    EXPECT_FLOAT_EQ(services.difficulty.levelsSet[0], 3.0f);
    EXPECT_FLOAT_EQ(services.difficulty.levelsSet[1], 3.0f);
    EXPECT_TRUE(services.renderer.drewText("< 3.0x >"));
    frames(10);
    tap(KEY_A);
    EXPECT_FLOAT_EQ(settings->getAIDifficulty(), 2.9f);
}

// From the pause the difficulty row is not shown, so a remembered difficulty row opens on Volver,
// and no level is ever set.
TEST_F(SettingsTest, FromThePauseARememberedDifficultyRowStartsOnVolverAndNeverChangesTheOpponents) {
    g_lastSettingsOption = SettingsScene::DIFFICULTY;
    open(SceneType::PAUSE);
    EXPECT_EQ(settings->getSelectedIndex(), SettingsScene::BACK);
    frame();
    for (const std::string& text : services.renderer.drawnTexts())
        EXPECT_EQ(text.find("Dificultad"), std::string::npos);
    tap(KEY_ENTER);
    EXPECT_EQ(settings->getNextScene(), SceneType::PAUSE);
    EXPECT_TRUE(services.difficulty.levelsSet.empty());
}

// Installing nullptr hands the scene the game's own difficulty service; the fake pointer returned
// is put back afterwards. From the freshly reset config, one step right is expected to write a
// level of 1.1 as the raw bytes of AIConfigData, in a temporary working directory. The config
// globals are reset before and after so no other test sees them.
TEST_F(SettingsTest, TheDifficultyRowWritesTheAIFile) {
    TemporaryWorkingDirectory directory;
    g_config = AIConfigData{};
    isConfigLoaded = false;
    IAIDifficulty* fake = vexil::ServiceSeam<IAIDifficulty>::install(nullptr); // the game's own AI
    open(SceneType::MAIN_MENU);
    goTo(SettingsScene::DIFFICULTY);
    tap(KEY_ENTER);
    tap(KEY_RIGHT);
    vexil::ServiceSeam<IAIDifficulty>::install(fake);

    const file_bytes::Bytes bytes = file_bytes::readFile(AI_CONFIG_FILE);
    ASSERT_EQ(bytes.size(), sizeof(AIConfigData));
    AIConfigData saved;
    std::memcpy(&saved, bytes.data(), sizeof saved);
    EXPECT_FLOAT_EQ(saved.level, 1.1f);
    g_config = AIConfigData{};
    isConfigLoaded = false;
}

// Row bands start at 160 and are 100 high, so y 370 lies in row 2 and y 170 in row 0; y 100 is
// over the title and in no band. A pointer that rests does not take the highlight back from the
// keys.
TEST_F(SettingsTest, ThePointerHighlightsOnlyWhenItMovesAndAClickOutsideEveryRowDoesNothing) {
    open(SceneType::MAIN_MENU);
    const float rowTwoY = 360.0f + 10.0f; // row 2 starts at 360 at H = 720
    services.input.setMousePosition(300.0f, rowTwoY);
    frame();
    EXPECT_EQ(settings->getSelectedIndex(), 2);
    frames(10);
    tap(KEY_UP);
    EXPECT_EQ(settings->getSelectedIndex(), 1) << "a resting pointer takes nothing back";
    frames(10);

    services.input.setMousePosition(300.0f, 100.0f); // over the title: no row band
    frame();
    tap(MOUSE_LEFT);
    EXPECT_FALSE(settings->isConfirmPressed());
    EXPECT_FALSE(settings->shouldChangeScene());

    // Held over a row and moved off every band: the highlighted row is confirmed there and then.
    services.input.setMousePosition(300.0f, 170.0f); // row 0, "Volver"
    frame();
    services.input.press(MOUSE_LEFT);
    frame();
    EXPECT_TRUE(settings->isConfirmPressed());
    services.input.setMousePosition(300.0f, 100.0f);
    frame();
    EXPECT_TRUE(settings->shouldChangeScene());
    EXPECT_EQ(settings->getNextScene(), SceneType::MAIN_MENU);
}

// Ten notches down hold the target at its maximum, 200. At a frame time of 0.5 the offset must
// land on the target, not pass it; one notch back up moves the target by 100, and at 1/60 s the
// offset only approaches it.
TEST_F(SettingsTest, TheWheelScrollsWithinRangeAndALongFrameNeverOvershoots) {
    open(SceneType::MAIN_MENU);
    services.input.scroll(-10.0);
    services.renderer.frameTime = 0.5f; // a stall: ten times the frame time is far above one
    frame();
    EXPECT_EQ(settings->getScrollTarget(), 200.0f) << "the last row at the bottom of the view";
    EXPECT_EQ(settings->getScrollOffset(), 200.0f) << "the offset reaches its target and stops there";
    frame();
    EXPECT_EQ(settings->getScrollOffset(), 200.0f);

    services.renderer.frameTime = 1.0f / 60.0f;
    services.input.scroll(1.0);
    frame();
    EXPECT_EQ(settings->getScrollTarget(), 100.0f);
    EXPECT_GT(settings->getScrollOffset(), 100.0f) << "a smooth approach at 60 frames per second";
}

// A confirm still held from the opener keeps the scene ignoring all input, DOWN included, until
// every key is up; that release confirms nothing.
TEST_F(SettingsTest, AConfirmHeldFromTheOpenerIsIgnoredUntilEverythingIsUp) {
    services.input.press(KEY_ENTER);
    open(SceneType::MAIN_MENU);
    frames(3);
    services.input.press(KEY_DOWN);
    frame();
    EXPECT_EQ(settings->getSelectedIndex(), 0);
    services.input.release(KEY_ENTER);
    services.input.release(KEY_DOWN);
    frame();
    EXPECT_FALSE(settings->isConfirmPressed());
    EXPECT_FALSE(settings->shouldChangeScene());
}

// The settings open on the row last used: one below the screen's bottom is scrolled into view, so
// that ENTER never edits a value the player cannot see. It is drawn there from the first frame,
// not slid up from below it.
TEST_F(SettingsTest, ARememberedRowBelowTheViewIsScrolledIntoViewOnEntry) {
    for (int row : {int{SettingsScene::WINDOW_MODE}, int{SettingsScene::DIFFICULTY}}) {
        SCOPED_TRACE(row);
        g_lastSettingsOption = row;
        // The pointer is put off every row so it cannot take the highlight on the first frame.
        services.input.setMousePosition(-1.0f, -1.0f); // no pointer over the rows
        open(SceneType::MAIN_MENU);
        ASSERT_EQ(settings->getSelectedIndex(), row);
        // Row tops are 160 + 100 x row at a height of 720; the last whole row starts at 660.
        const float top = 160.0f + 100.0f * static_cast<float>(row) - settings->getScrollTarget();
        EXPECT_LE(top, 660.0f);
        const auto texts = services.renderer.callsOf("drawText");
        // The row's label is found among the drawn texts; its second number is checked against the
        // view's bounds.
        const auto label = std::find_if(texts.begin(), texts.end(), [row](const RecordedCall& call) {
            return call.text == SettingsScene::rowLabels[static_cast<std::size_t>(row)];
        });
        ASSERT_NE(label, texts.end());
        EXPECT_LE(label->numbers[1], 660.0f) << "the first frame draws the row in view";
        EXPECT_GE(label->numbers[1], 130.0f) << "under the title";
    }
}

// Expected: one scissor region from the title's bottom at 130 to the screen's bottom at 720, three
// yellow texts for the highlighted Volver and its two markers, and three rectangles.
TEST_F(SettingsTest, RowsAreDrawnClippedUnderTheTitleWithTheHighlightedRowMarked) {
    open(SceneType::MAIN_MENU);
    frame();
    const auto scissor = services.renderer.callsOf("beginScissorMode");
    ASSERT_EQ(scissor.size(), 1u);
    EXPECT_EQ(scissor[0].numbers, (std::vector<float>{0, 0, 1280, 720 - 130})) << "clipped just under the title";
    EXPECT_TRUE(services.renderer.drewText("AJUSTES"));
    EXPECT_TRUE(services.renderer.drewText("Pantalla Completa"));
    EXPECT_TRUE(services.renderer.drewText("1.0x"));
    const auto texts = services.renderer.callsOf("drawText");
    int yellow = 0;
    for (const auto& call : texts)
        yellow += call.colour == vexil::Yellow ? 1 : 0;
    EXPECT_EQ(yellow, 3) << "\"Volver\" and its two markers";
    EXPECT_EQ(services.renderer.count("drawRectangle"), 1 + 2) << "the veil, the checkbox's border and box";
}

} // namespace
