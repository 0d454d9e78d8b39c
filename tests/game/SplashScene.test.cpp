/*
 * Checks the splash scene: two logos each fade in, hold for a second and fade out, then the scene
 * asks for the title menu. A confirm input ends it early. Either way the intro sound starts
 * exactly once. A headless front end supplies scripted input, a renderer whose frame time and
 * screen size can be set, a sound log and a resource cache. Each services.frame call advances the
 * scene one frame. The fixture enters a fresh scene in its constructor.
 */
#include "scenes/SplashScene.hpp"

#include <gtest/gtest.h>

#include "support/HeadlessFrontEnd.hpp"
#include "systems/AudioConfig.hpp"
#include "types/Texture.hpp"

namespace {

class SplashSceneTest : public ::testing::Test {
protected:
    HeadlessFrontEnd services;
    SplashScene splash;

    SplashSceneTest() { splash.onEnter(); }

    int introSounds() const { return services.started(AudioConfig::Events::Intro_Juego); }

    // Frames until the splash asks for a change (at most `limit`); returns how many ran.
    int runUntilChange(int limit) {
        int frames = 0;
        // The limit ends the loop if the scene never asks for a change, so the test fails instead
        // of hanging.
        while (!splash.shouldChangeScene() && frames < limit) {
            services.frame(splash);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SplashSceneTest, AnyConfirmInputOnTheFirstFrameLeadsToTheTitleWithOneIntroSound) {
    // Each key gets its own front end and scene, so taps and logged sounds from one key cannot
    // reach the next.
    for (InputKey key : {KEY_SPACE, KEY_ENTER, MOUSE_LEFT}) {
        SCOPED_TRACE(static_cast<int>(key));
        HeadlessFrontEnd freshServices;
        SplashScene fresh;
        fresh.onEnter();
        freshServices.input.tap(key);
        freshServices.frame(fresh);
        EXPECT_TRUE(fresh.shouldChangeScene());
        EXPECT_EQ(fresh.getNextScene(), SceneType::MENU);
        EXPECT_EQ(freshServices.started(AudioConfig::Events::Intro_Juego), 1);
    }
}

TEST_F(SplashSceneTest, BothLogosFadeInHoldAndFadeOutThenTheTitleFollowsOnce) {
    // At 60 frames per second: 67 frames of fade in, a second of hold, 67 of fade out, per logo.
    const int frames = runUntilChange(2000);
    EXPECT_TRUE(splash.shouldChangeScene());
    // 2 × (67 + 60 + 67) = 388 frames, with six frames of slack for rounding in the fade steps.
    EXPECT_NEAR(frames, 2 * (67 + 60 + 67), 6);
    EXPECT_EQ(splash.getNextScene(), SceneType::MENU);
    EXPECT_EQ(introSounds(), 1);
}

TEST_F(SplashSceneTest, AKeyOnTheLastFramePlaysTheIntroOnlyOnce) {
    const int total = runUntilChange(2000);
    ASSERT_TRUE(splash.shouldChangeScene());
    // The full run is measured first, then the sound log is cleared so that only the replay's
    // sounds are counted.
    services.sound.started.clear();

    SplashScene replay;
    replay.onEnter();
    // The replay stops one frame short of the measured total, and the tap then lands on the very
    // frame that ends the splash.
    for (int frame = 1; frame < total; ++frame)
        services.frame(replay);
    ASSERT_FALSE(replay.shouldChangeScene());
    services.input.tap(KEY_SPACE); // the second logo finishes its fade in this same frame
    services.frame(replay);
    EXPECT_TRUE(replay.shouldChangeScene());
    EXPECT_EQ(introSounds(), 1);
}

TEST_F(SplashSceneTest, HoldEndsOnTheFirstFrameThatReachesOneSecondAndThatFrameAlreadyFades) {
    // Quarter-second frames make the hold exact: three frames reach 0.75 s, and the fourth reaches
    // 1.0 s.
    services.renderer.frameTime = 0.25f;
    while (splash.getAlpha() < 1.0f)
        services.frame(splash);
    for (int frame = 0; frame < 3; ++frame) { // 0.25, 0.5, 0.75 s held
        services.frame(splash);
        EXPECT_FLOAT_EQ(splash.getAlpha(), 1.0f);
    }
    services.frame(splash); // 1.0 s: the fade starts in this frame
    // Reaching one second both ends the hold and applies the first fade step in that same frame.
    EXPECT_FLOAT_EQ(splash.getAlpha(), 1.0f - SplashScene::fadeStep);
}

TEST_F(SplashSceneTest, LogoStaysCentredWhileItGrowsAndFollowsTheScreenSize) {
    // Ten half-second frames let the logo grow before it is measured.
    services.renderer.frameTime = 0.5f;
    for (int frame = 0; frame < 10; ++frame)
        services.frame(splash);
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 800}}) {
        SCOPED_TRACE(width);
        services.renderer.screenWidth = width;
        services.renderer.screenHeight = height;
        services.renderer.clear();
        splash.draw();
        const auto pictures = services.renderer.callsOf("drawTextureEx");
        ASSERT_EQ(pictures.size(), 1u);
        const auto* logo = static_cast<const vexil::texture*>(pictures[0].resource);
        const float x = pictures[0].numbers[0], y = pictures[0].numbers[1], scale = pictures[0].numbers[3];
        // Centred means the logo's middle, its left edge plus half its scaled width, lies at half
        // the screen width, within half a pixel.
        EXPECT_NEAR(x + static_cast<float>(logo->width()) * scale / 2, static_cast<float>(width) / 2, 0.5f);
        EXPECT_NEAR(y + static_cast<float>(logo->height()) * scale / 2, static_cast<float>(height) / 2, 0.5f);
        // fit is the largest scale at which the whole logo fits the screen; the drawn scale must
        // be above three quarters of it.
        const float fit = std::min(static_cast<float>(height) / static_cast<float>(logo->height()),
                                   static_cast<float>(width) / static_cast<float>(logo->width()));
        EXPECT_GT(scale, fit * 0.75f) << "the logo has grown since it appeared";
    }
}

TEST_F(SplashSceneTest, ExitReleasesBothLogosAndALaterSplashFetchesThemAnew) {
    // The fixture's onEnter has already loaded the first logo into the cache.
    ASSERT_NE(services.resources.find(SplashScene::logoPaths[0]), nullptr);
    splash.onExit();
    EXPECT_EQ(services.resources.find(SplashScene::logoPaths[0]), nullptr);
    EXPECT_EQ(services.resources.find(SplashScene::logoPaths[1]), nullptr);

    SplashScene later;
    later.onEnter();
    services.frame(later);
    EXPECT_NE(services.resources.find(SplashScene::logoPaths[0]), nullptr);
    // The new splash loads its logo again and draws exactly one picture in its first frame.
    EXPECT_EQ(services.renderer.count("drawTextureEx"), 1);
}

} // namespace
