// The pause and the death screen on their own (scripted keys, recording renderer and sound), and
// through the real scene manager over a fake match, with the real settings between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "scenes/DeadScene.hpp"
#include "scenes/PauseScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/SettingsScene.hpp"
#include "support/FakeScene.hpp"
#include "support/FrontEndTest.hpp"
#include "systems/AudioConfig.hpp"

namespace {

// Gives the pause and death screen tests a headless front end and input helpers. The scene is
// passed in on each call, because one test may drive several screens.
class OverlayTest : public ::testing::Test {
protected:
    HeadlessFrontEnd services;

    void frame(Scene& scene) { services.frame(scene); }
    // A key down for one frame, then a frame with it up (so the same key can be tapped again).
    void tap(Scene& scene, InputKey key) {
        services.input.tap(key);
        frame(scene);
        frame(scene);
    }
    // These counts add up over every scene built with the same front end, so totals cover all the
    // cases of a test.
    int navSounds() const { return services.started(AudioConfig::Events::MENU_NAV); }
    int okSounds() const { return services.started(AudioConfig::Events::MENU_OK); }
};

TEST_F(OverlayTest, PauseKeysMoveWrapAndActOnTheFrameTheyGoDown) {
    struct Case {
        std::vector<InputKey> keys; // tapped in turn
        int selected;
        // SPLASH serves only as the "no change asked" marker.
        SceneType next; // SPLASH: no change asked
    };
    // The pause has three options. UP from RESUME wraps to TITLE, three S taps go round to RESUME,
    // and W then ENTER confirms TITLE. ESC and P resume from any highlight.
    const Case cases[] = {
        {{KEY_UP}, PauseScene::TITLE, SceneType::SPLASH},
        {{KEY_UP, KEY_DOWN}, PauseScene::RESUME, SceneType::SPLASH},
        {{KEY_S, KEY_S, KEY_S}, PauseScene::RESUME, SceneType::SPLASH},
        {{KEY_ENTER}, PauseScene::RESUME, SceneType::GAME},
        {{KEY_DOWN, KEY_SPACE}, PauseScene::SETTINGS, SceneType::SETTINGS},
        {{KEY_W, KEY_ENTER}, PauseScene::TITLE, SceneType::MENU},
        {{KEY_DOWN, KEY_DOWN, KEY_ESCAPE}, PauseScene::TITLE, SceneType::GAME},
        {{KEY_P}, PauseScene::RESUME, SceneType::GAME},
    };
    for (const Case& c : cases) {
        PauseScene pause;
        pause.enter();
        // Preset to MAIN_MENU so that the SETTINGS case shows the pause writes PAUSE.
        SettingsScene::previousScene = SceneType::MAIN_MENU;
        for (InputKey key : c.keys) {
            // Checked before each tap, so no earlier key in the case has already ended it.
            ASSERT_FALSE(pause.shouldChangeScene());
            tap(pause, key);
        }
        EXPECT_EQ(pause.getSelectedIndex(), c.selected);
        EXPECT_EQ(pause.shouldChangeScene(), c.next != SceneType::SPLASH);
        if (c.next != SceneType::SPLASH) {
            EXPECT_EQ(pause.getNextScene(), c.next);
        }
        if (c.next == SceneType::SETTINGS) {
            EXPECT_EQ(SettingsScene::previousScene, SceneType::PAUSE);
        }
    }
    // Navigation taps per case are 1, 2, 3, 1, 1 and 2. The confirms ENTER, SPACE, ENTER, ESC and
    // P make 5 OK sounds.
    EXPECT_EQ(navSounds(), 1 + 2 + 3 + 1 + 1 + 2);
    EXPECT_EQ(okSounds(), 5);
}

TEST_F(OverlayTest, PauseEscapeWinsOverEnterAndTheMouseDoesNothing) {
    PauseScene pause;
    pause.enter();
    tap(pause, KEY_DOWN);
    services.input.press(KEY_ENTER);
    // Both keys go down in the same frame with SETTINGS highlighted. ESC resumes, and only one OK
    // sound plays.
    services.input.press(KEY_ESCAPE);
    frame(pause);
    EXPECT_EQ(pause.getNextScene(), SceneType::GAME) << "resumed, not the settings";
    EXPECT_EQ(okSounds(), 1);

    PauseScene other;
    other.enter();
    // The pointer hovers and clicks at three heights, yet the highlight stays at 0 and nothing is
    // confirmed.
    for (float y : {300.0f, 380.0f, 460.0f}) {
        services.input.setMousePosition(640.0f, y + 20.0f);
        frame(other);
        tap(other, MOUSE_LEFT);
    }
    EXPECT_EQ(other.getSelectedIndex(), 0);
    EXPECT_FALSE(other.shouldChangeScene());
}

TEST_F(OverlayTest, PauseDrawsItsVeilPanelTitleAndCentredOptionsScaledWithTheScreen) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        services.renderer.screenWidth = width;
        services.renderer.screenHeight = height;
        // Example: at 1024 x 768, s is about 1.0667 and px(80) = 85.33, truncated to 85. At 1920 x
        // 1080, s = 1.5 and px(80) = 120.
        const float s = static_cast<float>(height) / 720.0f;
        const auto px = [s](float authored) { return static_cast<float>(static_cast<int>(authored * s)); };
        PauseScene pause;
        pause.enter();
        frame(pause);
        const auto shapes = services.renderer.callsOf("drawRectangle");
        ASSERT_GE(shapes.size(), 2u);
        EXPECT_EQ(shapes[0].numbers, (std::vector<float>{0, 0, static_cast<float>(width), static_cast<float>(height), 0})) << "the veil";
        EXPECT_LT(shapes[0].colour.a, 255) << "the frozen match shows through, dimmed";
        const RecordedCall& panel = shapes[1];
        EXPECT_EQ(panel.numbers[1], px(OverlayMenuScene::PANEL_TOP));
        EXPECT_EQ(panel.numbers[2], px(OverlayMenuScene::PANEL_WIDTH));
        // Integer division centres the panel, with any odd pixel going to the right.
        EXPECT_EQ(panel.numbers[0], static_cast<float>((width - static_cast<int>(panel.numbers[2])) / 2)) << "centred";

