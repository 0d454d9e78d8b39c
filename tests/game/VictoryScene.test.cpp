/*
 * Runs the victory screen through a headless front end that records the save store, renderer,
 * sound and input. It checks the coin reward and its save, the texts drawn, the winner's voice,
 * the ways out, the online keep-alive and the confetti. The match result reaches the scene through
 * VictoryScene's static fields set by endMatch. The AI level and the player name come from
 * globals, so the fixture saves those globals and restores them and the statics after each test.
 * open builds a new scene, enters it and runs one frame, so the reward is applied and one draw is
 * recorded before any check.
 */
#include "scenes/VictoryScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceSeam.hpp"
#include "net/PlayerIdentity.hpp"
#include "save/AIConfigFile.hpp"
#include "save/RunSaveStore.hpp"
#include "save/SaveNotices.hpp"
#include "scenes/GameScene.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/ScratchSaveFolder.hpp"
#include "support/ScriptedJoinClient.hpp"
#include "support/UnreadableSave.hpp"
#include "systems/AudioConfig.hpp"

namespace {

// The match's result and the AI level as a test sets them, put back afterwards.
class VictoryTest : public ::testing::Test {
protected:
    HeadlessFrontEnd services;
    std::optional<VictoryScene> victory;
    // Copies taken before the constructor changes anything, and put back by the destructor.
    AIConfigData savedConfig{g_config};
    bool savedLoaded{isConfigLoaded};
    std::string savedPlayer{g_PlayerName};

    VictoryTest() {
        isConfigLoaded = true; // the level comes from here, not from the run directory's file
        g_config.level = 1.1f;
    }
    ~VictoryTest() override {
        g_config = savedConfig;
        isConfigLoaded = savedLoaded;
        g_PlayerName = savedPlayer;
        // The result fields are static, so without this reset one test's winner would reach the
        // next.
        VictoryScene::winnerName = VictoryScene::NOBODY;
        VictoryScene::winnerVoice.clear();
        VictoryScene::winnerIsPlayer = false;
        VictoryScene::isMultiplayerMatch = false;
    }

    void endMatch(const std::string& winner, const std::string& voice, bool playerWon) {
        VictoryScene::winnerName = winner;
        VictoryScene::winnerVoice = voice;
        VictoryScene::winnerIsPlayer = playerWon;
    }
    void open() {
        // emplace destroys the previous scene first, so each open starts from a new one.
        victory.emplace();
        victory->enter();
        services.frame(*victory);
    }
    // With nothing stored yet this reads the default record's coins, which the reward table gives
    // as 1250.
    std::int32_t coins() const { return services.saves.stored.value_or(SaveData{}).coins; }
};

const std::string knightVoice = "event:/Voces/Personaje/Caballero/Victoria";

TEST_F(VictoryTest, RewardTable) {
    struct Case {
        const char* what;
        std::string player;
        std::string winner;
        std::string voice;
        bool playerWon;
        bool online;
        std::int32_t coinsAfter; // from the default record, no file yet
        int writes;
        bool difficultyLine;
        std::string headline; // the player's own win only is "GANASTE"
        std::string coinsLine; // empty: none drawn
    };
    // From the default 1250, an offline win by the player adds 100 and a match with nobody left
    // adds 50; a computer knight's win or an online win adds nothing and writes nothing. The
    // player's win comes from winnerIsPlayer, not the name, so a computer knight named like the
    // player gets GANA and a player named Nadie still gets GANASTE.
    const Case cases[] = {
        {"the player wins", "Tu", "Tu", knightVoice, true, false, 1350, 1, true, "GANASTE", "+100 monedas"},
        {"no knight is left", "Tu", "Nadie", "", false, false, 1300, 1, false, "Nadie gana", "+50 monedas"},
        {"a computer knight wins", "Tu", "Sir Pato", knightVoice, false, false, 1250, 0, false, "GANA Sir Pato", ""},
        {"a computer knight named like the player wins", "Tu", "Tu", knightVoice, false, false, 1250, 0, false, "GANA Tu", ""},
        {"the player called Nadie wins", "Nadie", "Nadie", knightVoice, true, false, 1350, 1, true, "GANASTE", "+100 monedas"},
        {"the player called Nadie, nobody left", "Nadie", "Nadie", "", false, false, 1300, 1, false, "Nadie gana", "+50 monedas"},
        {"an online win", "Tu", "Tu", knightVoice, true, true, 1250, 0, false, "GANASTE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store and its write count start empty for each case, so each row is measured alone.
        services.saves.stored.reset();
        services.saves.writes = 0;
        g_PlayerName = c.player;
        endMatch(c.winner, c.voice, c.playerWon);
        VictoryScene::isMultiplayerMatch = c.online;
        open();
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(services.saves.writes, c.writes);
        const auto texts = services.renderer.drawnTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.headline), texts.end());
        EXPECT_EQ(services.renderer.drewText("GANASTE"), c.headline == "GANASTE") << "only the player's own win";
        EXPECT_TRUE(services.renderer.drewText(c.winner));
        EXPECT_EQ(services.renderer.drewText("monedas"), !c.coinsLine.empty());
        if (!c.coinsLine.empty()) {
            EXPECT_TRUE(services.renderer.drewText(c.coinsLine));
        }
        EXPECT_EQ(services.renderer.drewText("Dificultad IA"), c.difficultyLine);
        // Every result shows the back hint and names the title screen.
        EXPECT_TRUE(services.renderer.drewText(std::string{VictoryScene::BACK_HINT}));
        EXPECT_TRUE(services.renderer.drewText("Pantalla de Título")) << "ESC leads to the title, and the hint says so";
    }
}

