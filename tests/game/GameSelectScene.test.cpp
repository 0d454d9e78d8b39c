/*
 * Tests the game-select screen headlessly by feeding input frame by frame and checking what it
 * changes. The checks cover the scene's static state (focus, room text, server choice, loss to
 * tell), the globals g_PlayerName and g_PartyID, the sounds and texts the headless services
 * record, and the joins the scripted client logs. Those statics and globals outlive any one scene,
 * so the fixture resets them and clears TORVANE_SERVER before entering its own screen. The first
 * test shows that options act on the release of their confirm, not the press, so the helpers that
 * tap or click give the screen two frames.
 */
#include "scenes/GameSelectScene.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ServiceSeam.hpp"
#include "net/PlayerIdentity.hpp"
#include "scenes/LevelScene.hpp"
#include "support/FrontEndTest.hpp"
#include "support/ScriptedJoinClient.hpp"
#include "systems/AudioConfig.hpp"

namespace {

// Fixture owning one scripted client, the seam that serves it as INetClient, and one entered
// screen. The tests either drive this screen or build fresh scenes with their own
// HeadlessFrontEnd.
class GameSelectTest : public FrontEndTest {
protected:
    // Logs every join (host, port, wasConnected) and counts disconnects. Its failure, joinResult
    // and pendingFrames fields script how the next join ends.
    ScriptedJoinClient client;
    // Declared after client and before screen, so it is built once the client exists and is
    // destroyed before the client, in reverse member order.
    vexil::ScopedService<INetClient> clientSeam{client};
    GameSelectScene screen;

    // The statics written here carry over from whatever ran before, so each test starts from a
    // known name, room, focus and local server.
    GameSelectTest() {
        g_PlayerName = "Tú";
        g_PartyID = 1;
        GameSelectScene::focus = GameSelectScene::Focus::None;
        GameSelectScene::roomText = "1";
        GameSelectScene::useLocalServer = true; // as a run starts
        LevelScene::forOnlineRoom = false;
        // Tests that call setenv expect the remote target to come from this variable, so it is
        // cleared here and again in the destructor so that no setting leaks between tests.
        unsetenv("TORVANE_SERVER");
        screen.onEnter();
        frame(); // the wait of the entry ends
    }
    ~GameSelectTest() override { unsetenv("TORVANE_SERVER"); }

