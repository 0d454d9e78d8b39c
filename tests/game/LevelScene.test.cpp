/*
 * Tests the level selection screen through a headless front end: keys and the pointer move a
 * highlight over five arena cards, a confirm acts on its release, and an online visit answers a
 * scripted join client each frame. The fixture installs the scripted client as the INetClient
 * service and resets the static level index and online flag before each test, because both outlive
 * any one screen. Tests call enter() before their first input. Online cases set
 * LevelScene::forOnlineRoom just before onEnter, since entry reads and clears it. Static state a
 * test may leave behind (GameSelectScene::lossToTell) is reset at its end.
 */
#include "scenes/LevelScene.hpp"

#include <gtest/gtest.h>

#include "ServiceSeam.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/GameSelectScene.hpp"
#include "support/FrontEndTest.hpp"
#include "support/ScriptedJoinClient.hpp"
#include "systems/AudioConfig.hpp"
#include "types/Texture.hpp"

namespace {

class LevelSceneTest : public FrontEndTest {
protected:
    ScriptedJoinClient client;
    // Members are built in declaration order, so the client exists before the seam that refers to
    // it, and both exist before the screen is built.
    vexil::ScopedService<INetClient> clientSeam{client};
    LevelScene screen;

    LevelSceneTest() {
        // Both values are static and would otherwise carry an earlier test's choice into this one;
        // every test starts at index 0 and offline.
        GameScene::selectedLevelIndex = 0;
        LevelScene::forOnlineRoom = false;
        services.input.setMousePosition(5.0f, 5.0f); // over no card
    }

    void enter() {
        // The one frame after entry leaves a drawn screen in the recording renderer, so entry
        // tests can check the title and hint at once.
        screen.onEnter();
        frame();
    }
    void frame() override { services.frame(screen); }
    void pointAt(int card) { FrontEndTest::pointAt(screen, card); }
    // Makes the client connected as the creator of a room.
    void createRoom() {
        // A join result of 1 makes the scripted client report a created room, which the online
        // test later reads back as the creator's host flag.
        client.joinResult = 1;
        client.init("127.0.0.1", 6767);
    }
};

TEST_F(LevelSceneTest, EntryLoadsTheFiveArenasInOrder) {
    enter();
    ASSERT_EQ(screen.levels().size(), 5u);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(screen.levels()[index].name, LevelScene::arenas[index].name);
        EXPECT_NE(screen.levels()[index].cardTexture, nullptr);
        // The card must be the very resource registered under the arena's image, not just any
        // loaded picture.
        EXPECT_EQ(screen.levels()[index].cardTexture, services.resources.find(LevelScene::arenas[index].image));
    }
    EXPECT_TRUE(services.renderer.drewText("CAMPO DE BATALLA: Nivel 1"));
    EXPECT_TRUE(services.renderer.drewText(LevelScene::hint));
}

TEST_F(LevelSceneTest, LeftRightADMoveTheHighlightWithWrapAroundAndTheTitleFollows) {
    enter();
    struct Step {
        InputKey key;
        int selected;
    };
    int moves = 0;
    // From index 0, LEFT wraps to 4, RIGHT wraps back to 0, D gives 1 and A gives 0. UP and S
    // neither move the highlight nor play the navigation sound, which is why they are left out of
    // the move count.
    for (const Step& step : {Step{KEY_LEFT, 4}, Step{KEY_RIGHT, 0}, Step{KEY_D, 1}, Step{KEY_A, 0}, Step{KEY_UP, 0}, Step{KEY_S, 0}}) {
        tap(step.key);
        if (step.key != KEY_UP && step.key != KEY_S)
            ++moves;
        EXPECT_EQ(screen.getSelectedIndex(), step.selected) << static_cast<int>(step.key);
        EXPECT_EQ(navSounds(), moves);
    }
    tap(KEY_LEFT);
    // The last LEFT moved from 0 to 4, and the title shows the index plus one.
    EXPECT_TRUE(services.renderer.drewText("CAMPO DE BATALLA: Nivel 5"));
}

TEST_F(LevelSceneTest, ConfirmWritesTheArenaAndStartsTheOfflineMatch) {
    enter();
    // Three steps right from 0 reach index 3. The press alone confirms nothing, and a LEFT tapped
    // while ENTER is down is ignored, so the release confirms 3.
    tap(KEY_RIGHT);
    tap(KEY_RIGHT);
    tap(KEY_RIGHT);
    services.input.press(KEY_ENTER);
    frame();
    EXPECT_FALSE(screen.shouldChangeScene());
    tap(KEY_LEFT);
    EXPECT_EQ(screen.getSelectedIndex(), 3) << "keys do nothing while the confirm is held";
    services.input.release(KEY_ENTER);
    frame();
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(screen.getNextScene(), SceneType::GAME);
    EXPECT_EQ(GameScene::selectedLevelIndex, 3);
    EXPECT_EQ(okSounds(), 1);
}

