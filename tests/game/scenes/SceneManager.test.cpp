#include "scenes/SceneManager.hpp"

#include <gtest/gtest.h>

#include "support/FakeScene.hpp"

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    SceneLog log;
    std::vector<SceneType> announced; // what the sound service would have been told
    SceneManager manager{fakeSceneFactories(log)};

    SceneManagerTest() {
        manager.setSceneChangeListener([this](SceneType type) { announced.push_back(type); });
    }

    template <class T = FakeScene>
    T& current() {
        auto* scene = dynamic_cast<T*>(manager.getCurrentScene());
        EXPECT_NE(scene, nullptr) << "the current scene is not of the expected kind";
        return *scene;
    }

    // Makes the current scene ask for `next` and runs one frame; returns what the frame logged.
    SceneLog askAndUpdate(SceneType next) {
        if (auto* scene = dynamic_cast<FakeScene*>(manager.getCurrentScene()))
            scene->ask(next);
        else if (auto* match = dynamic_cast<FakeMatchScene*>(manager.getCurrentScene()))
            match->ask(next);
        else if (auto* death = dynamic_cast<FakeDeathScreen*>(manager.getCurrentScene()))
            death->ask(next);
        return frame();
    }

    SceneLog frame() {
        log.clear();
        manager.update();
        return log;
    }

    // Start-up, then straight to the given scene.
    void startOn(SceneType type) {
        manager.init();
        if (type != SceneType::SPLASH)
            askAndUpdate(type);
        log.clear();
        announced.clear();
    }
};

TEST_F(SceneManagerTest, StartUpReplacesAFirstSplashThatIsNeverEnteredByTheOneThePlayerSees) {
    manager.init();
    EXPECT_EQ(log, (SceneLog{"SPLASH#1 built", "SPLASH#1 exit", "SPLASH#2 built", "SPLASH#1 teardown",
                             "SPLASH#1 destroyed", "SPLASH#2 enter"}));
    EXPECT_EQ(announced, (std::vector{SceneType::SPLASH}));
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::SPLASH);
    EXPECT_TRUE(manager.isRunning());

    log.clear();
    manager.init();
    EXPECT_TRUE(log.empty()) << "a second init must not start over";
}

TEST_F(SceneManagerTest, ReplaceExitsOldBuildsNewDestroysOldThenEntersNew) {
    startOn(SceneType::MENU);
    EXPECT_EQ(askAndUpdate(SceneType::MAIN_MENU),
              (SceneLog{"MENU#1 update", "MENU#1 exit", "MAIN_MENU#1 built", "MENU#1 teardown", "MENU#1 destroyed",
                        "MAIN_MENU#1 enter"}));
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    EXPECT_EQ(manager.getPreviousSceneType(), SceneType::MENU);
    EXPECT_EQ(announced, (std::vector{SceneType::MAIN_MENU}));
}

TEST_F(SceneManagerTest, RequestForTheCurrentTypeIsIgnoredForAsLongAsItIsRepeated) {
    startOn(SceneType::MAIN_MENU);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber)
        EXPECT_EQ(askAndUpdate(SceneType::MAIN_MENU), (SceneLog{"MAIN_MENU#1 update"}));
    EXPECT_TRUE(announced.empty());
}

TEST_F(SceneManagerTest, OverlayRoundTripsResumeTheSameSceneWithOnEnter) {
    struct Case {
        SceneType under;
        SceneType overlay;
        bool recordsMatch;
    };
    for (const Case& c : {Case{SceneType::GAME, SceneType::PAUSE, true}, Case{SceneType::GAME, SceneType::VICTORY, true},
                          Case{SceneType::MAIN_MENU, SceneType::SETTINGS, false}}) {
        SCOPED_TRACE(std::string{sceneTypeName(c.under)} + " under " + std::string{sceneTypeName(c.overlay)});
        log.clear();
        SceneManager flow{fakeSceneFactories(log)};
        flow.init();
        dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(c.under);
        flow.update();
        Scene* under = flow.getCurrentScene();
        const std::string underName = under->getSceneType() == SceneType::GAME
                                          ? dynamic_cast<FakeMatchScene&>(*under).name()
                                          : dynamic_cast<FakeScene&>(*under).name();
        const std::string overlayName = std::string{sceneTypeName(c.overlay)} + "#1";

        if (auto* match = dynamic_cast<FakeMatchScene*>(under))
            match->ask(c.overlay);
        else
            dynamic_cast<FakeScene&>(*under).ask(c.overlay);
        log.clear();
        flow.update();
        EXPECT_EQ(log, (SceneLog{underName + " update", underName + " exit", overlayName + " built",
                                 overlayName + " enter"}));
        EXPECT_EQ(flow.pileSize(), 1u);
        EXPECT_EQ(flow.getPausedMatch() != nullptr, c.recordsMatch);

        dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(under->getSceneType());
        log.clear();
        flow.update();
        EXPECT_EQ(log, (SceneLog{overlayName + " update", overlayName + " exit", overlayName + " teardown",
                                 overlayName + " destroyed", underName + " enter"}));
        EXPECT_EQ(flow.getCurrentScene(), under) << "the very scene under the overlay is resumed";
        EXPECT_EQ(flow.getCurrentSceneType(), under->getSceneType());
        EXPECT_EQ(flow.pileSize(), 0u);
    }
}