    // Runs one frame of the fixture's screen, not of the fresh scenes some tests build.
    void frame() override { services.frame(screen); }
    // One frame per character, so the box checks its length and character limits as each one
    // arrives.
    void typeText(std::u32string_view text) {
        for (char32_t character : text) {
            services.input.type(character);
            frame();
        }
    }
    // Presses and releases the left button at a point, then gives two frames.
    void clickAt(float x, float y) {
        services.input.setMousePosition(x, y);
        services.input.tap(MOUSE_LEFT);
        frame();
        frame();
    }
    // Fixed points of the name box and the room box. clickNowhere's point is one the tests use as
    // outside both boxes.
    void clickNameBox() { clickAt(1100.0f, 40.0f); }
    void clickRoomBox() { clickAt(1100.0f, 90.0f); }
    void clickNowhere() { clickAt(100.0f, 700.0f); }
    // Taps down until the wanted option is highlighted; the loop has no bound, so the option must
    // be one the down key reaches.
    void highlight(int option) {
        while (screen.getSelectedIndex() != option)
            tap(KEY_DOWN);
    }
    // The same on another screen, driven by its own services.
    static void highlightOn(HeadlessFrontEnd& on, GameSelectScene& other, int option) {
        // Each tap gets two frames on the other screen, as the fixture's own taps do.
        while (other.getSelectedIndex() != option) {
            on.input.tap(KEY_DOWN);
            on.frame(other);
            on.frame(other);
        }
    }
};

// Each case uses a fresh front end and scene, so sound counts and held keys never carry from one
// case to the next.
TEST_F(GameSelectTest, EachOptionLeadsWhereItSaysOnTheReleaseOfItsConfirm) {
    struct Case {
        int option;
        SceneType next;
    };
    for (const Case& c : {Case{GameSelectScene::VERSUS_COMPUTER, SceneType::LEVEL}, Case{GameSelectScene::TUTORIAL, SceneType::TUTORIAL},
                          Case{GameSelectScene::BACK, SceneType::MAIN_MENU}}) {
        SCOPED_TRACE(c.option);
        HeadlessFrontEnd fresh;
        GameSelectScene scene;
        scene.onEnter();
        fresh.frame(scene);
        // Starting from index 0, the option's index in S taps reaches it, so S moves the highlight
        // down one.
        for (int move = 0; move < c.option; ++move) {
            fresh.input.tap(KEY_S);
            fresh.frame(scene);
            fresh.frame(scene);
        }
        fresh.input.press(KEY_SPACE);
        fresh.frame(scene);
        // After the press alone the scene stays; only the frame after the release sets the change.
        EXPECT_FALSE(scene.shouldChangeScene()) << "nothing while the confirm is held";
        fresh.input.release(KEY_SPACE);
        fresh.frame(scene);
        EXPECT_TRUE(scene.shouldChangeScene());
        EXPECT_EQ(scene.getNextScene(), c.next);
        // Counted on the fresh front end, so exactly one OK sound per confirmed option.
        EXPECT_EQ(fresh.started(AudioConfig::Events::MENU_OK), 1);
    }
    // None of these three options joins anything, so the fixture's client stays untouched.
    EXPECT_TRUE(client.joins.empty());
}

// UP from the starting index 0 lands on CLOSE, so the highlight wraps to the other end.
TEST_F(GameSelectTest, CloseEndsTheProcessAndEscapeReturnsToTheTitle) {
    tap(KEY_UP);
    ASSERT_EQ(screen.getSelectedIndex(), GameSelectScene::CLOSE);
    confirmWith(KEY_ENTER);
    // The services record the exit status instead of ending the test process; 0 is the one status
    // expected.
    EXPECT_EQ(services.processExit.statuses, std::vector<int>{0});

    tap(KEY_ESCAPE);
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(screen.getNextScene(), SceneType::MENU);
    // Two: one for closing, one for ESC.
    EXPECT_EQ(okSounds(), 2);
}

// The pointer sits still at the centre of the ONLINE hit box for two frames. The single nav sound
// shows the hover counts once, not once per frame.
TEST_F(GameSelectTest, HoverHighlightsTheOptionUnderThePointerOnce) {
    const auto box = screen.hitBox(GameSelectScene::ONLINE);
    ASSERT_TRUE(box.has_value());
    services.input.setMousePosition((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    frame();
    frame();
    EXPECT_EQ(screen.getSelectedIndex(), GameSelectScene::ONLINE);
    EXPECT_EQ(navSounds(), 1);
}

// The default "Tú" is two characters, so the first two backspaces empty it and the third finds
// nothing to erase.
TEST_F(GameSelectTest, TheNameBoxTakesPrintableCharactersUpToTwelve) {
    clickNameBox();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::Name);
    tap(KEY_BACKSPACE);
    tap(KEY_BACKSPACE);
    tap(KEY_BACKSPACE); // on an empty name: nothing
    EXPECT_EQ(g_PlayerName, "");
    // Without the tilde the text is "Ana de la Mancha!", and its first twelve characters are "Ana
    // de la Ma".
    typeText(U"Ana~ de la Mancha!");
    EXPECT_EQ(g_PlayerName, "Ana de la Ma") << "the tilde is refused, the 13th character is ignored";
    tap(KEY_BACKSPACE);
    EXPECT_EQ(g_PlayerName, "Ana de la M");
    tap(KEY_ENTER);
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::None);
    EXPECT_EQ(g_PlayerName, "Ana de la M");
    // Neither typing nor ending the typing with ENTER plays the nav or OK sound.
    EXPECT_EQ(navSounds() + okSounds(), 0) << "typing makes no sound";
}

// The font draws the Spanish letters, and the computer's knights carry them (Íñigo, Nuño): the
// player's name takes them too, counted as characters, not bytes, and BACKSPACE takes a whole one.
TEST_F(GameSelectTest, TheNameBoxTakesSpanishLettersByCharacter) {
    struct Case {
        std::u32string_view typed;
        const char* name;       // after typing
        int backspaces;
        const char* afterErase; // after the backspaces
    };
    // Example: "Íñigo Peña" with 3 backspaces loses a, ñ and e, one whole character each, leaving
    // "Íñigo P".
    const Case cases[] = {
        {U"Íñigo Peña", "Íñigo Peña", 3, "Íñigo P"},
        {U"Tú", "Tú", 1, "T"}, // the default name, deleted, can be typed back
        {U"¿Qué? ¡Sí!", "¿Qué? ¡Sí!", 2, "¿Qué? ¡S"},
        {U"ÁÉÍÓÚÜÑáéíóúüñ", "ÁÉÍÓÚÜÑáéíóú", 12, ""}, // 12 letters of two bytes; the 13th and 14th ignored
        {U"ñ12345678901ñ", "ñ12345678901", 1, "ñ1234567890"},
        {U"çß€Øx→😀~y", "xy", 1, "x"}, // what the name box does not take: other letters, symbols, the tilde
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{"typing "} + c.name);
        // The box is emptied by backspace before each case, so an earlier case's name never
        // prefixes the next.
        clickNameBox();
        while (!g_PlayerName.empty())
            tap(KEY_BACKSPACE);
        typeText(c.typed);
        EXPECT_EQ(g_PlayerName, c.name);
        for (int i = 0; i < c.backspaces; ++i)
            tap(KEY_BACKSPACE);
        EXPECT_EQ(g_PlayerName, c.afterErase);
        // In the all-accents case this ENTER ends the typing on an empty name, which becomes "Tú";
        // the next loop clears it again.
        tap(KEY_ENTER);
    }
}