TEST_F(VictoryTest, RewardAddsToTheStoredCoinsAndSaysWhatReallyWasAdded) {
    constexpr std::int32_t top = 2147483647;
    struct Case {
        const char* what;
        std::int32_t before;
        bool playerWon; // else nobody was left
        std::int32_t after;
        const char* line;
    };
    // Coins stop at the int32 maximum. From top - 53 a win pays only 53, and with a full purse the
    // line says +0 with the full-purse note, whether the player won or nobody was left.
    const Case cases[] = {
        {"room for the whole win", 1250, true, 1350, "+100 monedas"},
        {"room for part of the win", top - 53, true, top, "+53 monedas"},
        {"a full purse, the player wins", top, true, top, "+0 monedas: tu bolsa está llena"},
        {"a full purse, nobody left", top, false, top, "+0 monedas: tu bolsa está llena"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData rich{};
        rich.coins = c.before;
        // Fields other than coins are set so the test can see that the write keeps them.
        rich.unlockedKnights[5] = 1;
        rich.equippedKnight = 5;
        services.saves.stored = rich;
        endMatch(c.playerWon ? "Tu" : "Nadie", c.playerWon ? knightVoice : "", c.playerWon);
        open();
        EXPECT_EQ(coins(), c.after);
        // getCoinsPaid reports what was really added, which is after minus before.
        EXPECT_EQ(victory->getCoinsPaid(), c.after - c.before);
        EXPECT_TRUE(services.renderer.drewText(c.line));
        EXPECT_EQ(services.saves.stored->equippedKnight, 5) << "the rest of the record is kept";
        EXPECT_EQ(services.saves.stored->unlockedKnights[5], 1);
        // The headless store accepts the write, so no not-saved notice appears.
        EXPECT_FALSE(services.renderer.drewText(std::string{saveNotice::NOT_SAVED}));
    }
}

// A coin reward the game's own store cannot put on disk stays for the run, and the screen says
// why: the file system refused the write, or the save could not be read and is left intact.
TEST_F(VictoryTest, ACoinRewardThatCannotBeStoredStaysForTheRunAndSaysWhy) {
    struct Case {
        const char* what;
        bool unreadable; // else the file system refuses the write
        std::string_view why;
        std::string_view notSaid;
    };
    const Case cases[] = {
        {"the file system refuses the write", false, saveNotice::NOT_SAVED, saveNotice::LEFT_INTACT},
        {"the save cannot be read", true, saveNotice::LEFT_INTACT, saveNotice::NOT_SAVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchSaveFolder folder;
        std::optional<UnreadableSave> save;
        // Either reading the save file fails, or a plain file stands where the save folder should
        // be, so the write is refused.
        if (c.unreadable)
            save.emplace(FailingSaveFileReader::Failure::Read);
        else
            ASSERT_TRUE(folder.refuse(ScratchSaveFolder::Refusal::PlainFileInPlaceOfTheFolder));
        RunSaveStore run;
        // The run-level store stands in for the headless one, so the reward goes through the
        // game's own save path.
        vexil::ScopedService<ISaveStore> runSeam{run};
        // Stderr is captured and discarded so the failure's message stays out of the test output.
        testing::internal::CaptureStderr();
        endMatch("Tu", knightVoice, true);
        open();
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(services.renderer.drewText("+100 monedas"));
        EXPECT_TRUE(services.renderer.drewText(std::string{c.why}));
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::KEPT_FOR_THE_RUN}));
        EXPECT_FALSE(services.renderer.drewText(std::string{c.notSaid}));
        // Reading the run store back gives 1350, which is the default 1250 plus the win.
        EXPECT_EQ(run.read().coins, 1350) << "the shop and the next match see the coins";
        if (save) {
            // With an unreadable save, the file on disk is left unchanged.
            EXPECT_TRUE(save->intact());
        }

        // A computer knight's win pays nothing, so this visit writes nothing and shows neither
        // notice.
        endMatch("Sir Pato", knightVoice, false);
        open();
        EXPECT_FALSE(services.renderer.drewText(std::string{c.why})) << "a visit that wrote nothing has nothing to say";
    }
}