TEST_F(LevelSceneTest, AConfirmHeldFromTheGameSelectIsIgnoredUntilReleased) {
    // ENTER is already down before entry, so the screen treats it as left over from the previous
    // screen. Its release confirms nothing, and only a fresh confirm with SPACE does.
    services.input.press(KEY_ENTER);
    enter();
    frame();
    services.input.release(KEY_ENTER);
    frame();
    EXPECT_FALSE(screen.shouldChangeScene());
    confirmWith(KEY_SPACE);
    EXPECT_TRUE(screen.shouldChangeScene());
}

TEST_F(LevelSceneTest, EscapeReturnsToTheMainMenu) {
    enter();
    tap(KEY_ESCAPE);
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(screen.getNextScene(), SceneType::MAIN_MENU);
    EXPECT_EQ(okSounds(), 1);
    // Leaving an offline visit does not touch the network connection.
    EXPECT_EQ(client.disconnects, 0);
}

TEST_F(LevelSceneTest, TheOnlinePathIsTakenOnlyAfterAJoinThatCreatedTheRoom) {
    // An earlier connection the player never left: an offline visit still starts an offline match.
    createRoom();
    enter();
    EXPECT_FALSE(services.renderer.drewText(LevelScene::roomLinePrefix));
    confirmWith(KEY_ENTER);
    EXPECT_EQ(screen.getNextScene(), SceneType::GAME);

    // onEnter reads forOnlineRoom and clears it, so the flag has to be set again just before each
    // online screen enters.
    LevelScene online;
    LevelScene::forOnlineRoom = true;
    online.onEnter();
    EXPECT_FALSE(LevelScene::forOnlineRoom) << "the visit takes the flag";
    EXPECT_TRUE(online.online());
    services.frame(online);
    EXPECT_TRUE(services.renderer.drewText("Has creado la sala 1: ")) << "the creator sees the room is its own";
    services.input.press(KEY_ENTER);
    services.frame(online);
    services.input.release(KEY_ENTER);
    services.frame(online);
    EXPECT_EQ(online.getNextScene(), SceneType::GAME_ONLINE_LOCAL) << "the creator's host flag is 1";

    LevelScene dropped; // the connection was lost before the confirm: never a match against the computer
    LevelScene::forOnlineRoom = true;
    dropped.onEnter();
    // The connection drops after entry but before the confirm. The confirm then leads back to the
    // game select and never writes a level index.
    client.disconnect();
    services.input.press(KEY_ENTER);
    services.frame(dropped);
    services.input.release(KEY_ENTER);
    services.frame(dropped);
    EXPECT_EQ(dropped.getNextScene(), SceneType::GAME_SELECT);
    EXPECT_EQ(GameScene::selectedLevelIndex, 0) << "nothing was confirmed";
    // The dropped visit may leave a loss to report in this static. Clearing it keeps later tests
    // from starting with that loss.
    GameSelectScene::lossToTell = JoinFailure::None;
}

// A room lost while its creator chooses (the server dropped it, stopped answering or closed the
// lobby): the screen goes back to the game select at once, with the reason the client knows.
TEST_F(LevelSceneTest, ARoomLostWhileItsCreatorChoosesReturnsToTheGameSelectWithItsReason) {
    struct Case {
        JoinFailure lost;
        JoinFailure told;
    };
    for (const Case& c : {Case{JoinFailure::ServerLost, JoinFailure::ServerLost}, Case{JoinFailure::LobbyClosed, JoinFailure::LobbyClosed},
                          Case{JoinFailure::None, JoinFailure::ServerLost}}) {
        SCOPED_TRACE(static_cast<int>(c.lost));
        // Each case creates the room again, because the previous case left the client
        // disconnected.
        createRoom();
        LevelScene choosing;
        LevelScene::forOnlineRoom = true;
        choosing.onEnter();
        for (int i = 0; i < 3; ++i) services.frame(choosing);
        EXPECT_FALSE(choosing.shouldChangeScene());
        client.loseConnection(c.lost);
        // The count is taken before the frame, so exactly one keep-alive is sent in the frame that
        // notices the loss.
        const int keepAlives = client.keepAlives;
        services.frame(choosing);
        ASSERT_TRUE(choosing.shouldChangeScene());
        EXPECT_EQ(choosing.getNextScene(), SceneType::GAME_SELECT);
        EXPECT_EQ(GameSelectScene::lossToTell, c.told);
        EXPECT_EQ(client.keepAlives, keepAlives + 1) << "the loss is noticed by keeping the room alive";
        // Once the way out has been chosen, a later confirm does not change where the screen goes.
        services.input.press(KEY_ENTER);
        services.frame(choosing);
        services.input.release(KEY_ENTER);
        services.frame(choosing);
        EXPECT_EQ(choosing.getNextScene(), SceneType::GAME_SELECT) << "the way out stays the game select";
        GameSelectScene::lossToTell = JoinFailure::None;
    }
}