// Here the pixel width, not the count of twelve, is what stops the typing.
TEST_F(GameSelectTest, WideLettersFillTheNameBoxBeforeTwelveAndBackspaceTakesWholeLetters) {
    services.renderer.textWidthPerCharacterPercent = 90; // 18 pixels a letter at size 20
    clickNameBox();
    tap(KEY_BACKSPACE);
    tap(KEY_BACKSPACE);
    typeText(U"WWWWWWWWWWWW");
    // Ten letters take 180 pixels; an eleventh would take 198, leaving the caret no room within
    // 200.
    EXPECT_EQ(g_PlayerName, "WWWWWWWWWW") << "ten letters and the caret fill the 200 pixels inside the box";
    tap(KEY_ENTER);

    // Set directly, without typing, so the backspace must remove ú's two UTF-8 bytes as one
    // character.
    g_PlayerName = "Tú";
    clickNameBox();
    tap(KEY_BACKSPACE);
    EXPECT_EQ(g_PlayerName, "T") << "the accented letter goes whole, never half of its bytes";
}

TEST_F(GameSelectTest, AnEmptyNameBecomesTuOnlyWhenTheTypingIsEndedByAKey) {
    // Both keys that end the typing turn an empty name into "Tú", and neither changes the scene.
    for (InputKey end : {KEY_ENTER, KEY_ESCAPE}) {
        clickNameBox();
        tap(KEY_BACKSPACE);
        tap(KEY_BACKSPACE);
        tap(end);
        EXPECT_EQ(g_PlayerName, "Tú");
        EXPECT_FALSE(screen.shouldChangeScene()) << "ESC while typing only ends the typing";
    }
    clickNameBox();
    tap(KEY_BACKSPACE);
    tap(KEY_BACKSPACE);
    // Ending by a click takes another path: focus goes but the name stays empty.
    clickNowhere();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::None);
    EXPECT_EQ(g_PlayerName, "") << "a click elsewhere applies no default";
}