TEST_F(VictoryTest, DifficultyLineSaysWhenTheTopIsReached) {
    for (const auto& [level, line] : {std::pair{1.1f, "Dificultad IA: 1.1x (+0.1x)"},
                                      std::pair{3.0f, "Dificultad IA: 3.0x (Máximo alcanzado)"}}) {
        endMatch("Tu", knightVoice, true);
        // The level is set after endMatch and before open; at 1.1 the line shows the step, and at
        // 3.0 it shows the top-reached text.
        g_config.level = level;
        open();
        EXPECT_TRUE(services.renderer.drewText(line)) << line;
    }
}

TEST_F(VictoryTest, ThePlayersWinIsTakenOnceAndNeverInheritedByALaterResult) {
    endMatch("Tu", knightVoice, true);
    open();
    EXPECT_EQ(coins(), 1350);
    // The scene clears winnerIsPlayer once it has paid, so a later visit cannot pay again.
    EXPECT_FALSE(VictoryScene::winnerIsPlayer) << "taken by the screen";
    // Only the name is set again; without the flag the second visit pays nothing and draws no
    // difficulty line.
    VictoryScene::winnerName = "Tu"; // a later match won by a computer knight named like the player
    open();
    EXPECT_EQ(coins(), 1350);
    EXPECT_FALSE(services.renderer.drewText("Dificultad IA"));
}

TEST_F(VictoryTest, PlaysTheWinnersVoiceOnceAndStopsTheMusic) {
    endMatch("Sir Pato", "event:/Voces/Personaje/Pato/Victoria", false);
    services.sound.music = MUSIC_BATTLE;
    open();
    // Entering the screen stops the music.
    EXPECT_EQ(services.sound.music, MUSIC_NONE);
    for (int index = 0; index < 10; ++index)
        services.frame(*victory);
    EXPECT_EQ(services.started("event:/Voces/Personaje/Pato/Victoria"), 1);

    const int startsBefore = static_cast<int>(services.sound.started.size());
    // An empty voice with nobody left starts no sound at all.
    endMatch("Nadie", "", false);
    open();
    services.frame(*victory);
    EXPECT_EQ(static_cast<int>(services.sound.started.size()), startsBefore) << "no voice when nobody is left";
}

TEST_F(VictoryTest, EscSpaceOrALeftClickReturnToTheTitle) {
    for (InputKey key : {KEY_ESCAPE, KEY_SPACE, MOUSE_LEFT}) {
        SCOPED_TRACE(static_cast<int>(key));
        endMatch("Tu", knightVoice, true);
        services.saves.stored.reset();
        victory.emplace();
        victory->enter();
        // Checked before any frame, because enter itself writes the reward.
        EXPECT_EQ(coins(), 1350) << "the reward is written on entry";
        const int ok = services.started(AudioConfig::Events::MENU_OK);
        services.input.tap(key);
        services.frame(*victory);
        EXPECT_TRUE(victory->shouldChangeScene());
        EXPECT_EQ(victory->getNextScene(), SceneType::MENU);
        // Leaving plays the menu confirm sound exactly once.
        EXPECT_EQ(services.started(AudioConfig::Events::MENU_OK), ok + 1);
        services.frame(*victory);
    }
    // ENTER tapped on a fresh scene does not leave.
    services.input.tap(KEY_ENTER);
    victory.emplace();
    victory->enter();
    services.frame(*victory);
    EXPECT_FALSE(victory->shouldChangeScene()) << "other keys stay";
}