TEST_F(SceneManagerTest, SettingsOverPauseOverMatchUnwindsOneLayerAtATime) {
    startOn(SceneType::GAME);
    Scene* match = manager.getCurrentScene();
    askAndUpdate(SceneType::PAUSE);
    askAndUpdate(SceneType::SETTINGS);
    EXPECT_EQ(manager.pileSize(), 2u);
    EXPECT_EQ(manager.getPausedMatch(), match) << "the match is still the one under the overlays";
    EXPECT_EQ(askAndUpdate(SceneType::PAUSE), (SceneLog{"SETTINGS#1 update", "SETTINGS#1 exit", "SETTINGS#1 teardown",
                                                         "SETTINGS#1 destroyed", "PAUSE#1 enter"}));
    EXPECT_EQ(askAndUpdate(SceneType::GAME),
              (SceneLog{"PAUSE#1 update", "PAUSE#1 exit", "PAUSE#1 teardown", "PAUSE#1 destroyed", "GAME#1 enter"}));
    EXPECT_EQ(manager.getCurrentScene(), match);
    EXPECT_EQ(announced, (std::vector{SceneType::PAUSE, SceneType::SETTINGS, SceneType::PAUSE, SceneType::GAME}));
}

TEST_F(SceneManagerTest, LeavingAnOverlayForTheTitleTearsDownTheMatchWithoutASecondExit) {
    startOn(SceneType::GAME);
    askAndUpdate(SceneType::PAUSE);
    EXPECT_EQ(askAndUpdate(SceneType::MENU),
              (SceneLog{"PAUSE#1 update", "PAUSE#1 exit", "GAME#1 teardown", "GAME#1 destroyed", "MENU#1 built",
                        "PAUSE#1 teardown", "PAUSE#1 destroyed", "MENU#1 enter"}));
    EXPECT_EQ(manager.pileSize(), 0u);
    EXPECT_EQ(manager.getPausedMatch(), nullptr);
}

TEST_F(SceneManagerTest, EveryKindOfMatchIsRecordedAndSimulatedUnderTheDeathScreen) {
    for (SceneType matchType : {SceneType::GAME, SceneType::GAME_ONLINE_LOCAL, SceneType::GAME_ONLINE_REMOTE}) {
        SCOPED_TRACE(sceneTypeName(matchType));
        log.clear();
        SceneManager flow{fakeSceneFactories(log)};
        flow.init();
        dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(matchType);
        flow.update();
        auto& match = dynamic_cast<FakeMatchScene&>(*flow.getCurrentScene());
        match.ask(SceneType::DEAD);
        flow.update();

        auto& death = dynamic_cast<FakeDeathScreen&>(*flow.getCurrentScene());
        EXPECT_EQ(death.matchUnder, &match);
        EXPECT_EQ(flow.getPausedMatch(), &match);
        log.clear();
        flow.update();
        EXPECT_EQ(log, (SceneLog{match.name() + " stepUnderOverlay", "DEAD#1 update"}));
    }
}

// Offline the pause stops the match (the pause's own frames log no match update); online the
// server plays on, so the match goes on beneath the pause and the settings opened from it.
TEST_F(SceneManagerTest, AnOnlineMatchGoesOnUnderThePauseAndItsSettings) {
    startOn(SceneType::GAME);
    current<FakeMatchScene>().online = true;
    askAndUpdate(SceneType::PAUSE);
    EXPECT_EQ(frame(), (SceneLog{"GAME#1 stepUnderOverlay", "PAUSE#1 update"}));
    askAndUpdate(SceneType::SETTINGS);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::SETTINGS);
    EXPECT_EQ(frame(), (SceneLog{"GAME#1 stepUnderOverlay", "SETTINGS#1 update"}));
}

