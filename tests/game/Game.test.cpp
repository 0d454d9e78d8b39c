/*
 * Tests the Game object against a headless front end, from construction to shutdown. Building the
 * Game opens the window, starts sound and shows the splash. The rest of start-up runs one step a
 * frame behind the splash, or all at once when another scene is asked for. Each frame ticks sound,
 * updates the scene and input, then draws. A closed window, a stop request or the process exit
 * ends the game: scenes are cleaned up, sound is shut down and the window closes last. Each test
 * builds HeadlessFrontEnd before the Game and reads what the fake renderer, sound and resources
 * recorded.
 */
#include "Game.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "EngineContent.hpp"
#include "content/GameContent.hpp"
#include "scenes/SplashScene.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/RecordingRenderer.hpp"
#include "system/StdProcessExit.hpp"
#include "system/StopRequest.hpp"
#include "systems/SoundSYS.hpp"

namespace {

// Only construction runs here. The window must be the renderer's first recorded call and "init"
// the sound service's first, so any call added ahead of them in the Game's set-up breaks this
// test.
TEST(Game, StartsTheWindowSoundCacheAndSplashInThatOrder) {
    HeadlessFrontEnd services;
    Game game;

    const auto& calls = services.renderer.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().op, "initWindow");
    EXPECT_EQ(calls.front().text, "¡Torvane! v2.0.0");
    EXPECT_EQ(calls.front().numbers, (std::vector<float>{1280, 720, 60}));
    ASSERT_FALSE(services.sound.calls.empty());
    EXPECT_EQ(services.sound.calls.front(), "init");
    EXPECT_EQ(game.getSceneManager().getCurrentSceneType(), SceneType::SPLASH);
    EXPECT_EQ(SoundSYS::instance()->loadedSceneType(), SceneType::SPLASH);
}

// Two fresh games. The first stays on the splash and is framed until startUpFinished, capped at
// 100 frames so a step that never completes fails instead of hanging. The second asks for the
// title after the renderer's step and must find every remaining step done inside that changeScene
// call.
TEST(Game, TheRestOfStartUpRunsStepByStepBehindTheSplashOrAllBeforeAnyOtherScene) {
    const std::string_view cursor = GameContent::cursorImg;
    {
        HeadlessFrontEnd services;
        Game game;
        EXPECT_EQ(services.renderer.count("finishSetUp"), 0) << "the splash needs none of it";
        EXPECT_EQ(services.resources.find(cursor), nullptr);
        ASSERT_TRUE(game.runFrame());
        EXPECT_EQ(services.renderer.count("finishSetUp"), 0) << "the first picture comes first";
        ASSERT_TRUE(game.runFrame());
        EXPECT_EQ(services.renderer.count("finishSetUp"), 1) << "the second frame's step";
        EXPECT_EQ(services.resources.find(cursor), nullptr) << "one step a frame";
        int frames = 2;
        while (!game.startUpFinished() && frames < 100) {
            ASSERT_TRUE(game.runFrame());
            ++frames;
        }
        EXPECT_TRUE(game.startUpFinished());
        EXPECT_NE(services.resources.find(cursor), nullptr) << "the cache preloaded its images";
        EXPECT_EQ(services.renderer.count("finishSetUp"), 1) << "once";
        EXPECT_EQ(game.getSceneManager().getCurrentSceneType(), SceneType::SPLASH) << "all behind the splash";
    }
    {
        HeadlessFrontEnd services;
        Game game;
        ASSERT_TRUE(game.runFrame());
        ASSERT_TRUE(game.runFrame());
        // Two frames in, only the renderer's step has run, so the preloads are still pending when
        // the title is asked for.
        ASSERT_FALSE(game.startUpFinished());
        game.getSceneManager().changeScene(SceneType::MENU);
        EXPECT_TRUE(game.startUpFinished()) << "the title draws text and menu images: the whole start-up comes first";
        EXPECT_EQ(services.renderer.count("finishSetUp"), 1);
        EXPECT_NE(services.resources.find(cursor), nullptr);
    }
}