        const auto texts = services.renderer.callsOf("drawText");
        // One title, three options and the two arrows beside the highlighted option. They are
        // drawn as title, "Continuar", ">", "<", then the other two options.
        ASSERT_EQ(texts.size(), 1u + 3u + 2u);
        EXPECT_EQ(texts[0].text, "PAUSA");
        EXPECT_EQ(texts[0].numbers[2], px(80));
        EXPECT_EQ(texts[0].numbers[0], static_cast<float>((width - services.renderer.measureText("PAUSA", static_cast<int>(px(80)))) / 2))
            << "the title is centred like the options";
        EXPECT_EQ(texts[1].text, "Continuar");
        EXPECT_EQ(texts[1].colour, vexil::Yellow);
        EXPECT_EQ(texts[1].numbers[2], px(50));
        const int continuarWidth = services.renderer.measureText("Continuar", static_cast<int>(px(50)));
        EXPECT_EQ(texts[1].numbers[0], static_cast<float>((width - continuarWidth) / 2));
        EXPECT_EQ(texts[1].numbers[1], px(PauseScene::options[0].y));
        EXPECT_EQ(texts[2].text, ">");
        // The left arrow sits 60 scaled pixels before the option and the right one 30 scaled
        // pixels past its end.
        EXPECT_EQ(texts[2].numbers[0], texts[1].numbers[0] - px(60));
        EXPECT_EQ(texts[3].numbers[0], texts[1].numbers[0] + static_cast<float>(continuarWidth) + px(30));
        EXPECT_EQ(texts[4].text, "Configuración");
        EXPECT_EQ(texts[4].colour, vexil::White);
        EXPECT_EQ(texts[4].numbers[1], px(PauseScene::options[1].y));
        EXPECT_EQ(texts[4].numbers[2], px(40));
        for (const RecordedCall& text : texts) {
            EXPECT_GE(text.numbers[1], panel.numbers[1]) << text.text << " lies on the panel";
            // A text's height is taken as 1.2 times its size, and the whole text must fit inside
            // the panel.
            EXPECT_LE(text.numbers[1] + text.numbers[2] * 1.2f, panel.numbers[1] + panel.numbers[3]) << text.text << " lies on the panel";
        }
    }
}

class DeathScreenTest : public OverlayTest {
protected:
    SceneLog log;
    // The fake match logs every call made on it, so the test can show the death screen calls
    // nothing.
    FakeMatchScene match{log, "GAME#1", SceneType::GAME};
};

