// The real scene manager over the real front-end scenes, frame by frame as the game runs them,
// with every service faked: the path a player takes from the splash to the main menu and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "ServiceSeam.hpp"
#include "net/PlayerIdentity.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/MenuScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/SceneRegistry.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/FrontEndGlobals.hpp"
#include "support/FrontEndTest.hpp"
#include "support/ScriptedJoinClient.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"

namespace {

// Where the main menu's options lead, in option order.
constexpr SceneType mainMenuTargets[] = {SceneType::GAME_SELECT, SceneType::SHOP, SceneType::CREDITS, SceneType::SETTINGS};

class FrontEndFlow : public FrontEndTest {
protected:
    SceneManager manager;

    void frame() override { services.frame(manager); }
    // ENTER pressed and let go, then the first frame of the screen it leads to.
    void confirm() {
        services.input.press(KEY_ENTER);
        frame();
        services.input.release(KEY_ENTER);
        frame();
        frame();
    }
    // The splash and the title skipped, then "Jugar".
    void fromTheSplashToTheGameSelect() {
        manager.init();
        tap(KEY_SPACE);
        tap(KEY_SPACE);
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
        frame();
        confirm();
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME_SELECT);
    }
    bool bankLoaded(const std::string& bank) const { return services.sound.loadedBanks.contains(bank); }
    ~FrontEndFlow() override { unsetenv("TORVANE_SERVER"); }
};

TEST_F(FrontEndFlow, SplashTitleMainMenuAndBackWithTheirBanksAndMusic) {
    manager.init();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::SPLASH);
    EXPECT_EQ(SoundSYS::instance()->loadedSceneType(), SceneType::SPLASH);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::SPLASH) << "the logos take seconds";

    tap(KEY_ENTER);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(SoundSYS::instance()->loadedSceneType(), SceneType::MENU);
    EXPECT_EQ(services.sound.music, MUSIC_MENU);
    EXPECT_EQ(services.started(AudioConfig::Events::Intro_Juego), 1);
    EXPECT_EQ(services.sound.releasedPlaying, std::vector<std::string>{AudioConfig::Events::Intro_Juego})
        << "the intro plays on over the title and is freed when it ends";
    EXPECT_TRUE(services.sound.instances.empty());

    tap(KEY_SPACE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    tap(KEY_DOWN);
    EXPECT_EQ(services.started(AudioConfig::Events::MENU_NAV), 1);

    tap(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_TRUE(services.sound.instances.empty()) << "no instance is stranded by a screen that is gone";
    EXPECT_EQ(manager.getPreviousSceneType(), SceneType::MAIN_MENU);
}

TEST_F(FrontEndFlow, AnOptionWhoseSceneIsNotBuiltYetKeepsTheMainMenu) {
    // The first main-menu option whose screen has no builder yet, if any is left.
    int option = 1;
    for (; option < 4; ++option)
        if (SceneRegistry::find(mainMenuTargets[option])->build == nullptr)
            break;
    if (option == 4)
        GTEST_SKIP() << "every main-menu option has its screen";

    manager.init();
    tap(KEY_SPACE);
    tap(KEY_SPACE);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    frame(); // the main menu's wait for the confirm to be up
    for (int move = 0; move < option; ++move)
        tap(KEY_DOWN);

    testing::internal::CaptureStderr();
    services.input.press(KEY_ENTER);
    frame();
    services.input.release(KEY_ENTER);
    for (int i = 0; i < 5; ++i)
        frame();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    EXPECT_NE(errors.find(std::string{sceneTypeName(mainMenuTargets[option])}), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "logged once, not every frame: " << errors;
}

TEST_F(FrontEndFlow, MainMenuToTheShopBuyAndBackWithTheRecordSaved) {
    manager.init();
    tap(KEY_SPACE);
    tap(KEY_SPACE);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    tap(KEY_DOWN); // play -> shop
    services.input.press(KEY_ENTER);
    frame();
    services.input.release(KEY_ENTER);
    frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::SHOP);
    EXPECT_EQ(services.sound.music, MUSIC_SHOP);

    tap(KEY_D);     // "Huevo", 150 coins
    tap(KEY_ENTER); // buys it
    tap(KEY_ENTER); // equips it
    tap(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    ASSERT_TRUE(services.saves.stored.has_value());
    EXPECT_EQ(services.saves.stored->coins, 1100);
    EXPECT_EQ(services.saves.stored->equippedKnight, 1);
    EXPECT_EQ(services.started(AudioConfig::Events::COMPRA), 1);
}

TEST_F(FrontEndFlow, TheVictoryOverlayLeadsToTheTitleAndEmptiesThePile) {
    manager.init();
    tap(KEY_SPACE);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    VictoryScene::winnerName = "Nadie";
    VictoryScene::winnerVoice.clear();
    manager.changeScene(SceneType::VICTORY);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
    EXPECT_EQ(manager.pileSize(), 1u) << "an overlay over the scene it covers";
    EXPECT_EQ(services.saves.stored.value_or(SaveData{}).coins, 1300) << "no knight left: 50 coins";
    tap(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(manager.pileSize(), 0u);
}

TEST_F(FrontEndFlow, PlayLeadsToTheGameSelectTheTutorialAndTheLevelSelect) {
    fromTheSplashToTheGameSelect();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME_SELECT);
    tap(KEY_DOWN);
    confirm();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::TUTORIAL);
    tap(KEY_ESCAPE);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU) << "the tutorial returns to the main menu";
    frame();
    confirm();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME_SELECT);
    confirm(); // against the computer
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::LEVEL);
    EXPECT_EQ(SoundSYS::instance()->loadedSceneType(), SceneType::LEVEL);
    tap(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
}