TEST_F(SceneManagerTest, MatchEndingUnderTheDeathScreenPushesVictoryInTheSameFrame) {
    startOn(SceneType::GAME);
    auto& match = current<FakeMatchScene>();
    askAndUpdate(SceneType::DEAD);
    match.ask(SceneType::VICTORY); // the last opponent falls while the player watches
    EXPECT_EQ(frame(), (SceneLog{"GAME#1 stepUnderOverlay", "DEAD#1 exit", "DEAD#1 teardown", "DEAD#1 destroyed",
                                 "GAME#1 exit", "VICTORY#1 built", "VICTORY#1 enter"}))
        << "the death screen gets no update, the match no onEnter";
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
    EXPECT_EQ(manager.getPausedMatch(), &match);
    EXPECT_EQ(manager.pileSize(), 1u);
}

// Online, the match goes on under the pause and the settings opened from it, and what the player
// must see comes through them: its end brings the victory overlay in place of every overlay over
// it, a lost server uncovers the match (without its onEnter) to tell the player.
TEST_F(SceneManagerTest, AnOnlineMatchThatEndsOrLosesItsServerUnderThePauseOrItsSettingsIsUncovered) {
    struct Case {
        const char* what;
        bool throughTheSettings;
        bool ends; // else the server is lost
        SceneLog expected;
        SceneType after;
        std::vector<SceneType> announced;
    };
    const Case cases[] = {
        {"ends under the pause", false, true,
         {"GAME#1 stepUnderOverlay", "PAUSE#1 exit", "PAUSE#1 teardown", "PAUSE#1 destroyed", "GAME#1 exit",
          "VICTORY#1 built", "VICTORY#1 enter"},
         SceneType::VICTORY, {SceneType::VICTORY}},
        {"ends under the settings", true, true,
         {"GAME#1 stepUnderOverlay", "SETTINGS#1 exit", "SETTINGS#1 teardown", "SETTINGS#1 destroyed",
          "PAUSE#1 teardown", "PAUSE#1 destroyed", "GAME#1 exit", "VICTORY#1 built", "VICTORY#1 enter"},
         SceneType::VICTORY, {SceneType::VICTORY}},
        {"loses its server under the pause", false, false,
         {"GAME#1 stepUnderOverlay", "PAUSE#1 exit", "PAUSE#1 teardown", "PAUSE#1 destroyed"},
         SceneType::GAME, {SceneType::GAME}},
        {"loses its server under the settings", true, false,
         {"GAME#1 stepUnderOverlay", "SETTINGS#1 exit", "SETTINGS#1 teardown", "SETTINGS#1 destroyed",
          "PAUSE#1 teardown", "PAUSE#1 destroyed"},
         SceneType::GAME, {SceneType::GAME}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        announced.clear();
        SceneManager flow{fakeSceneFactories(log)};
        flow.setSceneChangeListener([this](SceneType type) { announced.push_back(type); });
        flow.init();
        dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(SceneType::GAME);
        flow.update();
        auto& match = dynamic_cast<FakeMatchScene&>(*flow.getCurrentScene());
        match.online = true;
        match.ask(SceneType::PAUSE);
        flow.update();
        if (c.throughTheSettings) {
            dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(SceneType::SETTINGS);
            flow.update();
        }
        if (c.ends)
            match.ask(SceneType::VICTORY); // the last other knight leaves while the player is away
        else
            match.serverLost = true;
        log.clear();
        announced.clear();
        flow.update();
        EXPECT_EQ(log, c.expected) << "the overlay gets no update, the match no onEnter";
        EXPECT_EQ(announced, c.announced);
        EXPECT_EQ(flow.getCurrentSceneType(), c.after);
        EXPECT_EQ(flow.pileSize(), c.ends ? 1u : 0u);
        EXPECT_EQ(c.ends ? flow.getPausedMatch() : flow.getCurrentScene(), &match);
        if (!c.ends) {
            log.clear();
            flow.update();
            EXPECT_EQ(log, (SceneLog{"GAME#1 update"})) << "the pause the match asked for before is forgotten";
        }
    }
}

// Offline the pause freezes the match: nothing it asks for is looked at.
TEST_F(SceneManagerTest, AnOfflineMatchUnderThePauseIsNeitherUpdatedNorUncovered) {
    startOn(SceneType::GAME);
    auto& match = current<FakeMatchScene>();
    askAndUpdate(SceneType::PAUSE);
    match.ask(SceneType::VICTORY);
    match.serverLost = true;
    EXPECT_EQ(frame(), (SceneLog{"PAUSE#1 update"}));
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
}

TEST_F(SceneManagerTest, OtherRequestsOfTheMatchUnderTheDeathScreenAreIgnored) {
    startOn(SceneType::GAME);
    auto& match = current<FakeMatchScene>();
    askAndUpdate(SceneType::DEAD);
    match.ask(SceneType::PAUSE);
    EXPECT_EQ(frame(), (SceneLog{"GAME#1 stepUnderOverlay", "DEAD#1 update"}));
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
}

TEST_F(SceneManagerTest, LeavingTheDeathScreenForTheMatchSpectatesOrResumes) {
    for (bool spectate : {true, false}) {
        SCOPED_TRACE(spectate ? "spectate" : "resume");
        log.clear();
        SceneManager flow{fakeSceneFactories(log)};
        flow.init();
        dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(SceneType::GAME);
        flow.update();
        auto& match = dynamic_cast<FakeMatchScene&>(*flow.getCurrentScene());
        match.ask(SceneType::DEAD);
        flow.update();
        auto& death = dynamic_cast<FakeDeathScreen&>(*flow.getCurrentScene());
        death.spectate = spectate;
        death.ask(SceneType::GAME);
        log.clear();
        flow.update();
        EXPECT_EQ(log, (SceneLog{"GAME#1 stepUnderOverlay", "DEAD#1 update", "DEAD#1 exit", "DEAD#1 teardown",
                                 "DEAD#1 destroyed", spectate ? "GAME#1 enterSpectatorMode" : "GAME#1 enter"}));
        EXPECT_EQ(flow.getCurrentScene(), &match);
        EXPECT_EQ(flow.getCurrentSceneType(), SceneType::GAME);
        EXPECT_EQ(flow.getPausedMatch(), nullptr);
    }
}

TEST_F(SceneManagerTest, ExitRequestEndsEverySceneInThatFrame) {
    startOn(SceneType::GAME);
    askAndUpdate(SceneType::PAUSE);
    EXPECT_EQ(askAndUpdate(SceneType::EXIT), (SceneLog{"PAUSE#1 update", "PAUSE#1 exit", "PAUSE#1 teardown",
                                                        "PAUSE#1 destroyed", "GAME#1 teardown", "GAME#1 destroyed"}));
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::EXIT);

    log.clear();
    manager.cleanup();
    manager.update();
    EXPECT_TRUE(log.empty()) << "a second cleanup and a frame without a scene find nothing to do";
}