TEST_F(DeathScreenTest, EnteringStopsTheMusicAndPlaysTheRecordedVoiceOnce) {
    services.sound.music = MUSIC_BATTLE;
    // The voice is passed in through a static set before entry, and it is played only once over
    // thirty frames.
    DeadScene::playerVoice = "event:/Voces/Personaje/Caballero/Muerte";
    DeadScene dead;
    dead.setMatchUnder(&match);
    dead.enter();
    for (int i = 0; i < 30; ++i)
        frame(dead);
    EXPECT_EQ(services.sound.music, MUSIC_NONE);
    EXPECT_EQ(services.started("event:/Voces/Personaje/Caballero/Muerte"), 1) << "once, not every frame";
    EXPECT_EQ(dead.getMatchUnder(), &match);
    EXPECT_EQ(log, SceneLog{"GAME#1 built"}) << "the death screen calls nothing on the match";

    DeadScene later; // a later death with no new voice recorded plays nothing left from before
    later.enter();
    frame(later);
    EXPECT_EQ(services.started("event:/Voces/Personaje/Caballero/Muerte"), 1);
    // Across both screens only one sound event started, so the second entry found no voice to
    // play.
    EXPECT_EQ(services.sound.started.size(), 1u);
}

TEST_F(DeathScreenTest, BothArrowsToggleAndEachWayOutAsksForItsScene) {
    struct Case {
        std::vector<InputKey> keys;
        SceneType next;
        bool spectate;
    };
    // The death screen has two options, so any arrow toggles between them. ENTER on the first
    // option spectates, UP then SPACE goes to the title, DOWN then W comes back to spectating, and
    // ESC goes to the title without spectating.
    const Case cases[] = {{{KEY_ENTER}, SceneType::GAME, true},
                          {{KEY_UP, KEY_SPACE}, SceneType::MENU, false},
                          {{KEY_DOWN, KEY_W, KEY_ENTER}, SceneType::GAME, true},
                          {{KEY_ESCAPE}, SceneType::MENU, false}};
    for (const Case& c : cases) {
        DeadScene dead;
        dead.enter();
        for (InputKey key : c.keys)
            tap(dead, key);
        EXPECT_TRUE(dead.shouldChangeScene());
        EXPECT_EQ(dead.getNextScene(), c.next);
        EXPECT_EQ(dead.isSpectateRequested(), c.spectate);
    }

    DeadScene both; // ESC comes last: it wins over a spectate choice in the same frame
    both.enter();
    services.input.press(KEY_ENTER);
    services.input.press(KEY_ESCAPE);
    frame(both);
    EXPECT_EQ(both.getNextScene(), SceneType::MENU);
}

TEST_F(DeathScreenTest, DropsFallAndComeBackAboveTheTopAndAZeroSizedScreenIsSafe) {
    DeadScene dead;
    dead.enter();
    for (const BloodDrop& drop : dead.getDrops()) {
        EXPECT_GE(drop.speed, 80.0f);
        EXPECT_LT(drop.speed, 200.0f);
        EXPECT_TRUE(drop.width == 2.0f || drop.width == 3.0f);
        EXPECT_TRUE((drop.r == 80 && drop.g == 80) || (drop.r >= 160 && drop.g == 0));
    }
    const BloodDrop first = dead.getDrops()[0];
    frame(dead);
    // With the front end's default frame time, one frame moves a drop down by speed / 60.
    EXPECT_FLOAT_EQ(dead.getDrops()[0].y, first.y + first.speed / 60.0f);

    services.renderer.frameTime = 10.0f; // every drop leaves the bottom edge
    frame(dead);
    for (const BloodDrop& drop : dead.getDrops())
        EXPECT_EQ(drop.y, -drop.length);
    frame(dead);
    EXPECT_EQ(services.renderer.count("drawRectangle"), DeadScene::DROP_COUNT + 3) << "the drops, then the panel and its two edges";

    // With a zero-sized screen, a new death screen still places its drops, at x 0.
    services.renderer.screenWidth = 0;
    services.renderer.screenHeight = 0;
    DeadScene minimised;
    minimised.enter();
    frame(minimised);
    EXPECT_EQ(minimised.getDrops()[0].x, 0.0f);
}

// The real overlays through the real scene manager, over a fake match and a fake title.
class OverlayFlow : public FrontEndTest {
protected:
    SceneLog log;
    // The manager is built from factories(), which refers to log, and log is declared first so it
    // is constructed before that call.
    SceneManager manager{factories()};