// Back on the game select from the online arena choice (ESC, then "Jugar") or after a match (its
// victory screen, the title, "Jugar"), one click on a box gives it the focus: the digits and the
// letters typed then are the room and the name the next join asks for.
TEST_F(FrontEndFlow, OneClickOnABoxTypesIntoItWheneverTheGameSelectIsEnteredAgain) {
    ScopedFrontEndGlobals globals;
    ScriptedJoinClient client;
    vexil::ScopedService<INetClient> clientSeam{client};
    client.joinResult = 1; // every join creates its room: its creator picks the arena next
    g_PartyID = 1;
    GameSelectScene::roomText = "1";

    auto clickAt = [this](float x, float y) {
        services.input.setMousePosition(x, y);
        tap(MOUSE_LEFT);
        services.input.setMousePosition(1279.0f, 719.0f); // off every option and box
    };
    auto typeInto = [&](float boxY, int erase, std::u32string_view text) {
        clickAt(1100.0f, boxY); // once
        for (int i = 0; i < erase; ++i)
            tap(KEY_BACKSPACE);
        for (char32_t character : text) {
            services.input.type(character);
            frame();
        }
        tap(KEY_ENTER);
    };
    auto joinOnline = [&] {
        const auto* select = dynamic_cast<const GameSelectScene*>(manager.getCurrentScene());
        ASSERT_NE(select, nullptr);
        while (select->getSelectedIndex() != GameSelectScene::ONLINE)
            tap(KEY_DOWN);
        confirm();
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::LEVEL) << "the room's arena choice";
    };

    fromTheSplashToTheGameSelect();
    joinOnline();

    struct Way {
        const char* back;
        std::function<void()> toGameSelect; // from the online arena choice
        std::u32string_view room, name; // typed
        std::string roomShown;
        std::uint64_t roomNumber;
        std::string nameShown;
    };
    const Way ways[] = {
        {"ESC from the arena choice",
         [&] {
             tap(KEY_ESCAPE);
             ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
             confirm();
         },
         U"5678", U"Ana", "5678", 5678, "Ana"},
        {"the title after a match",
         [&] {
             VictoryScene::winnerName = "Nadie";
             VictoryScene::winnerVoice.clear();
             manager.changeScene(SceneType::VICTORY);
             tap(KEY_ESCAPE);
             ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
             tap(KEY_SPACE);
             ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
             confirm();
         },
         U"000042", U"Íñigo", "000042", 42, "Íñigo"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.back);
        way.toGameSelect();
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME_SELECT);
        typeInto(90.0f, 8, way.room);
        EXPECT_EQ(GameSelectScene::roomText, way.roomShown);
        typeInto(40.0f, 14, way.name);
        EXPECT_EQ(g_PlayerName, way.nameShown);
        const std::size_t before = client.joins.size();
        joinOnline();
        ASSERT_EQ(client.joins.size(), before + 1);
        EXPECT_EQ(client.joins.back().room, way.roomNumber) << "the room typed after one click";
        EXPECT_EQ(client.joins.back().name, way.nameShown) << "the name typed after one click";
    }
    g_PartyID = 1;
    GameSelectScene::roomText = "1";
}