// After an online match the server still runs the room: the screen keeps the connection alive
// every frame; a server lost meanwhile is told, and the result and the way out stay.
TEST_F(VictoryTest, AfterAnOnlineMatchTheConnectionIsKeptAliveAndItsLossTold) {
    ScriptedJoinClient net;
    vexil::ScopedService<INetClient> seam{net};
    net.joinResult = 2;
    net.init("127.0.0.1", 6767);
    endMatch("Tu", knightVoice, true);
    VictoryScene::isMultiplayerMatch = true;
    open();
    for (int i = 0; i < 9; ++i) services.frame(*victory);
    // open runs one frame and nine more follow, one keep-alive per frame, so ten in all.
    EXPECT_EQ(net.keepAlives, 10);
    EXPECT_FALSE(services.renderer.drewText(GameScene::serverLostText));

    net.loseConnection(JoinFailure::ServerLost);
    // Over the two frames after the loss the count rises by one only, and the server-lost text is
    // drawn together with the result.
    services.frame(*victory);
    services.frame(*victory);
    EXPECT_EQ(net.keepAlives, 11) << "nothing is kept alive once it is gone";
    EXPECT_TRUE(services.renderer.drewText(GameScene::serverLostText));
    EXPECT_TRUE(services.renderer.drewText("GANASTE"));
    EXPECT_FALSE(victory->shouldChangeScene());
    services.input.tap(KEY_ESCAPE);
    services.frame(*victory);
    EXPECT_EQ(victory->getNextScene(), SceneType::MENU);

    // Offline, an old connection is left alone.
    net.init("127.0.0.1", 6767);
    // Connected again but offline, the screen sends no keep-alive.
    VictoryScene::isMultiplayerMatch = false;
    const int before = net.keepAlives;
    open();
    services.frame(*victory);
    EXPECT_EQ(net.keepAlives, before);
}

TEST_F(VictoryTest, ConfettiFallsFadesAndIsGoneForGood) {
    victory.emplace();
    victory->enter();
    for (const Confetti& piece : victory->getConfetti()) {
        EXPECT_TRUE(piece.active);
        EXPECT_LE(piece.y, 0.0f) << "every piece starts at or above the top";
        EXPECT_GE(piece.x, 0.0f);
        EXPECT_LT(piece.x, 1280.0f);
    }

    // One piece placed by hand: at y = H - 50 its alpha is 110.
    VictoryScene scene;
    // initConfetti fills the pieces, then the first one is overwritten through a const_cast of the
    // returned reference.
    scene.initConfetti();
    auto& pieces = const_cast<std::array<Confetti, VictoryScene::CONFETTI_COUNT>&>(scene.getConfetti());
    // At y 670, which is H - 50 on the 720 screen, with zero speed.
    pieces[0] = Confetti{.x = 10, .y = 670, .vx = 0, .vy = 0, .width = 8, .height = 4, .colour = {255, 255, 255, 255}, .active = true};
    // A zero step leaves the piece in place and only sets its alpha from its height.
    scene.updateConfetti(0.0f);
    EXPECT_EQ(pieces[0].colour.a, 110);

    // 200 frames of 0.1 s, 20 s in all, let every piece fall away and go inactive.
    services.renderer.frameTime = 0.1f;
    for (int index = 0; index < 200; ++index)
        services.frame(*victory);
    for (const Confetti& piece : victory->getConfetti())
        EXPECT_FALSE(piece.active);
    EXPECT_EQ(services.renderer.count("drawRectangle"), 3) << "only the dark veil, the result's band and the hint's band are left";
}

TEST_F(VictoryTest, AZeroSizedWindowScattersWithoutDividingByZero) {
    // A zero-sized screen: every piece's x comes out 0, and a frame still runs.
    services.renderer.screenWidth = 0;
    services.renderer.screenHeight = 0;
    victory.emplace();
    victory->enter();
    for (const Confetti& piece : victory->getConfetti())
        EXPECT_EQ(piece.x, 0.0f);
    services.frame(*victory);
}

} // namespace