    SceneManager::Factories factories() {
        // The title, match and victory are fakes that log their calls. The pause, settings and
        // death screen are the real overlays.
        SceneManager::Factories table = fakeSceneFactories(log, {SceneType::MENU, SceneType::GAME, SceneType::VICTORY});
        table[SceneType::PAUSE] = [] { return std::make_unique<PauseScene>(); };
        table[SceneType::SETTINGS] = [] { return std::make_unique<SettingsScene>(); };
        table[SceneType::DEAD] = [] { return std::make_unique<DeadScene>(); };
        return table;
    }
    void frame() override { services.frame(manager); }
    // Valid only while the fake match is the current scene.
    FakeMatchScene& match() { return *dynamic_cast<FakeMatchScene*>(manager.getCurrentScene()); }
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // A match running with the player in it.
    void startMatch() {
        manager.changeScene(SceneType::GAME);
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME);
    }
};

TEST_F(OverlayFlow, PauseSettingsBackAndResumeKeepTheSameFrozenMatch) {
    startMatch();
    FakeMatchScene* running = &match();
    // The match asks for the pause the way a running match would, and the manager acts on it in
    // the next frame.
    running->ask(SceneType::PAUSE);
    frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
    EXPECT_EQ(manager.getPausedMatch(), running);
    EXPECT_TRUE(logged("GAME#1 drawHUD panels")) << "under the pause only the display's panels at the edges";
    log.clear();

    tap(KEY_DOWN);
    tap(KEY_ENTER); // "Configuración"
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::SETTINGS);
    log.clear();
    // One more frame shows what is drawn under the settings: the match is asked to draw no
    // display.
    frame();
    EXPECT_TRUE(logged("GAME#1 drawHUD none")) << "the settings' rows cover the screen: no display under them";
    EXPECT_FALSE(logged("GAME#1 drawHUD panels"));
    EXPECT_TRUE(services.renderer.drewText("AJUSTES"));
    EXPECT_FALSE(services.renderer.drewText("Dificultad IA")) << "no difficulty from inside a match";
    tap(KEY_ESCAPE);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
    EXPECT_EQ(dynamic_cast<PauseScene*>(manager.getCurrentScene())->getSelectedIndex(), PauseScene::RESUME)
        << "back from the settings the highlight is on \"Continuar\"";

    // P resumes from the pause. The same match object comes back, never updated while overlaid,
    // and it is entered again.
    services.input.tap(KEY_P);
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::GAME);
    EXPECT_EQ(&match(), running);
    EXPECT_FALSE(logged("GAME#1 update")) << "frozen under the pause and the settings";
    EXPECT_TRUE(logged("GAME#1 drawHUD panels")) << "drawn under the pause";
    EXPECT_TRUE(logged("GAME#1 drawHUD")) << "and whole again once resumed";
    EXPECT_TRUE(logged("GAME#1 enter"));
    EXPECT_FALSE(services.renderer.cursorVisible()) << "the resumed match has its pointer captured";
}

TEST_F(OverlayFlow, PauseToTheTitleEndsTheMatch) {
    startMatch();
    match().ask(SceneType::PAUSE);
    frame();
    tap(KEY_UP);
    // Choosing the title from the pause tears down and destroys the match, and leaves the pile
    // empty.
    tap(KEY_ENTER); // "Menú Principal"
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_TRUE(logged("GAME#1 teardown"));
    EXPECT_TRUE(logged("GAME#1 destroyed"));
    EXPECT_EQ(manager.pileSize(), 0u);
}

TEST_F(OverlayFlow, DeathScreenOverTheRunningMatchLeadsToSpectatingOrToVictory) {
    startMatch();
    match().ask(SceneType::DEAD);
    frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
    const auto* dead = dynamic_cast<DeadScene*>(manager.getCurrentScene());
    ASSERT_NE(dead, nullptr);
    EXPECT_NE(dead->getMatchUnder(), nullptr);
    log.clear();
    frame();
    // Unlike the pause, the death screen keeps stepping the match under it.
    EXPECT_TRUE(logged("GAME#1 stepUnderOverlay")) << "the match runs on under the death screen";

    services.input.tap(KEY_ENTER); // "Espectar partida"
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::GAME);
    EXPECT_TRUE(logged("GAME#1 enterSpectatorMode"));
    // Spectating switches the match to spectator mode instead of entering it again.
    EXPECT_FALSE(logged("GAME#1 enter"));
    EXPECT_FALSE(services.renderer.cursorVisible());

    // Another death screen, and the match ends under it: the victory overlay replaces it.
    match().ask(SceneType::DEAD);
    frame();
    // The first frame opens the death screen, and the second steps the match under it.
    frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
    // The match kept under the death screen ends by asking for victory, and the victory overlay
    // takes the death screen's place.
    dynamic_cast<FakeMatchScene*>(manager.getPausedMatch())->ask(SceneType::VICTORY);
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
}

} // namespace