// Left for the main menu from the online arena choice, the player finds the game select on the
// local server again at "Jugar": a new visit. Sent back by a room lost in the arena choice, the
// game select keeps the remote server, the one the player tries again.
TEST_F(FrontEndFlow, TheGameSelectIsOnTheLocalServerOnEachVisitAndKeepsTheRemoteOneAfterALostRoom) {
    ScopedFrontEndGlobals globals;
    ScriptedJoinClient client;
    vexil::ScopedService<INetClient> clientSeam{client};
    client.joinResult = 1; // every join creates its room: its creator picks the arena next
    setenv("TORVANE_SERVER", "juegos.example:7000", 1);

    auto serverLabelSays = [this](std::string_view word) {
        services.renderer.clear(); // the manager's frames keep every earlier frame's calls
        frame();
        return services.renderer.drewText(std::string{word} + std::string{GameSelectScene::toggleHint});
    };
    auto joinOnline = [&](bool switchServer) {
        const auto* select = dynamic_cast<const GameSelectScene*>(manager.getCurrentScene());
        ASSERT_NE(select, nullptr);
        while (select->getSelectedIndex() != GameSelectScene::ONLINE)
            tap(KEY_DOWN);
        if (switchServer)
            tap(KEY_X);
        confirm();
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::LEVEL) << "the room's arena choice";
    };

    fromTheSplashToTheGameSelect();
    ASSERT_TRUE(serverLabelSays(GameSelectScene::localServerWord));
    joinOnline(true);
    ASSERT_EQ(client.joins.back().host, "juegos.example");

    struct Way {
        const char* back;
        std::function<void()> toGameSelect; // from the online arena choice, joined on the remote server
        std::string_view serverWord;
        std::string host;
        std::uint16_t port;
    };
    const Way ways[] = {
        {"the room lost in the arena choice",
         [&] {
             client.loseConnection(JoinFailure::ServerLost);
             frame();
             frame();
         },
         GameSelectScene::remoteServerWord, "juegos.example", 7000},
        {"ESC from the arena choice, then Jugar",
         [&] {
             tap(KEY_ESCAPE);
             ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
             confirm();
         },
         GameSelectScene::localServerWord, "127.0.0.1", 6767},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.back);
        way.toGameSelect();
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME_SELECT);
        EXPECT_TRUE(serverLabelSays(way.serverWord));
        const std::size_t before = client.joins.size();
        joinOnline(false);
        ASSERT_EQ(client.joins.size(), before + 1);
        EXPECT_EQ(client.joins.back().host, way.host);
        EXPECT_EQ(client.joins.back().port, way.port);
    }
}

TEST_F(FrontEndFlow, CleanupEndsTheCurrentSceneAndLeavesNothingRunning) {
    manager.init();
    tap(KEY_SPACE);
    manager.cleanup();
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::EXIT);
    for (std::string_view path : MenuScene::framePaths)
        EXPECT_EQ(services.resources.find(path), nullptr) << "the title's onExit ran";
}

} // namespace