TEST_F(SceneManagerTest, DestroyingTheManagerTearsDownEverySceneWithoutOnExit) {
    {
        SceneManager flow{fakeSceneFactories(log)};
        flow.init();
        dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(SceneType::GAME);
        flow.update();
        dynamic_cast<FakeMatchScene&>(*flow.getCurrentScene()).ask(SceneType::PAUSE);
        flow.update();
        log.clear();
    }
    EXPECT_EQ(log, (SceneLog{"GAME#1 teardown", "GAME#1 destroyed", "PAUSE#1 teardown", "PAUSE#1 destroyed"}));
}

TEST_F(SceneManagerTest, ChangeToAnUnregisteredTypeIsRefusedOnceAndTheSceneStays) {
    SceneManager flow{fakeSceneFactories(log, {SceneType::SPLASH, SceneType::MENU, SceneType::MAIN_MENU})};
    std::vector<SceneType> told;
    flow.setSceneChangeListener([&](SceneType type) { told.push_back(type); });
    flow.init();
    dynamic_cast<FakeScene&>(*flow.getCurrentScene()).ask(SceneType::MAIN_MENU);
    flow.update();
    Scene* mainMenu = flow.getCurrentScene();
    told.clear();

    for (SceneType unregistered : {SceneType::SHOP, SceneType::SETTINGS, static_cast<SceneType>(200)}) {
        SCOPED_TRACE(static_cast<int>(unregistered));
        testing::internal::CaptureStderr();
        for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
            dynamic_cast<FakeScene&>(*mainMenu).ask(unregistered);
            flow.update();
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(std::string{"cannot change to scene "} + std::string{sceneTypeName(unregistered)}),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find("staying on MAIN_MENU"), std::string::npos) << errors;
        EXPECT_EQ(flow.getCurrentScene(), mainMenu);
        EXPECT_EQ(flow.pileSize(), 0u);
    }
    EXPECT_TRUE(told.empty()) << "the sound service is not told of a change that does not happen";

    dynamic_cast<FakeScene&>(*mainMenu).ask(SceneType::MENU);
    flow.update();
    EXPECT_EQ(flow.getCurrentSceneType(), SceneType::MENU) << "a registered request still goes through";
}

} // namespace