TEST_F(GameSelectTest, TheRoomBoxTakesSixDigitsAndSetsTheRoomOnEnter) {
    clickRoomBox();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::Room);
    tap(KEY_BACKSPACE);
    // Only the digits 0,0,0,0,4,2,9 are taken, and the box keeps the first six. The letter, dash
    // and space are refused, and the 9 is a seventh digit.
    typeText(U"0a0-0042 9");
    EXPECT_EQ(GameSelectScene::roomText, "000042");
    EXPECT_EQ(g_PartyID, 1u) << "not applied while typing";
    tap(KEY_ENTER);
    // ENTER parses "000042" as the number 42 for g_PartyID.
    EXPECT_EQ(g_PartyID, 42u);
    EXPECT_EQ(GameSelectScene::roomText, "000042") << "the box keeps what was typed";

    clickRoomBox();
    for (int erase = 0; erase < 6; ++erase) {
        tap(KEY_BACKSPACE);
    }
    // ESC on an emptied room box restores "1" and party 1, like the name's default.
    tap(KEY_ESCAPE);
    EXPECT_EQ(GameSelectScene::roomText, "1");
    EXPECT_EQ(g_PartyID, 1u);

    clickRoomBox();
    // The box reads "17" here; the click on the name box drops it back to "1", the room still
    // applied.
    typeText(U"7");
    clickNameBox();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::Name) << "one box has the focus at a time";
    EXPECT_EQ(g_PartyID, 1u) << "leaving the room box by a click applies nothing";
    EXPECT_EQ(GameSelectScene::roomText, "1") << "and the box shows the room a join goes to";
}

// Typed into the room box, then straight to "Multijugador" with a click: the join goes to the room
// the box shows.
TEST_F(GameSelectTest, TheRoomAJoinGoesToIsTheRoomTheBoxShows) {
    // The old "1" is erased first, so the box holds "42" when the click on ONLINE both leaves the
    // box and joins.
    clickRoomBox();
    tap(KEY_BACKSPACE);
    typeText(U"42");
    const auto box = screen.hitBox(GameSelectScene::ONLINE);
    ASSERT_TRUE(box.has_value());
    clickAt((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    ASSERT_EQ(client.joins.size(), 1u);
    // Whichever room the join used, the box afterwards shows that same party ID.
    EXPECT_EQ(GameSelectScene::roomText, std::to_string(g_PartyID));
}

// ENTER held on an option when a click gives a box the focus: the ENTER that ends the typing
// confirms nothing, nor does the one let go before it.
TEST_F(GameSelectTest, AConfirmHeldWhenABoxTookTheFocusDoesNotActAfterTheTyping) {
    // ENTER goes down while an option is highlighted, the click moves focus to the name box, and
    // ENTER is released there. A fresh tap then ends the typing, and two more frames show no
    // delayed confirm.
    services.input.press(KEY_ENTER);
    frame();
    clickNameBox();
    services.input.release(KEY_ENTER);
    frame();
    typeText(U"a");
    tap(KEY_ENTER);
    frame();
    frame();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::None);
    EXPECT_FALSE(screen.shouldChangeScene());
}

// Each of these keys moves or switches something outside a box, yet here none moves the highlight,
// sounds, changes scene or switches the server.
TEST_F(GameSelectTest, WhileABoxHasTheFocusTheKeysOnlyType) {
    clickNameBox();
    for (InputKey key : {KEY_S, KEY_DOWN, KEY_W, KEY_UP, KEY_X})
        tap(key);
    EXPECT_EQ(screen.getSelectedIndex(), 0);
    EXPECT_EQ(navSounds(), 0);
    EXPECT_FALSE(screen.shouldChangeScene());
    EXPECT_TRUE(GameSelectScene::useLocalServer);
}

// ENTER is held over two frames inside the box, then released. The release ends the typing and
// must not also confirm.
TEST_F(GameSelectTest, TheEnterThatEndsTheTypingDoesNotConfirmTheHighlightedOption) {
    clickNameBox();
    services.input.press(KEY_ENTER);
    frame();
    frame();
    services.input.release(KEY_ENTER);
    frame();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::None);
    EXPECT_FALSE(screen.shouldChangeScene());
    EXPECT_EQ(okSounds(), 0);

    // The highlight is still on the starting option, which leads to LEVEL.
    confirmWith(KEY_ENTER); // the next full press does
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(screen.getNextScene(), SceneType::LEVEL);
}

