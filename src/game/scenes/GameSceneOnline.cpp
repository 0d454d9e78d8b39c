// The match's side of online play: the lobby until the room's creator starts, the match followed
// without the player under an overlay, and a lost server told before the match leaves for the menus.
#include <cstdio>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "input/IInputManager.hpp"
#include "net/INetClient.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/GameSelectScene.hpp"
#include "systems/CameraSYS.hpp"
#include "systems/InterpolationSYS.hpp"

void GameScene::disconnect() {
    if (online && connected) {
        INetClient::instance().disconnect();
        connected = false;
    }
}

void GameScene::drawServerLostNotice() const {
    if (!isShowingServerLost()) return;
    const IRenderer& renderer = IRenderer::instance();
    const int width = renderer.getScreenWidth(), height = renderer.getScreenHeight();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int size = px(30);
    const int band = px(90);
    renderer.drawRectangle(0, (height - band) / 2, width, band, vexil::color{0, 0, 0, 190}, 0.0f);
    const std::string_view text = GameSelectScene::joinFailureText(serverLostReason);
    renderer.drawText(text, (width - renderer.measureText(text, size)) / 2, (height - size) / 2, size, vexil::White);
}

// The server dropped the match or went silent: nothing more will come, so the match stops, tells
// the player, and then leaves for the title, or from the lobby for the game select, where the
// player may join again (its teardown there has no connection left to close).
bool GameScene::leaveWhenServerLost() {
    const INetClient& client = INetClient::instance();
    if (client.connected()) return false;
    connected = false;
    serverLost = true;
    serverLostReason = client.lostBecause() == JoinFailure::None ? JoinFailure::ServerLost : client.lostBecause();
    serverLostInLobby = waitingInLobby;
    serverLostNotice = SERVER_LOST_NOTICE_SECONDS;
    return true;
}

bool GameScene::updateServerLostNotice() {
    if (!serverLost) return false;
    if (serverLostNotice <= 0.0f) return true; // on its way to the title
    const IInputManager& input = IInputManager::instance();
    serverLostNotice -= IRenderer::instance().getFrameTime();
    if (serverLostNotice <= 0.0f || input.isKeyPressed(KEY_ENTER) || input.isKeyPressed(KEY_ESCAPE)) {
        serverLostNotice = 0.0f;
        if (serverLostInLobby) GameSelectScene::reportLostConnection(serverLostReason);
        requestScene(serverLostInLobby ? SceneType::GAME_SELECT : SceneType::MENU);
    }
    return true;
}

void GameScene::updateLobby(PlayerKeys keys) {
    trace(MatchStep::Lobby);
    entityManager.foreach<vexil::TypeList<KnightCMP>>([](Entity&, KnightCMP& knight) {
        knight.health = KnightCMP::MAX_HEALTH;
    });
    INetClient& net = INetClient::instance();
    moveToRoomArena();
    // Only the room's creator starts the match; the others wait for it. Under the pause ENTER
    // belongs to the pause's options.
    if (keys == PlayerKeys::Read && net.hostFlag() != 0 && IInputManager::instance().isKeyPressed(KEY_ENTER))
        net.requestStart();
    if (net.matchStarted() != 0) {
        waitingInLobby = false;
        countdown = COUNTDOWN_SECONDS;
        lastCountdownBeat = -1;
        // For whoever watches the game from outside (the end-to-end test): which arena it plays.
        std::printf("torvane: online match starts on arena %d\n", builtArena);
        std::fflush(stdout);
        // The server has placed the knight on its spawn, facing the arena; start behind it.
        if (Entity* player = playerEntity(); player != nullptr && player->hasComponent<KnightCMP>())
            CameraSYS::instance().lookAlong(entityManager.getComponent<KnightCMP>(*player).heading);
    }
}

// One frame of an online match, the player at the keys or away under the pause, its settings or
// the death screen: the server plays on either way, and the game follows it in this one order.
// Hits and the end are the server's: no local fight, and nothing ends while the room waits in its
// lobby. A lost server stops the frame; away, the scene manager then uncovers the match, which
// tells the player.
//
// The frame's input goes out last, after player control gathered it and physics moved the
// knight by it: the prediction replays what the server has not yet applied on each snapshot,
// so every input the knight has moved by must be among the sent ones when the next snapshot is
// taken in, at the top of the next frame. Sent before player control instead, the input of the
// frame before would be missing from that replay (the knight snapping back a frame on every
// snapshot), and the last one played before an overlay would never reach the server, since the
// overlay releases the keys. The others glide right after the world moved, at the keys and away
// alike, while the match is played: the rest of the frame (lock-on, items, camera) sees them
// where they are drawn.
void GameScene::followServer(float dt, PlayerKeys keys) {
    INetClient& net = INetClient::instance();
    trace(MatchStep::NetUpdate);
    net.update(entityManager, dt);
    if (leaveWhenServerLost()) return;
    updateCountdown(dt);
    if (waitingInLobby) updateLobby(keys);
    const bool atTheKeys = keys == PlayerKeys::Read;
    if (atTheKeys)
        updatePlayerControl(dt);
    else
        releasePlayerControls();
    updateWorld(dt);
    if (!waitingInLobby && matchState == MatchState::PLAYING) {
        trace(MatchStep::Interpolation);
        InterpolationSYS::instance().update(entityManager, dt);
    }
    if (atTheKeys)
        finishPlayedFrame(dt);
    else
        updateAftermath(dt);
    trace(MatchStep::NetSend);
    net.updateSend(entityManager);
}
