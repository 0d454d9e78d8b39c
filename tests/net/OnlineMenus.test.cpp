// The online menus as a player goes through them: the real scene manager with the real game select
// and level select, the real network client, and the game server in-process with a scripted room
// and short timeouts. Every other screen is a recording stand-in, so the test sees where each path
// leads: the room's online match, the game select saying why, and never the match against the
// computer ("GAME#") in place of an online one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServiceSeam.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/LevelScene.hpp"
#include "scenes/SceneManager.hpp"
#include "support/FakeScene.hpp"
#include "support/FrontEndTest.hpp"
#include "support/InProcessServer.hpp"
#include "support/ScriptedServerOptions.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

NetSYS::Options clientOptions() { return InProcessServer::clientOptions(); }

class OnlineMenus : public FrontEndTest {
protected:
    NetSYS client{clientOptions()};
    vexil::ScopedService<INetClient> clientSeam{client};
    SceneLog log;
    SceneManager manager{factories(log)};

    OnlineMenus() {
        g_PartyID = 61;
        LevelScene::forOnlineRoom = false;
        GameSelectScene::lossToTell = JoinFailure::None;
        GameSelectScene::focus = GameSelectScene::Focus::None;
    }
    ~OnlineMenus() override {
        client.disconnect();
        unsetenv("TORVANE_SERVER");
        g_PartyID = 1;
        GameSelectScene::lossToTell = JoinFailure::None;
        GameSelectScene::useLocalServer = true; // as a new run starts
    }

    static SceneManager::Factories factories(SceneLog& log) {
        SceneManager::Factories made = fakeSceneFactories(log);
        made[SceneType::GAME_SELECT] = [] { return std::make_unique<GameSelectScene>(); };
        made[SceneType::LEVEL] = [] { return std::make_unique<LevelScene>(); };
        return made;
    }

    // A frame at about the game's pace: the server's silence rule counts real time.
    void frame() override {
        services.frame(manager);
        std::this_thread::sleep_for(10ms);
    }
    void framesFor(std::chrono::milliseconds span) {
        for (const auto until = Clock::now() + span; Clock::now() < until;) frame();
    }
    bool framesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        for (const auto until = Clock::now() + limit; Clock::now() < until;) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    SceneType now() const { return manager.getCurrentSceneType(); }
    bool builtAnOfflineMatch() const {
        return std::any_of(log.begin(), log.end(), [](const std::string& line) { return line.rfind("GAME#", 0) == 0; });
    }

    // From a new game select, online play on the remote server (X), which names the test's server.
    void joinOnline(std::uint16_t port) {
        setenv("TORVANE_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        manager.changeScene(SceneType::GAME_SELECT);
        frame();
        tap(KEY_DOWN);
        tap(KEY_DOWN);
        tap(KEY_X);
        ASSERT_FALSE(GameSelectScene::useLocalServer);
        confirmWith(KEY_ENTER);
        framesUntil([&] { return now() != SceneType::GAME_SELECT || !services.renderer.drewText(GameSelectScene::connectingText); });
    }
    void createRoom(std::uint16_t port) {
        joinOnline(port);
        ASSERT_EQ(now(), SceneType::LEVEL) << "the join created the room";
        ASSERT_TRUE(client.connected());
    }
};

TEST_F(OnlineMenus, ACreatorWhoChoosesLongerThanTheServersSilenceRuleStartsItsOnlineMatch) {
    ServerOptions options = scriptedServer();
    // Longer than the slowest frame of a sanitizer build on a busy machine (the arena choice's
    // first frames load its pictures): the game's signs of life come once a frame at most.
    options.silenceTimeout = 2.0f;
    InProcessServer server{options};
    createRoom(server.thread.port());
    framesFor(5000ms); // two and a half times the server's silence rule, without an input
    ASSERT_EQ(now(), SceneType::LEVEL) << "the room is still there: " << client.lossReason();
    EXPECT_TRUE(client.connected());
    tap(KEY_RIGHT);
    confirmWith(KEY_ENTER);
    EXPECT_NE(std::find(log.begin(), log.end(), "GAME_ONLINE_LOCAL#1 built"), log.end()) << "the creator's online match";
    EXPECT_FALSE(builtAnOfflineMatch());
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(GameScene::selectedLevelIndex, 1);
    GameScene::selectedLevelIndex = 0;
}

// The server stops, or the lobby's time runs out, while the creator looks at the arenas: the screen
// goes back to the game select by itself, which says why.
TEST_F(OnlineMenus, ARoomLostWhileItsCreatorChoosesIsToldOnTheGameSelectAndNoOfflineMatchStarts) {
    struct Case {
        const char* how;
        bool stopServer;
        float lobbyTimeout;
        std::string_view says;
    };
    for (const Case& c : {Case{"the server stops", true, 600.0f, "Se ha perdido la conexión con el servidor"},
                          Case{"the lobby's time runs out", false, 0.6f, "La sala se ha cerrado: la partida no empezó a tiempo"}}) {
        SCOPED_TRACE(c.how);
        log.clear();
        ServerOptions options = scriptedServer();
        options.lobbyTimeout = c.lobbyTimeout;
        InProcessServer server{options};
        createRoom(server.thread.port());
        if (c.stopServer) server.thread.stop();
        ASSERT_TRUE(framesUntil([&] { return now() == SceneType::GAME_SELECT; })) << sceneTypeName(now());
        services.renderer.clear(); // the manager's frames keep every earlier frame's calls
        frame();
        EXPECT_TRUE(services.renderer.drewText(c.says));
        EXPECT_TRUE(services.renderer.drewText("Remoto (Pulsa X para cambiar)"));
        EXPECT_FALSE(builtAnOfflineMatch());
        EXPECT_FALSE(client.connected());
        // Two ENTERs pick an arena and start: from here they must try the room again, on the same
        // server, never start a match against the computer.
        const auto* select = dynamic_cast<const GameSelectScene*>(manager.getCurrentScene());
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->getSelectedIndex(), GameSelectScene::ONLINE) << "the online option stays selected";
        EXPECT_FALSE(GameSelectScene::useLocalServer) << "and on the remote server it used";
    }
}

// A refused join stays on the game select and says why; the player may try again.
TEST_F(OnlineMenus, ARefusedJoinSaysWhyOnTheGameSelect) {
    ServerOptions options = scriptedServer();
    options.maxRooms = 1;
    InProcessServer server{options};
    std::vector<std::unique_ptr<NetSYS>> room;
    for (int seat = 0; seat < 5; ++seat) {
        room.push_back(std::make_unique<NetSYS>(clientOptions()));
        ASSERT_NE(room.back()->init("127.0.0.1", server.thread.port()), 0);
    }
    joinOnline(server.thread.port());
    EXPECT_EQ(now(), SceneType::GAME_SELECT);
    EXPECT_TRUE(services.renderer.drewText("La sala está llena"));

    g_PartyID = 62; // another room, on a server that takes one
    joinOnline(server.thread.port());
    EXPECT_EQ(now(), SceneType::GAME_SELECT);
    EXPECT_TRUE(services.renderer.drewText("El servidor no admite más salas"));
    EXPECT_FALSE(builtAnOfflineMatch());
    for (auto& seated : room) seated->disconnect();
}

} // namespace