// The highlight sits on BACK, but the click lands on TUTORIAL. The press only ends the typing, and
// the release acts on the option under the pointer.
TEST_F(GameSelectTest, AClickOnAnOptionWhileTypingEndsTheTypingAndActsOnRelease) {
    highlight(GameSelectScene::BACK);
    clickNameBox();
    const auto box = screen.hitBox(GameSelectScene::TUTORIAL);
    ASSERT_TRUE(box.has_value());
    services.input.setMousePosition((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    services.input.press(MOUSE_LEFT);
    frame();
    EXPECT_EQ(GameSelectScene::focus, GameSelectScene::Focus::None);
    EXPECT_FALSE(screen.shouldChangeScene());
    services.input.release(MOUSE_LEFT);
    frame();
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(screen.getNextScene(), SceneType::TUTORIAL);
}

// X off the online option leaves the server local; the drawn label tells which server is chosen.
TEST_F(GameSelectTest, XSwitchesTheServerOnlyOnTheOnlineOption) {
    tap(KEY_X);
    EXPECT_TRUE(GameSelectScene::useLocalServer);
    EXPECT_TRUE(services.renderer.drewText("Local (Pulsa X para cambiar)"));
    highlight(GameSelectScene::ONLINE);
    tap(KEY_X);
    EXPECT_FALSE(GameSelectScene::useLocalServer);
    EXPECT_TRUE(services.renderer.drewText("Remoto (Pulsa X para cambiar)"));
    tap(KEY_X);
    EXPECT_TRUE(GameSelectScene::useLocalServer);
}

// Each visit is a new screen, and it starts on the local server whatever the last one chose;
// only a screen built to tell a connection lost before the match keeps the server, so that the
// player tries the same one again. The label and the next join agree.
TEST_F(GameSelectTest, ANewVisitStartsOnTheLocalServerAndOneThatTellsALostConnectionKeepsTheChoice) {
    struct Case {
        const char* way;
        JoinFailure told; // None: an ordinary visit
        std::string_view label;
        std::string host;
        std::uint16_t port;
    };
    setenv("TORVANE_SERVER", "juegos.example:7000", 1);
    for (const Case& c : {Case{"visited again", JoinFailure::None, "Local (Pulsa X para cambiar)", "127.0.0.1", 6767},
                          Case{"back from a lost server", JoinFailure::ServerLost, "Remoto (Pulsa X para cambiar)", "juegos.example", 7000},
                          Case{"back from a closed lobby", JoinFailure::LobbyClosed, "Remoto (Pulsa X para cambiar)", "juegos.example", 7000}}) {
        SCOPED_TRACE(c.way);
        HeadlessFrontEnd fresh;
        GameSelectScene::useLocalServer = true; // each case as a run starts
        {
            GameSelectScene before;
            before.onEnter();
            fresh.frame(before);
            highlightOn(fresh, before, GameSelectScene::ONLINE);
            fresh.input.tap(KEY_X);
            fresh.frame(before);
            fresh.frame(before);
            ASSERT_TRUE(fresh.renderer.drewText("Remoto (Pulsa X para cambiar)"));
        }
        // The report is made between the two visits, as a later online screen falling back here
        // would.
        if (c.told != JoinFailure::None)
            GameSelectScene::reportLostConnection(c.told);
        GameSelectScene again;
        again.onEnter();
        fresh.frame(again);
        EXPECT_TRUE(fresh.renderer.drewText(c.label));
        highlightOn(fresh, again, GameSelectScene::ONLINE);
        // The fixture's client is shared by every case, so the new join is counted against the
        // size before it.
        const std::size_t joinsBefore = client.joins.size();
        fresh.input.tap(KEY_ENTER);
        fresh.frame(again);
        fresh.frame(again);
        ASSERT_EQ(client.joins.size(), joinsBefore + 1);
        EXPECT_EQ(client.joins.back().host, c.host);
        EXPECT_EQ(client.joins.back().port, c.port);
    }
}

// A failed join leaves the player on the same screen to try again: on the server it chose.
TEST_F(GameSelectTest, AFailedJoinKeepsTheServerChosenForTheNextTry) {
    // NoServer makes the join fail after X chose the remote server.
    setenv("TORVANE_SERVER", "juegos.example:7000", 1);
    client.failure = JoinFailure::NoServer;
    highlight(GameSelectScene::ONLINE);
    tap(KEY_X);
    confirmWith(KEY_ENTER);
    ASSERT_EQ(client.joins.size(), 1u);
    ASSERT_FALSE(screen.shouldChangeScene());
    frame();
    // The extra frame draws the failure message next to the still-remote label.
    EXPECT_TRUE(services.renderer.drewText("no responde"));
    EXPECT_TRUE(services.renderer.drewText("Remoto (Pulsa X para cambiar)"));
    confirmWith(KEY_ENTER);
    ASSERT_EQ(client.joins.size(), 2u);
    EXPECT_EQ(client.joins.back().host, "juegos.example");
    EXPECT_EQ(client.joins.back().port, 7000);
}

// The fixture cleared TORVANE_SERVER and no case presses X, so every join goes to the local
// server.
TEST_F(GameSelectTest, AFailedJoinLeavesTheScreenAsItWasAndSaysWhy) {
    struct Case {
        JoinFailure why;
        std::string_view says;
    };
    for (const Case& c : {Case{JoinFailure::NoServer, "no responde"}, Case{JoinFailure::RoomFull, "llena"},
                          Case{JoinFailure::MatchStarted, "ya ha empezado"},
                          Case{JoinFailure::AddressLimit, "Demasiadas conexiones desde tu dirección"},
                          Case{JoinFailure::None, "No se pudo conectar"}}) {
        SCOPED_TRACE(c.says);
        client.failure = c.why;
        const std::size_t before = client.joins.size();
        highlight(GameSelectScene::ONLINE);
        confirmWith(KEY_ENTER);
        ASSERT_EQ(client.joins.size(), before + 1);
        EXPECT_EQ(client.joins.back().host, "127.0.0.1");
        EXPECT_EQ(client.joins.back().port, 6767);
        EXPECT_FALSE(screen.shouldChangeScene());
        EXPECT_TRUE(services.renderer.drewText(c.says)) << "the message stays on the screen";
        // The drawn message comes from joinFailureText for that failure; None gets the generic "No
        // se pudo conectar".
        EXPECT_EQ(GameSelectScene::joinFailureText(c.why).find(c.says) != std::string_view::npos, true);
    }
    // Five confirms, one per case, each with its OK sound even though every join failed.
    EXPECT_EQ(okSounds(), 5);
    confirmWith(KEY_ENTER); // and the player may try again
    // Five failed joins plus this one make six, so failures never lock the option.
    EXPECT_EQ(client.joins.size(), 6u);
}

// The arena choice or the lobby lost its room and came back here: the next entry says why, once.
TEST_F(GameSelectTest, AConnectionLostLaterInTheOnlineFlowIsToldOnTheNextEntryOnly) {
    struct Case {
        JoinFailure why;
        std::string_view says;
    };
    // A None report is still told as a lost server.
    for (const Case& c : {Case{JoinFailure::ServerLost, "Se ha perdido la conexión con el servidor"},
                          Case{JoinFailure::LobbyClosed, "La sala se ha cerrado: la partida no empezó a tiempo"},
                          Case{JoinFailure::None, "Se ha perdido la conexión con el servidor"}}) {
        SCOPED_TRACE(c.says);
        GameSelectScene::reportLostConnection(c.why);
        GameSelectScene back;
        back.onEnter();
        services.frame(back);
        EXPECT_TRUE(services.renderer.drewText(c.says));
        // The first entry takes the reported loss and clears it, so the next entry has nothing to
        // tell.
        EXPECT_EQ(GameSelectScene::lossToTell, JoinFailure::None) << "taken by the entry";
        GameSelectScene later;
        later.onEnter();
        services.frame(later);
        EXPECT_FALSE(services.renderer.drewText(c.says));
    }
}

// Back from a lost room with the pointer resting over "contra la IA": the highlight stays on online
// play, so the ENTERs meant for the room join again. The pointer takes it once it moves.
TEST_F(GameSelectTest, APointerRestingOverAnotherOptionLeavesTheHighlightOnOnlinePlayAfterALostRoom) {
    // The pointer rests over VERSUS_COMPUTER before the entry, so a plain hover would take the
    // highlight.
    const auto box = screen.hitBox(GameSelectScene::VERSUS_COMPUTER);
    ASSERT_TRUE(box.has_value());
    const float x = (box->left + box->right) / 2, y = (box->top + box->bottom) / 2;
    services.input.setMousePosition(x, y);
    GameSelectScene::reportLostConnection(JoinFailure::ServerLost);
    GameSelectScene back;
    back.onEnter();
    services.frame(back);
    EXPECT_EQ(back.getSelectedIndex(), GameSelectScene::ONLINE);
    services.input.tap(KEY_ENTER);
    services.frame(back);
    services.frame(back);
    ASSERT_EQ(client.joins.size(), 1u) << "the ENTER joins the room again";
    EXPECT_FALSE(back.shouldChangeScene() && back.getNextScene() == SceneType::LEVEL) << "no match against the computer";

    // Built before the report and entered after it. The 1-pixel move then counts as pointer
    // motion, and hovering resumes.
    GameSelectScene again;
    GameSelectScene::reportLostConnection(JoinFailure::ServerLost);
    again.onEnter();
    services.frame(again);
    services.input.setMousePosition(x + 1, y);
    services.frame(again);
    EXPECT_EQ(again.getSelectedIndex(), GameSelectScene::VERSUS_COMPUTER) << "a moving pointer hovers again";
}

TEST_F(GameSelectTest, TheScreenKeepsDrawingAndHoldsItsInputWhileTheJoinWaits) {
    // Result 2 after 30 pending frames; the loop below allows up to 40 frames.
    client.joinResult = 2;
    client.pendingFrames = 30;
    highlight(GameSelectScene::ONLINE);
    confirmWith(KEY_ENTER);
    ASSERT_EQ(client.joins.size(), 1u);
    EXPECT_TRUE(services.renderer.drewText(GameSelectScene::connectingText));
    // UP during the wait leaves the highlight on ONLINE.
    tap(KEY_UP); // the join decides where the screen goes: the input waits
    EXPECT_EQ(screen.getSelectedIndex(), GameSelectScene::ONLINE);
    for (int waited = 0; waited < 40 && !screen.shouldChangeScene(); ++waited) {
        EXPECT_TRUE(services.renderer.drewText(GameSelectScene::connectingText));
        frame();
    }
    EXPECT_TRUE(screen.shouldChangeScene());
    // Result 2 on the local server leads to the local online game, after a single join.
    EXPECT_EQ(screen.getNextScene(), SceneType::GAME_ONLINE_LOCAL);
    EXPECT_EQ(client.joins.size(), 1u) << "one join, followed over many frames";
}

TEST_F(GameSelectTest, TheJoinResultDecidesTheNextScreen) {
    struct Case {
        int result;
        bool local;
        SceneType next;
        bool forOnlineRoom;
    };
    setenv("TORVANE_SERVER", "juegos.example:7000", 1);
    // Result 1 leads to LEVEL with forOnlineRoom set. Result 2 leads to the local or remote online
    // game, chosen by the server.
    for (const Case& c : {Case{1, true, SceneType::LEVEL, true}, Case{1, false, SceneType::LEVEL, true},
                          Case{2, true, SceneType::GAME_ONLINE_LOCAL, false}, Case{2, false, SceneType::GAME_ONLINE_REMOTE, false}}) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << (c.local ? " local" : " remote"));
        HeadlessFrontEnd fresh;
        // Each case logs its joins on its own client, served as INetClient through this
        // iteration's seam.
        ScriptedJoinClient joiner;
        vexil::ScopedService<INetClient> seam{joiner};
        joiner.joinResult = c.result;
        LevelScene::forOnlineRoom = false;
        GameSelectScene::useLocalServer = true; // each case as a run starts
        GameSelectScene scene;
        scene.onEnter();
        fresh.frame(scene);
        // Down taps from index 0, as many as ONLINE's index.
        for (int move = 0; move < GameSelectScene::ONLINE; ++move) {
            fresh.input.tap(KEY_DOWN);
            fresh.frame(scene);
            fresh.frame(scene);
        }
        if (!c.local) {
            fresh.input.tap(KEY_X);
            fresh.frame(scene);
            fresh.frame(scene);
        }
        fresh.input.press(KEY_ENTER);
        fresh.frame(scene);
        fresh.input.release(KEY_ENTER);
        fresh.frame(scene);
        ASSERT_EQ(joiner.joins.size(), 1u);
        EXPECT_EQ(joiner.joins[0].host, c.local ? "127.0.0.1" : "juegos.example");
        EXPECT_EQ(joiner.joins[0].port, c.local ? 6767 : 7000);
        EXPECT_TRUE(scene.shouldChangeScene());
        EXPECT_EQ(scene.getNextScene(), c.next);
        EXPECT_EQ(LevelScene::forOnlineRoom, c.forOnlineRoom);
    }
}