TEST(Game, OneFrameTicksSoundUpdatesTheSceneUpdatesInputAndDraws) {
    HeadlessFrontEnd services;
    Game game;
    // Clearing drops the calls recorded during construction, so the counts below see this frame
    // alone.
    services.renderer.clear();

    ASSERT_TRUE(game.runFrame());
    EXPECT_EQ(services.sound.updates, 1);
    EXPECT_EQ(services.input.updates(), 1);
    EXPECT_EQ(services.renderer.count("beginDrawing"), 1);
    EXPECT_EQ(services.renderer.calls().back().op, "endDrawing");

    // A key down at the start of the frame moves the splash on within the frame, and the title
    // is drawn in that same frame, before its first update.
    services.input.tap(KEY_SPACE);
    services.renderer.clear();
    ASSERT_TRUE(game.runFrame());
    EXPECT_EQ(game.getSceneManager().getCurrentSceneType(), SceneType::MENU);
    // The background colour proves that the title, not the splash, drew in the frame that switched
    // to it.
    EXPECT_EQ(services.renderer.callsOf("clearBackground").back().colour, vexil::DarkBlue);
    // The tap is gone after the frame because the input update runs at its end, after the splash
    // already saw the key down.
    EXPECT_FALSE(services.input.isKeyPressed(KEY_SPACE)) << "the input update ran after the scene";
}

TEST(Game, AClosedWindowStopsBeforeTheFrameAndCleanupEndsScenesThenSound) {
    HeadlessFrontEnd services;
    {
        Game game;
        // With shouldClose set, runFrame returns false at once and run() goes straight to the
        // cleanup checked below.
        services.renderer.shouldClose = true;
        EXPECT_FALSE(game.runFrame());
        EXPECT_EQ(services.sound.updates, 0) << "nothing of the frame runs once the window is closing";
        game.run();
        EXPECT_FALSE(game.isRunning());
        EXPECT_EQ(services.resources.find(SplashScene::logoPaths[0]), nullptr) << "the splash got its onExit";
        EXPECT_EQ(services.sound.calls.back(), "shutdown");
        EXPECT_EQ(services.renderer.calls().back().op, "closeWindow") << "the window closes last, before static destruction";
    }
}

TEST(Game, AStopSignalEndsTheLoopAtTheTopOfTheNextFrameAndClosesEverythingInOrder) {
    HeadlessFrontEnd services;
    Game game;
    ASSERT_TRUE(game.runFrame());
    // StopRequest is process-wide state, so it is cleared right after run() and no later test in
    // the binary stops at its first frame.
    vexil::StopRequest::request();
    services.renderer.clear();
    game.run();
    vexil::StopRequest::clear();
    EXPECT_EQ(services.renderer.count("beginDrawing"), 0) << "no frame is drawn once the stop was asked for";
    EXPECT_FALSE(game.isRunning());
    EXPECT_EQ(services.sound.calls.back(), "shutdown");
    EXPECT_EQ(services.renderer.calls().back().op, "closeWindow");
}

TEST(Game, AStopSignalDuringTheRestOfStartUpWaitsForOneStepNotForAllOfIt) {
    HeadlessFrontEnd services;
    Game game;
    ASSERT_TRUE(game.runFrame());
    ASSERT_TRUE(game.runFrame()); // the renderer's step
    vexil::StopRequest::request();
    // run() must return with start-up unfinished: the stop is seen before the preloads that remain
    // are run.
    game.run();
    vexil::StopRequest::clear();
    EXPECT_FALSE(game.startUpFinished()) << "the preloads left are dropped, not waited for";
    EXPECT_EQ(services.resources.find(GameContent::cursorImg), nullptr);
    EXPECT_EQ(services.renderer.calls().back().op, "closeWindow");
}

// A renderer that says on the error stream when its window closes: seen from outside a process
// that has ended.
class AnnouncingRenderer : public RecordingRenderer {
public:
    // Writes after the base call, so the message on stderr means the recording renderer's close
    // already ran. A death test's child process can be observed only through its exit code and its
    // stderr.
    void closeWindow() const override {
        RecordingRenderer::closeWindow();
        std::fputs("window closed\n", stderr);
    }
};

// EXPECT_EXIT runs the block in a child process and passes only if the child exits with code 0 and
// its stderr matches "window closed". The scoped seam installs the announcing renderer before the
// Game is built, so the exit path that the close option reaches must close the window.
TEST(GameDeathTest, TheCloseOptionClosesTheWindowBeforeTheProcessEnds) {
    EXPECT_EXIT(
        {
            HeadlessFrontEnd services;
            AnnouncingRenderer renderer;
            vexil::ScopedService<IRenderer> seam{renderer};
            Game game;
            vexil::StdProcessExit::instance().exit(0); // what the menus' close option reaches
        },
        testing::ExitedWithCode(0), "window closed");
}

} // namespace