TEST_F(LevelSceneTest, AnOnlineVisitKeepsTheRoomAnsweredEveryFrameAndAnOfflineOneNever) {
    createRoom();
    enter();
    for (int i = 0; i < 10; ++i) frame();
    // With the connection still live from createRoom, ten offline frames send no keep-alive. Ten
    // online frames then send exactly ten.
    EXPECT_EQ(client.keepAlives, 0) << "an offline visit leaves an old connection alone";

    LevelScene online;
    LevelScene::forOnlineRoom = true;
    online.onEnter();
    for (int i = 0; i < 10; ++i) services.frame(online);
    EXPECT_EQ(client.keepAlives, 10);
}

TEST_F(LevelSceneTest, EscapeFromAnOnlineVisitLeavesTheRoom) {
    createRoom();
    LevelScene::forOnlineRoom = true;
    enter();
    tap(KEY_ESCAPE);
    EXPECT_EQ(screen.getNextScene(), SceneType::MAIN_MENU);
    // Unlike the offline escape, leaving an online visit disconnects once and leaves the client
    // unconnected.
    EXPECT_EQ(client.disconnects, 1);
    EXPECT_FALSE(client.connected());
}

TEST_F(LevelSceneTest, TheHoverBandIsTheDrawnCards) {
    enter();
    frame();
    // Every card picture drawn this frame lies exactly in that card's hit box.
    const auto pictures = services.renderer.callsOf("drawTextureEx");
    int cards = 0;
    for (const RecordedCall& call : pictures) {
        for (int index = 0; index < 5; ++index) {
            // numbers[0] and numbers[1] are the drawn position and numbers[3] the scale. Drawings
            // larger than 0.5 are skipped as the preview, so each card is counted once.
            if (call.resource != screen.levels()[index].cardTexture || call.numbers[3] > 0.5f)
                continue; // the preview is the same picture drawn at 0.6
            const auto box = screen.hitBox(index);
            ASSERT_TRUE(box.has_value());
            const auto* picture = static_cast<const vexil::texture*>(call.resource);
            EXPECT_FLOAT_EQ(box->left, call.numbers[0]) << index;
            EXPECT_FLOAT_EQ(box->top, call.numbers[1]) << index;
            // The hit box may differ from picture size times scale by up to one pixel.
            EXPECT_NEAR(box->right - box->left, static_cast<float>(picture->width()) * call.numbers[3], 1.0f) << index;
            EXPECT_NEAR(box->bottom - box->top, static_cast<float>(picture->height()) * call.numbers[3], 1.0f) << index;
            ++cards;
        }
    }
    EXPECT_EQ(cards, 5);
}

TEST_F(LevelSceneTest, HoverHighlightsOnceAndClickingConfirmsOnRelease) {
    enter();
    pointAt(2);
    frame();
    EXPECT_EQ(screen.getSelectedIndex(), 2);
    EXPECT_EQ(navSounds(), 1);
    // The highlighted card has grown under the pointer, but the highlight does not change, so no
    // second navigation sound plays.
    pointAt(2); // the highlighted card is drawn larger; still over it
    frame();
    EXPECT_EQ(navSounds(), 1);

    services.input.press(MOUSE_LEFT);
    frame();
    EXPECT_FALSE(screen.shouldChangeScene());
    services.input.release(MOUSE_LEFT);
    frame();
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(GameScene::selectedLevelIndex, 2);
}

TEST_F(LevelSceneTest, AClickOffTheCardsSetsNothingAndMovingOffWhileHeldConfirms) {
    enter();
    // The pointer still rests at (5, 5), off every card, so this click highlights and confirms
    // nothing.
    services.input.tap(MOUSE_LEFT);
    frame();
    frame();
    EXPECT_FALSE(screen.shouldChangeScene());

    pointAt(1);
    frame();
    services.input.press(MOUSE_LEFT);
    frame();
    services.input.setMousePosition(640.0f, 100.0f); // off every card, button still down
    frame();
    // Moving off while the button is held still confirms the card that was highlighted, here card
    // 1.
    EXPECT_TRUE(screen.shouldChangeScene());
    EXPECT_EQ(GameScene::selectedLevelIndex, 1);
}

TEST_F(LevelSceneTest, APressedConfirmDimsThePreviewAndTheHighlightedCard) {
    enter();
    // While ENTER is held, card 0 is both the highlighted card and the preview. The test counts
    // its red 200 drawing as the dimmed preview and its red 180 drawing as the dimmed card.
    services.input.press(KEY_ENTER);
    frame();
    int dimmedPreview = 0;
    int dimmedCard = 0;
    for (const RecordedCall& call : services.renderer.callsOf("drawTextureEx")) {
        if (call.resource != screen.levels()[0].cardTexture)
            continue;
        if (call.colour.r == 200)
            ++dimmedPreview;
        if (call.colour.r == 180)
            ++dimmedCard;
    }
    EXPECT_EQ(dimmedPreview, 1);
    EXPECT_EQ(dimmedCard, 1);
}

} // namespace