// The first join succeeds with result 2, so the client counts as connected when the second screen
// joins.
TEST_F(GameSelectTest, ASecondJoinFirstClosesTheFirstConnection) {
    client.joinResult = 2;
    highlight(GameSelectScene::ONLINE);
    confirmWith(KEY_ENTER);
    GameSelectScene again;
    again.onEnter();
    services.frame(again);
    highlightOn(services, again, GameSelectScene::ONLINE);
    services.input.press(KEY_ENTER);
    services.frame(again);
    services.input.release(KEY_ENTER);
    services.frame(again);
    ASSERT_EQ(client.joins.size(), 2u);
    // The second join was preceded by one disconnect, and its log entry shows no connection was
    // open at that moment.
    EXPECT_EQ(client.disconnects, 1);
    EXPECT_FALSE(client.joins[1].wasConnected);
}

TEST_F(GameSelectTest, TheBoxesShowTheirContentAndTheFocus) {
    g_PlayerName = "Lancelot";
    // The name set directly shows in the box after one frame, with no typing.
    frame();
    EXPECT_TRUE(services.renderer.drewText("Nombre:"));
    EXPECT_TRUE(services.renderer.drewText("Sala ID:"));
    const auto texts = services.renderer.drawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Lancelot"), texts.end());
    clickNameBox();
    // Focus adds a trailing underscore as the caret after the name.
    EXPECT_TRUE(services.renderer.drewText("Lancelot_")) << "the caret shows in the focused box";
}

} // namespace
