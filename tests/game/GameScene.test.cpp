// The match scene driven headless with the game's own systems and content: its frame order on
// every path, the countdown, pause and resume, the death sequence and the death screen,
// spectating, the end of the match with the winner's celebration, leaving, and the online path
// against a scripted network client.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "components/EntityFactory.hpp"
#include "net/INetClient.hpp"
#include "net/PlayerIdentity.hpp"
#include "save/SaveData.hpp"
#include "scenes/DeadScene.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/FakeScene.hpp"
#include "support/MatchServices.hpp"
#include "system/SeededRandom.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/ai/AI_SYS.hpp"
#include "types/Model.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
using enum MatchStep;

// Runs `frame` through the loading frames and the countdown, until the knights are free to move.
// That takes the countdown at 60 frames a second; a match that has not started a second after
// it never will, and fails here rather than hanging the test.
void frameUntilPlaying(const GameScene& match, const std::function<void()>& frame) {
    // Loading frames, plus the countdown's seconds at 60 frames a second, plus one more second of
    // slack. With the 6-second countdown that the tests see after five loading frames, the
    // countdown alone is 360 frames of this bound.
    constexpr int STARTING_FRAMES = GameScene::WARMUP_FRAMES + static_cast<int>(GameScene::COUNTDOWN_SECONDS * 60.0f) + 60;
    // The match counts as starting while it shows loading frames or its countdown is above zero.
    // Once playing, the countdown rests at -1, so the check is > 0, not != 0.
    const auto starting = [&] { return match.isLoading() || match.getCountdown() > 0.0f; };
    // Stops after the first frame past which neither holds, so the caller continues on a frame
    // where the knights can move.
    for (int i = 0; i < STARTING_FRAMES && starting(); ++i) frame();
    // A fatal assertion in this helper returns from the helper only, so the calling test goes on
    // running after it.
    ASSERT_FALSE(starting()) << "still loading or counting down after " << STARTING_FRAMES << " frames";
}

// A network client that is connected to nobody but says it is, and records what the match asks.
class ScriptedNetClient final : public INetClient {
public:
    // Returned by connected(). Tests set it to false to stand for a server that went silent, and
    // disconnect() clears it too.
    bool isConnected{true};
    JoinFailure lost{JoinFailure::None}; // why the connection was lost, once it is
    // Returned by hostFlag(). A value of 1 makes this game the room's creator, whose ENTER in the
    // lobby sends requestStart; 0 makes it a joiner whose ENTER sends nothing. started is returned
    // by matchStarted() and turns to 1 when a test lets the server start the match.
    std::uint8_t host{1};
    std::uint8_t started{0};
    // How many times the match called update, updateSend, requestStart and disconnect. Tests
    // compare these counts before and after frames.
    int updates{0}, sends{0}, startRequests{0}, disconnects{0};

    // Every init succeeds with 1, whatever host and port are asked for.
    int init(std::string_view, std::uint16_t) override { return 1; }
    bool connected() const override { return isConnected; }
    JoinFailure lostBecause() const override { return lost; }
    std::uint8_t hostFlag() const override { return host; }
    std::uint8_t matchStarted() const override { return started; }
    void requestStart() override { ++startRequests; }
    std::uint32_t playerId() const override { return 0; }
    void update(vexil::EntityManager&, float) override { ++updates; }
    void updateSend(vexil::EntityManager&) override { ++sends; }
    // Counted and marked disconnected, so the tests can prove that a connection is closed only
    // once even when several teardown paths run.
    void disconnect() override {
        ++disconnects;
        isConnected = false;
    }
};

// Fixture for one GameScene, driven frame by frame by the headless services in MatchServices.
struct MatchTest : ::testing::Test {
    MatchServices world;
    // Bound to the member above. world is declared first, so it is fully built before this
    // reference is seated.
    HeadlessFrontEnd& services = world.services;

    // GameScene, DeadScene and VictoryScene keep these values in statics, and the player name is a
    // global. Resetting them here keeps one test's level, voice or winner from leaking into the
    // next.
    void SetUp() override {
        GameScene::selectedLevelIndex = 0;
        g_PlayerName = "Tu";
        DeadScene::playerVoice.clear();
        VictoryScene::winnerName = "Nadie";
        VictoryScene::winnerIsPlayer = false;
    }

    // Runs one services.frame per count, the same frame the headless game runs for a single scene.
    void frames(GameScene& match, int count) {
        for (int i = 0; i < count; ++i) services.frame(match);
    }
    // Through the loading frames and the countdown: the knights are free to move.
    void startPlaying(GameScene& match) {
        frameUntilPlaying(match, [&] { services.frame(match); });
    }
    // Online: a remote player is there, the server starts the match, the countdown runs out.
    void startPlayingOnline(GameScene& match) {
        // Six frames take the match past its loading frames into the lobby, where the created
        // OnlinePlayerTag entity stands for a remote player. The client is reached through
        // INetClient::instance(). A reference dynamic_cast throws std::bad_cast unless the
        // installed client is a ScriptedNetClient, so callers must install one first.
        frames(match, 6);
        EntityFactory<OnlinePlayerTag>::create(match.store(), Model3D_CMP{});
        dynamic_cast<ScriptedNetClient&>(INetClient::instance()).started = 1;
        frames(match, 1); // leaves the lobby
        startPlaying(match);
    }
    // Looks the player up by the id kept in the PlayerSharedCMP singleton, not by tag, so it
    // follows the entity that the match itself treats as the player.
    Entity& player(GameScene& match) {
        auto& store = match.store();
        return *store.getEntityById(store.getSingletonComponent<PlayerSharedCMP>().playerEntity);
    }
    KnightCMP& playerKnight(GameScene& match) { return match.store().getComponent<KnightCMP>(player(match)); }
    // Every AI-tagged knight, in the store's iteration order. Tests index this list (ids[0],
    // ids.back()) and expect the same order from the spectator's cycling.
    std::vector<std::uint64_t> opponents(GameScene& match) {
        std::vector<std::uint64_t> ids;
        match.store().foreach<vexil::TypeList<KnightCMP>, vexil::TypeList<AITag>>(
            [&](Entity& e, KnightCMP&) { ids.push_back(e.id); });
        return ids;
    }
    // Sets health to 0 from index keep onward; the knights are removed or fall in later frames,
    // not here. With five opponents, keep = 1 leaves ids[0] riding and zeroes the other four.
    void killOpponents(GameScene& match, std::size_t keep = 0) {
        auto ids = opponents(match);
        for (std::size_t i = keep; i < ids.size(); ++i)
            match.store().getComponent<KnightCMP>(*match.store().getEntityById(ids[i])).health = 0;
    }
    // The trace pointer is cleared before returning because steps is a local. A later frame
    // writing through it would write into a vector that no longer exists.
    std::vector<MatchStep> traceOneFrame(GameScene& match, const std::function<void()>& frame) {
        std::vector<MatchStep> steps;
        match.setFrameTrace(&steps);
        frame();
        match.setFrameTrace(nullptr);
        return steps;
    }
    // Counts the live sound instances of one event path, so a loop started twice shows as 2 and a
    // loop left running shows as 1, not just as present.
    int liveInstances(const std::string& event) const {
        return static_cast<int>(std::count_if(services.sound.instances.begin(), services.sound.instances.end(),
                                              [&](const auto& entry) { return entry.second.eventPath == event; }));
    }
};

// Joins the step names with spaces, so a mismatch prints two readable lists instead of enum
// values.
std::string names(const std::vector<MatchStep>& steps) {
    std::string text;
    for (MatchStep step : steps) text += std::string{matchStepName(step)} + " ";
    return text;
}

// ---------------------------------------------------------------------------------------------

TEST_F(MatchTest, SetUpBuildsCamerasPlayerArenaCloudsAndFiveOpponentsInStoreOrder) {
    GameScene::selectedLevelIndex = 1; // eight positional ambience emitters
    GameScene match;
    match.enter();
    auto& store = match.store();
    std::vector<std::string> kinds;
    // Each entity gets the first label whose check matches, so the order of the checks matters.
    // The player and the opponents also carry models, and the catch-all "sky" is reached only by a
    // model with none of the other parts.
    store.foreach<vexil::TypeList<>>([&](Entity& e) {
        if (e.hasComponent<CameraCMP>()) kinds.push_back("camera");
        else if (e.hasTag<PlayerTag>()) kinds.push_back("player");
        else if (e.hasTag<AITag>()) kinds.push_back("opponent");
        else if (e.hasComponent<EnvironmentMeshCMP>()) kinds.push_back("arena");
        else if (e.hasComponent<CloudCMP>()) kinds.push_back("cloud");
        else if (e.hasComponent<SoundCMP>()) kinds.push_back("sound");
        else if (e.hasComponent<Model3D_CMP>()) kinds.push_back("sky");
    });
    // The store order: three cameras, the player, the arena and its sky, level 1's eight ambience
    // emitters, thirty clouds, the five opponents, and last the intro's sound.
    std::vector<std::string> expected{"camera", "camera", "camera", "player", "arena", "sky"};
    expected.insert(expected.end(), 8, "sound");
    expected.insert(expected.end(), 30, "cloud");
    expected.insert(expected.end(), 5, "opponent");
    expected.push_back("sound"); // the intro
    EXPECT_EQ(kinds, expected);

    const KnightCMP& knight = playerKnight(match);
    EXPECT_EQ(knight.name, "Tu");
    EXPECT_EQ(knight.deathEvent, "event:/Voces/Personaje/Caballero/Muerte");
    EXPECT_EQ(store.getComponent<Model3D_CMP>(player(match)).model->name, "./assets/glb/k_heliard.glb");
    ASSERT_TRUE(player(match).hasComponent<MountCMP>());
    EXPECT_EQ(store.getComponent<MountCMP>(player(match)).model->name, "./assets/glb/m_pollo.glb");
    // Each crowd emitter is positional and kept after its sound ends. It stands 5 up in z on a
    // circle of radius 50 around the origin in x and y: a point at (30, 40, 5) has a hypot of 50.
    store.foreach<vexil::TypeList<SoundCMP, TransformCMP>>([](Entity&, SoundCMP& sound, TransformCMP& at) {
        if (sound.eventPath != "event:/Ambientes/Publico") return;
        EXPECT_TRUE(sound.is3D);
        EXPECT_FALSE(sound.releaseWhenDone);
        EXPECT_NEAR(std::hypot(at.x, at.y), 50.0f, 1e-3f);
        EXPECT_EQ(at.z, 5.0f);
    });
}

TEST_F(MatchTest, EveryPathRunsItsSystemsInItsOwnOrder) {
    // Playing offline, the keys come first, then the world and the deaths, then the rules and the
    // AI, with camera, audio and pre-render last.
    const std::vector<MatchStep> playing{PlayerControl, Physics, Environment, DamageNumbers, DeathPass, MatchState,
                                         AI, Fight, Voices, Items, Particles, Targeting, Projectiles, Collision,
                                         ItemSpawns, Traps, Camera, Audio, PreRender};
    // During the countdown, Countdown takes PlayerControl's place, and AI, Fight, ItemSpawns and
    // Traps do not run, so nothing fights or spawns before the start.
    const std::vector<MatchStep> counting{Countdown, Physics, Environment, DamageNumbers, DeathPass, MatchState,
                                          Voices, Items, Particles, Targeting, Projectiles, Collision, Camera,
                                          Audio, PreRender};
    // While spectating, the AI leads, Ragdolls joins, PlayerControl and Voices drop out, and
    // MatchState runs late, just before the Spectator camera.
    const std::vector<MatchStep> spectating{AI, Physics, Environment, DamageNumbers, DeathPass, Fight, Ragdolls,
                                            Items, Particles, Targeting, Projectiles, Collision, ItemSpawns, Traps,
                                            Audio, MatchState, Spectator, PreRender};
    // Under the death screen, the order matches spectating but has no Spectator step, and AI runs
    // after the bodies.
    const std::vector<MatchStep> underDeathScreen{Physics, Environment, DamageNumbers, DeathPass, AI, Fight,
                                                  Ragdolls, Items, Particles, Targeting, Projectiles, Collision,
                                                  ItemSpawns, Traps, Audio, MatchState, PreRender};
    // Online spectating keeps NetUpdate first and NetSend last. It runs Interpolation instead of
    // the local Fight, ItemSpawns, Traps and Collision.
    const std::vector<MatchStep> onlineSpectating{NetUpdate, AI, Physics, Environment, DamageNumbers, DeathPass,
                                                  Interpolation, Ragdolls, Items, Particles, Targeting, Projectiles,
                                                  Audio, MatchState, Spectator, NetSend, PreRender};
    // Online the game follows the server in one order, the player at the keys or away under the
    // pause, its settings or the death screen: heard first, told last (the frame's input after
    // the knight moved by it), the others gliding once the match runs. No local fight away
    // either: hits are the server's.
    const std::vector<MatchStep> bodies{Physics, Environment, DamageNumbers, DeathPass};
    const std::vector<MatchStep> playedRest{Voices, Items, Particles, Targeting, Projectiles, Camera, Audio};
    const std::vector<MatchStep> awayRest{Ragdolls, Items, Particles, Targeting, Projectiles, Audio, MatchState};
    // Builds an online order in this sequence: NetUpdate; Lobby while waiting; PlayerControl at
    // the keys; the shared bodies; Interpolation once out of the lobby; MatchState only when
    // playing at the keys; the played or away rest; then NetSend and PreRender. For (false,
    // false), under an overlay in a running match, that gives NetUpdate Physics Environment
    // DamageNumbers DeathPass Interpolation Ragdolls Items Particles Targeting Projectiles Audio
    // MatchState NetSend PreRender.
    const auto followingTheServer = [&](bool inLobby, bool atTheKeys) {
        std::vector<MatchStep> steps{NetUpdate};
        if (inLobby) steps.push_back(Lobby);
        if (atTheKeys) steps.push_back(PlayerControl);
        steps.insert(steps.end(), bodies.begin(), bodies.end());
        if (!inLobby) steps.push_back(Interpolation);
        if (atTheKeys && !inLobby) steps.push_back(MatchState);
        const std::vector<MatchStep>& rest = atTheKeys ? playedRest : awayRest;
        steps.insert(steps.end(), rest.begin(), rest.end());
        steps.insert(steps.end(), {NetSend, PreRender});
        return steps;
    };
    const std::vector<MatchStep> onlineLobby = followingTheServer(true, true);
    const std::vector<MatchStep> onlinePlaying = followingTheServer(false, true);
    const std::vector<MatchStep> onlineLobbyUnderOverlay = followingTheServer(true, false);
    const std::vector<MatchStep> onlineUnderOverlay = followingTheServer(false, false);

    // expected refers to the vectors declared above, which outlive the loop over the cases.
    struct Case {
        const char* mode;
        bool online;
        std::function<std::vector<MatchStep>(MatchTest&, GameScene&)> run;
        const std::vector<MatchStep>& expected;
    };
    const Case cases[] = {
        {"offline, counting down", false,
         [](MatchTest& t, GameScene& m) {
             // Five frames leave the countdown untouched at 6, and the traced frame is one that
             // counts down.
             t.frames(m, 5);
             return t.traceOneFrame(m, [&] { t.services.frame(m); });
         },
         counting},
        {"offline, playing", false,
         [](MatchTest& t, GameScene& m) {
             t.startPlaying(m);
             return t.traceOneFrame(m, [&] { t.services.frame(m); });
         },
         playing},
        {"offline, spectating", false,
         [](MatchTest& t, GameScene& m) {
             t.startPlaying(m);
             m.enterSpectatorMode();
             return t.traceOneFrame(m, [&] { t.services.frame(m); });
         },
         spectating},
        {"offline, under the death screen", false,
         [](MatchTest& t, GameScene& m) {
             t.startPlaying(m);
             // stepUnderOverlay is the frame the match gets while another scene sits on top of it,
             // with no services.frame around it.
             return t.traceOneFrame(m, [&] { m.stepUnderOverlay(); });
         },
         underDeathScreen},
        {"online, in the lobby", true,
         [](MatchTest& t, GameScene& m) {
             t.frames(m, 5);
             return t.traceOneFrame(m, [&] { t.services.frame(m); });
         },
         onlineLobby},
        {"online, playing", true,
         [](MatchTest& t, GameScene& m) {
             t.startPlayingOnline(m);
             return t.traceOneFrame(m, [&] { t.services.frame(m); });
         },
         onlinePlaying},
        {"online, spectating", true,
         [](MatchTest& t, GameScene& m) {
             t.startPlayingOnline(m);
             m.enterSpectatorMode();
             return t.traceOneFrame(m, [&] { t.services.frame(m); });
         },
         onlineSpectating},
        {"online, in the lobby, under an overlay", true,
         [](MatchTest& t, GameScene& m) {
             // Six frames put the match in the lobby before its step under an overlay is traced.
             t.frames(m, 6);
             return t.traceOneFrame(m, [&] { m.stepUnderOverlay(); });
         },
         onlineLobbyUnderOverlay},
        {"online, playing, under an overlay", true,
         [](MatchTest& t, GameScene& m) {
             t.startPlayingOnline(m);
             return t.traceOneFrame(m, [&] { m.stepUnderOverlay(); });
         },
         onlineUnderOverlay},
    };
    // Each case installs its own client for its scope, so offline matches have one too, and builds
    // a fresh online or offline match. onExit and teardown end the match before the next case's
    // client takes this one's place.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mode);
        ScriptedNetClient net;
        vexil::ScopedService<INetClient> seam{net};
        GameScene match{row.online};
        match.enter();
        const std::vector<MatchStep> steps = row.run(*this, match);
        // Compared as text, so a failure message shows both orders.
        EXPECT_EQ(names(steps), names(row.expected));
        match.onExit();
        match.teardown();
    }
}

TEST_F(MatchTest, CountdownPlaysEachBandOnceAndAFrameThatJumpsABandSkipsIt) {
    {
        GameScene match;
        match.enter();
        frames(match, 5);
        // Five loading frames leave the countdown at its full 6 seconds.
        EXPECT_EQ(match.getCountdown(), 6.0f);
        startPlaying(match);
        // Once playing, the countdown rests at -1.
        EXPECT_EQ(match.getCountdown(), -1.0f);
        for (const std::string* beat : {&AudioConfig::Events::CONTADOR_1, &AudioConfig::Events::CONTADOR_2,
                                        &AudioConfig::Events::CONTADOR_3, &AudioConfig::Events::CONTADOR_GO})
            EXPECT_EQ(services.started(*beat), 1) << *beat;
        // From the first CONTADOR_1, the next four started events must be the three beats and GO
        // in that order, with nothing started between them.
        const auto first = std::find(services.sound.started.begin(), services.sound.started.end(),
                                     AudioConfig::Events::CONTADOR_1);
        EXPECT_EQ(std::vector<std::string>(first, first + 4),
                  (std::vector<std::string>{AudioConfig::Events::CONTADOR_1, AudioConfig::Events::CONTADOR_2,
                                            AudioConfig::Events::CONTADOR_3, AudioConfig::Events::CONTADOR_GO}));
        match.onExit();
    }
    services.sound.started.clear();
    GameScene match;
    match.enter();
    frames(match, 5);
    services.renderer.frameTime = 2.5f; // 6 -> 3.5
    frames(match, 1);
    services.renderer.frameTime = 2.0f; // 3.5 -> 1.5
    frames(match, 1);
    // The two long frames leave 1.5 seconds. Of the three beats, CONTADOR_2 was jumped over and
    // never played late, while the other two each started once.
    EXPECT_EQ(services.started(AudioConfig::Events::CONTADOR_1), 1);
    EXPECT_EQ(services.started(AudioConfig::Events::CONTADOR_2), 0);
    EXPECT_EQ(services.started(AudioConfig::Events::CONTADOR_3), 1);
}

TEST_F(MatchTest, PauseKeepsTheCountdownAndTheSoundsAndResumesAfterFiveLoadingFrames) {
    GameScene match;
    match.enter();
    // Five loading frames plus one second of countdown at 60 frames a second, so the match is
    // mid-countdown when P is tapped.
    frames(match, 5 + 60);
    services.input.tap(KEY_P);
    frames(match, 1);
    // The match only asks for the pause. The test plays the manager's part by calling onExit and
    // then enter on the same object.
    ASSERT_TRUE(match.shouldChangeScene());
    EXPECT_EQ(match.getNextScene(), SceneType::PAUSE);
    const float left = match.getCountdown();
    const std::size_t playing = services.sound.instances.size();
    match.onExit();
    EXPECT_EQ(services.sound.instances.size(), playing) << "the pause stops no sound";

    // Re-entering the same object clears the request and shows loading frames again. The countdown
    // saved above stands still through five of them and drops only on the sixth.
    match.enter();
    EXPECT_FALSE(match.shouldChangeScene());
    EXPECT_TRUE(match.isLoading());
    frames(match, 5);
    EXPECT_EQ(match.getCountdown(), left);
    frames(match, 1);
    EXPECT_LT(match.getCountdown(), left);
}

// The low-health loop goes on under the pause; after it there is still one, and healing ends it.
TEST_F(MatchTest, OneLowHealthLoopAfterAPauseAndNoneOnceHealed) {
    GameScene match;
    match.enter();
    startPlaying(match);
    // 30 health is low enough to start the low-health loop within one frame.
    playerKnight(match).health = 30;
    frames(match, 1);
    ASSERT_EQ(liveInstances(AudioConfig::Events::BAJA_VIDA), 1);
    services.input.tap(KEY_P);
    frames(match, 1);
    ASSERT_EQ(match.getNextScene(), SceneType::PAUSE);
    match.onExit();
    match.enter();
    // The loading frames after re-entry, plus two: by then any second loop started by the resume
    // would be live.
    frames(match, GameScene::WARMUP_FRAMES + 2);
    EXPECT_EQ(liveInstances(AudioConfig::Events::BAJA_VIDA), 1) << "one loop after the pause";
    // Back at full health, two frames are enough to end the loop.
    playerKnight(match).health = 100;
    frames(match, 2);
    EXPECT_EQ(liveInstances(AudioConfig::Events::BAJA_VIDA), 0) << "healed: no loop left";
}

TEST_F(MatchTest, PlayerDeathPlaysThePainClipThenAsksForTheDeathScreenAndReportsOneLoss) {
    GameScene match;
    match.enter();
    startPlaying(match);
    // g_config is global and SetUp does not reset it, so losses are compared against the count
    // read here.
    const std::int32_t lossesBefore = g_config.losses;
    playerKnight(match).health = 0;
    // One frame after health reaches 0, the player is dying. It is marked dead, its death voice is
    // handed to the death screen, its model is swapped for the no-lance skin, and a ragdoll is
    // thrown upward.
    frames(match, 1);
    EXPECT_TRUE(match.isPlayerDying());
    EXPECT_TRUE(playerKnight(match).dead);
    EXPECT_EQ(DeadScene::playerVoice, "event:/Voces/Personaje/Caballero/Muerte");
    const Model3D_CMP& look = match.store().getComponent<Model3D_CMP>(player(match));
    EXPECT_EQ(look.model->name, "./assets/glb/nl_heliard.glb");
    EXPECT_GT(match.store().getComponent<RagdollCMP>(player(match)).velocity.z, 0.0f) << "thrown up and back";

    // A pause in the middle of the fall: the knight is not thrown again and the clock goes on.
    frames(match, 2);
    // Two frames into the fall, the death screen is not asked for yet.
    ASSERT_FALSE(match.shouldChangeScene());
    services.input.tap(KEY_P);
    frames(match, 1);
    ASSERT_EQ(match.getNextScene(), SceneType::PAUSE);
    match.onExit();
    match.enter();
    frames(match, 5);
    int waited = 0;
    // Waits at most six seconds at 60 frames, plus five loading frames, for the death screen
    // request, which must survive the pause in the middle of the fall.
    while (!match.shouldChangeScene() && waited < 6 * 60 + 5) {
        frames(match, 1);
        ++waited;
    }
    ASSERT_TRUE(match.shouldChangeScene());
    EXPECT_EQ(match.getNextScene(), SceneType::DEAD);
    // By the time the death screen is asked for, the loss is counted once and the body is hidden
    // with a model scale of 0.
    EXPECT_EQ(g_config.losses, lossesBefore + 1);
    EXPECT_EQ(match.store().getComponent<Model3D_CMP>(player(match)).scale, 0.0f);

    // The match plays on under the death screen to its end; the loss is not reported twice.
    match.onExit();
    // The one opponent left alive wins. Stepped only under the overlay now, the match must reach
    // VICTORY on its own within twelve seconds of frames, without counting the player's loss
    // again.
    killOpponents(match, 1);
    for (int i = 0; i < 60 * 12 && !(match.shouldChangeScene() && match.getNextScene() == SceneType::VICTORY); ++i)
        match.stepUnderOverlay();
    EXPECT_EQ(match.getNextScene(), SceneType::VICTORY);
    EXPECT_FALSE(VictoryScene::winnerIsPlayer);
    EXPECT_EQ(g_config.losses, lossesBefore + 1);
}

TEST_F(MatchTest, OnlyTheLocalPlayersDeathVoiceReachesTheDeathScreenAndADeadOpponentLeavesAtOnce) {
    GameScene match;
    match.enter();
    startPlaying(match);
    const auto ids = opponents(match);
    // The first opponent, zeroed here, is gone from the store after the next frame.
    match.store().getComponent<KnightCMP>(*match.store().getEntityById(ids[0])).health = 0;
    DeadScene::playerVoice = "event:/Voces/Personaje/Mono/Muerte"; // left by something before
    frames(match, 1);
    EXPECT_EQ(match.store().getEntityById(ids[0]), nullptr);
    EXPECT_EQ(DeadScene::playerVoice, "event:/Voces/Personaje/Mono/Muerte") << "an opponent's death leaves no voice";
    // Under the death screen and while spectating, a knight at 0 health is out just the same.
    match.store().getComponent<KnightCMP>(*match.store().getEntityById(ids[1])).health = 0;
    match.stepUnderOverlay();
    EXPECT_EQ(match.store().getEntityById(ids[1]), nullptr);
    match.enterSpectatorMode();
    match.store().getComponent<KnightCMP>(*match.store().getEntityById(ids[2])).health = 0;
    frames(match, 1);
    EXPECT_EQ(match.store().getEntityById(ids[2]), nullptr);
    EXPECT_EQ(DeadScene::playerVoice, "event:/Voces/Personaje/Mono/Muerte");

    // A new match puts the player's own voice in place before anything can die.
    GameScene next;
    next.enter();
    EXPECT_EQ(DeadScene::playerVoice, "event:/Voces/Personaje/Caballero/Muerte");
}

TEST_F(MatchTest, DamageNumbersShowTheLossRiseAndAgeOnEveryPath) {
    GameScene match;
    match.enter();
    startPlaying(match);
    playerKnight(match).health = 66;
    frames(match, 1);
    // const auto copies whatever damageNumbers returns, so this frame's values stay available for
    // comparison after the next step.
    const auto numbers = match.damageNumbers();
    ASSERT_FALSE(numbers.empty());
    // 100 - 66 = 34, so the number shows the health lost this frame.
    EXPECT_EQ(numbers.back().amount, 34);
    EXPECT_FLOAT_EQ(numbers.back().maxLife, 1.2f);
    // A step under an overlay must still age the numbers (life falls) and lift them (height
    // grows).
    match.stepUnderOverlay();
    ASSERT_FALSE(match.damageNumbers().empty());
    EXPECT_LT(match.damageNumbers().back().life, numbers.back().life);
    EXPECT_GT(match.damageNumbers().back().height, numbers.back().height);
}

TEST_F(MatchTest, SpectatorCyclesThroughTheLivingKnightsAndEscapeLeavesForTheTitle) {
    GameScene match;
    match.enter();
    startPlaying(match);
    // Both health and the dead flag are set by hand, so spectating starts at once without the
    // death sequence.
    playerKnight(match).health = 0;
    playerKnight(match).dead = true;
    match.enterSpectatorMode();
    EXPECT_FALSE(player(match).hasComponent<Model3D_CMP>());

    auto followed = [&] {
        // The orbit camera looks at the followed knight, 1.5 above its feet.
        std::uint64_t id = 0;
        // The camera's z is compared with the knight's y. The store keeps ground positions in x
        // and y with z up, as the crowd emitters' height of 5 shows, while the camera's ground
        // plane is x and z.
        match.store().foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](Entity& e, TransformCMP& at, KnightCMP&) {
            if (std::abs(match.getCamera().target.x - at.x) < 1e-3f && std::abs(match.getCamera().target.z - at.y) < 1e-3f)
                id = e.id;
        });
        return id;
    };
    const auto ids = opponents(match);
    frames(match, 1);
    EXPECT_EQ(followed(), ids[0]) << "the view opens on the first knight still riding, without a click";
    EXPECT_FLOAT_EQ(match.getCamera().fovy, 80.0f);
    // A left click moves to the next knight and a right click moves back. A frame without a click
    // sits between taps, so each tap is a new press.
    services.input.tap(MOUSE_LEFT);
    frames(match, 1);
    EXPECT_EQ(followed(), ids[1]);
    frames(match, 1);
    services.input.tap(MOUSE_RIGHT);
    frames(match, 1);
    EXPECT_EQ(followed(), ids[0]);
    frames(match, 1);
    services.input.tap(MOUSE_RIGHT);
    frames(match, 1);
    EXPECT_EQ(followed(), ids.back()) << "a right click from the first wraps to the last";
    EXPECT_FLOAT_EQ(match.getCamera().fovy, 80.0f);

    frames(match, 1);
    services.input.tap(KEY_C);
    frames(match, 1);
    EXPECT_FLOAT_EQ(match.getCamera().fovy, 60.0f) << "C goes back to the free camera";

    // ESC leaves spectating and asks for the title.
    services.input.tap(KEY_ESCAPE);
    frames(match, 1);
    EXPECT_TRUE(match.shouldChangeScene());
    EXPECT_EQ(match.getNextScene(), SceneType::MENU);
    EXPECT_FALSE(match.isSpectating());
}

TEST_F(MatchTest, LastKnightStandingSlowsDownFadesCelebratesAsItsOwnSkinAndAsksForVictory) {
    GameScene match;
    match.enter();
    startPlaying(match);
    g_PlayerName = "Tu";
    // The player rides the last skin; an opponent named like the player must not confuse the result.
    Model3D_CMP& look = match.store().getComponent<Model3D_CMP>(player(match));
    // This is the skin the celebrating double must turn into nl_dadu, its no-lance model.
    look.model = world.services.resources.getModel("./assets/glb/k_dadu.glb");
    match.store().getComponent<KnightCMP>(*match.store().getEntityById(opponents(match)[0])).name = "Tu";
    const std::int32_t winsBefore = g_config.wins;
    killOpponents(match);

    std::vector<::MatchState> seen;
    int guard = 0;
    // At most thirty seconds at 60 frames. seen records each state once, in the order the match
    // passed through them.
    while (!match.shouldChangeScene() && ++guard < 60 * 30) {
        frames(match, 1);
        if (seen.empty() || seen.back() != match.getMatchState()) seen.push_back(match.getMatchState());
    }
    EXPECT_EQ(seen, (std::vector<::MatchState>{::MatchState::SLOWDOWN, ::MatchState::FADE,
                                               ::MatchState::CINEMATIC, ::MatchState::DONE}));
    ASSERT_TRUE(match.shouldChangeScene());
    EXPECT_EQ(match.getNextScene(), SceneType::VICTORY);
    EXPECT_EQ(VictoryScene::winnerName, "Tu");
    EXPECT_EQ(VictoryScene::winnerVoice, "event:/Voces/Personaje/Caballero/Victoria");
    EXPECT_TRUE(VictoryScene::winnerIsPlayer);
    EXPECT_EQ(g_config.wins, winsBefore + 1);
    EXPECT_FALSE(player(match).hasComponent<Model3D_CMP>()) << "the winner is drawn by its celebrating double";
    bool celebrates = false;
    match.store().foreach<vexil::TypeList<Model3D_CMP, TransformCMP>>([&](Entity& e, Model3D_CMP& m, TransformCMP&) {
        if (!e.hasComponent<KnightCMP>() && m.model != nullptr && m.model->name == "./assets/glb/nl_dadu.glb")
            celebrates = true;
    });
    EXPECT_TRUE(celebrates);
    // The camera ends its orbit in front of the winner.
    EXPECT_NEAR(match.getCamera().position.z, 6.0f, 1e-4f);
    EXPECT_NEAR(match.getCamera().position.y, 1.5f, 1e-4f);
}

TEST_F(MatchTest, LeavingForTheTitleStopsEverySoundAndTearingDownFromThePileDisconnects) {
    {
        GameScene match;
        match.enter();
        startPlaying(match);
        playerKnight(match).health = 30; // the low-health loop
        frames(match, 1);
        ASSERT_EQ(liveInstances(AudioConfig::Events::BAJA_VIDA), 1);
        // Level 0's ambience has one instance.
        ASSERT_EQ(liveInstances("event:/Ambientes/Espacio"), 1);
        services.input.tap(KEY_ESCAPE);
        frames(match, 1);
        EXPECT_EQ(match.getNextScene(), SceneType::MENU);
        // Leaving for the title stops every instance, including the loop and the ambience.
        match.onExit();
        EXPECT_TRUE(services.sound.instances.empty());
    }
    // A connected match destroyed from under the pause: no onExit, only the teardown.
    ScriptedNetClient net;
    vexil::ScopedService<INetClient> seam{net};
    SceneLog log;
    // Fake pause and title scenes around a real online match. Building the match through the
    // manager's factory lets the manager destroy it.
    auto factories = fakeSceneFactories(log, {SceneType::PAUSE, SceneType::MENU});
    factories[SceneType::GAME_ONLINE_LOCAL] = [] { return std::make_unique<GameScene>(true, "127.0.0.1"); };
    SceneManager manager{factories};
    manager.changeScene(SceneType::GAME_ONLINE_LOCAL);
    // Ten updates pass the loading frames, so the match's ambience is playing.
    for (int i = 0; i < 10; ++i) manager.update();
    EXPECT_GT(liveInstances("event:/Ambientes/Espacio"), 0);
    // PAUSE goes over the match, then MENU empties the pile. The match is torn down without its
    // onExit, and it must still disconnect once and stop its ambience.
    manager.changeScene(SceneType::PAUSE);
    manager.changeScene(SceneType::MENU);
    EXPECT_EQ(net.disconnects, 1);
    EXPECT_EQ(liveInstances("event:/Ambientes/Espacio"), 0);
}

TEST_F(MatchTest, OnlineLobbyHoldsHealthSendsTheStartRequestAndCountsDownOnceTheServerStarts) {
    ScriptedNetClient net;
    vexil::ScopedService<INetClient> seam{net};
    GameScene match{true, "127.0.0.1"};
    match.enter();
    // The scripted client says it is connected, so the online match starts connected.
    EXPECT_TRUE(match.isConnected());
    EXPECT_TRUE(opponents(match).empty()) << "online, the server brings the other knights";
    // The five loading frames call neither update nor send, so both counts are 1 after the next
    // frame.
    frames(match, 5);
    // Health set low in the lobby is back to 100 after one frame.
    playerKnight(match).health = 10;
    services.input.tap(KEY_ENTER);
    frames(match, 1);
    EXPECT_EQ(playerKnight(match).health, 100);
    // host is 1 here, so ENTER sends exactly one start request.
    EXPECT_EQ(net.startRequests, 1);
    EXPECT_EQ(net.updates, 1);
    EXPECT_EQ(net.sends, 1);
    EXPECT_TRUE(match.isWaitingInLobby());
    playerKnight(match).heading = 2.0f; // where the server's spawn faces
    net.started = 1;
    frames(match, 1);
    EXPECT_FALSE(match.isWaitingInLobby());
    // The frame that sees started begins the countdown at its full 6 seconds, and the next frame
    // counts down.
    EXPECT_EQ(match.getCountdown(), 6.0f);
    const vexil::Camera& view = match.getCamera();
    // atan2 of the target minus the position, in the x-z plane, gives the camera's heading, which
    // must be within 0.05 of the knight's 2.0.
    EXPECT_NEAR(std::atan2(view.target.z - view.position.z, view.target.x - view.position.x), 2.0f, 0.05f)
        << "the match starts with the camera behind the knight the server placed";
    frames(match, 1);
    EXPECT_LT(match.getCountdown(), 6.0f);

    services.input.tap(KEY_ESCAPE);
    frames(match, 1);
    // ESC followed by onExit disconnects, and the teardown after it does not disconnect again.
    match.onExit();
    EXPECT_EQ(net.disconnects, 1);
    match.teardown();
    EXPECT_EQ(net.disconnects, 1) << "a connection is closed once";
}

TEST_F(MatchTest, AJoinersLobbyMovesToTheArenaTheCreatorFixesAndOnlyTheCreatorsEnterAsksForTheStart) {
    ScriptedNetClient net;
    // A joiner: its ENTER in the lobby must not ask for the start.
    net.host = 0;
    vexil::ScopedService<INetClient> seam{net};
    GameScene::selectedLevelIndex = 0; // what the join answer said before the creator chose
    GameScene match{true, "127.0.0.1"};
    match.enter();
    frames(match, 6);
    auto arenaModels = [&] {
        std::vector<std::string> models;
        match.store().foreach<vexil::TypeList<EnvironmentMeshCMP, Model3D_CMP>>(
            [&](Entity&, EnvironmentMeshCMP&, Model3D_CMP& look) { models.push_back(look.model->name); });
        return models;
    };
    // Level 0 built the space arena and one instance of its ambience.
    EXPECT_EQ(arenaModels(), std::vector<std::string>{"./assets/glb/s_space.glb"});
    const std::string spaceAmbience{MatchTables::mapFor(0).ambienceEvent};
    EXPECT_EQ(liveInstances(spaceAmbience), 1);
    services.input.tap(KEY_ENTER);
    frames(match, 1);
    EXPECT_EQ(net.startRequests, 0) << "a joiner waits for the creator";

    GameScene::selectedLevelIndex = 1; // the server's answer again: the creator fixed the colosseum
    // Two frames are enough for the lobby to rebuild the arena for the new index.
    frames(match, 2);
    EXPECT_EQ(arenaModels(), std::vector<std::string>{"./assets/glb/coliseo.glb"}) << "one arena, the room's";
    EXPECT_EQ(liveInstances(spaceAmbience), 0) << "the old arena's ambience is over";
    // Level 1's ambience plays from its eight emitters, and only one skybox remains after the
    // rebuild.
    EXPECT_EQ(liveInstances(std::string{MatchTables::mapFor(1).ambienceEvent}), 8);
    std::size_t skies = 0;
    match.store().foreach<vexil::TypeList<Model3D_CMP>>([&](Entity&, Model3D_CMP& look) {
        if (look.model != nullptr && look.model->name == "./assets/glb/skybox.glb") ++skies;
    });
    EXPECT_EQ(skies, 1u);
    EXPECT_TRUE(match.isWaitingInLobby());

    net.host = 1; // the creator left: the room passed to this player
    services.input.tap(KEY_ENTER);
    frames(match, 1);
    EXPECT_EQ(net.startRequests, 1);
    match.onExit();
    match.teardown();
}

TEST_F(MatchTest, SpectatingAnOnlineMatchKeepsTalkingToTheServerUntilItIsLost) {
    ScriptedNetClient net;
    vexil::ScopedService<INetClient> seam{net};
    GameScene match{true, "127.0.0.1"};
    match.enter();
    frames(match, 6);
    EntityFactory<OnlinePlayerTag>::create(match.store(), Model3D_CMP{}); // the match goes on without the player
    net.started = 1;
    frames(match, 1); // the lobby sees the start
    startPlaying(match);
    match.enterSpectatorMode();
    // Counts taken once spectating has started. Each of the next ten frames must call update and
    // updateSend once.
    const int updates = net.updates, sends = net.sends;
    frames(match, 10);
    EXPECT_EQ(net.updates - updates, 10) << "the snapshots keep coming in";
    EXPECT_EQ(net.sends - sends, 10) << "and the server keeps hearing from this game";
    EXPECT_FALSE(match.shouldChangeScene());

    // A lost connection ends spectating and shows the server-lost notice. ENTER then leaves for
    // the title, and no frame sends anything after the loss.
    net.isConnected = false;
    frames(match, 1);
    EXPECT_TRUE(match.isShowingServerLost()) << "the watcher is told the server is gone";
    EXPECT_FALSE(match.isSpectating());
    services.input.tap(KEY_ENTER);
    frames(match, 1);
    ASSERT_TRUE(match.shouldChangeScene());
    EXPECT_EQ(match.getNextScene(), SceneType::MENU);
    EXPECT_EQ(net.sends - sends, 10) << "nothing is sent to a lost server";
    match.onExit();
    match.teardown();
}

// Lost in the lobby, the player goes back to the game select (told again there) to join anew;
// lost in the match, to the title.
TEST_F(MatchTest, AnOnlineMatchWhoseServerIsLostSaysWhyAndThenLeaves) {
    // One row per way out. Each row says whether ENTER ends the notice or it runs out, whether the
    // match had started, which loss the client reports, which text the HUD must draw, and which
    // scene is asked for next.
    struct Case {
        const char* how;
        bool pressEnter;
        bool started;
        JoinFailure lost;
        std::string_view says;
        SceneType next;
    };
    // The lobby-closed row expects the game select's own text for that failure; the other rows
    // expect the match's server-lost text.
    const std::string_view lobbyClosed = GameSelectScene::joinFailureText(JoinFailure::LobbyClosed);
    for (const Case c : {Case{"in the match, the notice runs out", false, true, JoinFailure::ServerLost, GameScene::serverLostText, SceneType::MENU},
                         Case{"in the match, ENTER", true, true, JoinFailure::None, GameScene::serverLostText, SceneType::MENU},
                         Case{"in the lobby, the notice runs out", false, false, JoinFailure::ServerLost, GameScene::serverLostText,
                              SceneType::GAME_SELECT},
                         Case{"in the lobby, closed after its time", true, false, JoinFailure::LobbyClosed, lobbyClosed,
                              SceneType::GAME_SELECT}}) {
        SCOPED_TRACE(c.how);
        // lossToTell is a static handed to the game select, so it is cleared at the start and end
        // of every row.
        GameSelectScene::lossToTell = JoinFailure::None;
        ScriptedNetClient net;
        vexil::ScopedService<INetClient> seam{net};
        GameScene match{true, "127.0.0.1"};
        match.enter();
        frames(match, 6);
        if (c.started) {
            net.started = 1;
            frames(match, 1); // the lobby sees the start
            startPlaying(match);
        }
        EXPECT_EQ(match.isWaitingInLobby(), !c.started);
        EXPECT_FALSE(match.shouldChangeScene());
        net.isConnected = false; // the client noticed the server went silent, or was told why it ended
        net.lost = c.lost;
        frames(match, 1);
        EXPECT_FALSE(match.isConnected());
        EXPECT_TRUE(match.isShowingServerLost());
        EXPECT_FALSE(match.shouldChangeScene()) << "the player is told before the next screen comes";
        const int updates = net.updates;
        // The HUD is drawn alone into a cleared renderer, so drewText finds only this notice.
        services.renderer.clear();
        match.drawHUD(HudDetail::Full);
        EXPECT_TRUE(services.renderer.drewText(c.says));
        if (c.pressEnter) {
            services.input.tap(KEY_ENTER);
            frames(match, 1);
        } else {
            // Allows up to 10,000 frames for the notice to run out by itself.
            for (int frame = 0; frame < 10'000 && !match.shouldChangeScene(); ++frame) frames(match, 1);
        }
        ASSERT_TRUE(match.shouldChangeScene());
        EXPECT_EQ(match.getNextScene(), c.next);
        // A loss in the lobby is passed on for the game select to tell, and a None from the client
        // is reported as ServerLost. A loss in the match goes to the title and passes nothing. The
        // two lobby rows expect ServerLost and LobbyClosed.
        EXPECT_EQ(GameSelectScene::lossToTell,
                  c.next == SceneType::GAME_SELECT ? (c.lost == JoinFailure::None ? JoinFailure::ServerLost : c.lost) : JoinFailure::None);
        GameSelectScene::lossToTell = JoinFailure::None;
        EXPECT_EQ(net.updates, updates) << "the stopped match asks nothing more of the network";
        match.onExit();
        match.teardown();
        EXPECT_EQ(net.disconnects, 0) << "nothing left to disconnect";
    }
}

// The connection went between the arena choice and the match: no match without the server (and
// so without opponents) stands in for the online one.
TEST_F(MatchTest, AnOnlineMatchEnteredWithoutItsConnectionSaysSoAndReturnsToTheGameSelect) {
    GameSelectScene::lossToTell = JoinFailure::None;
    ScriptedNetClient net;
    // The client is disconnected before the match is entered, with LobbyClosed as the reason.
    net.isConnected = false;
    net.lost = JoinFailure::LobbyClosed;
    vexil::ScopedService<INetClient> seam{net};
    GameScene match{true, "127.0.0.1"};
    match.enter();
    EXPECT_FALSE(match.shouldChangeScene());
    // The notice shows from enter onward, and no opponents are built to stand in for the online
    // ones.
    EXPECT_TRUE(match.isShowingServerLost());
    EXPECT_TRUE(opponents(match).empty());
    // Eight frames pass the loading frames, so ENTER reaches the notice.
    frames(match, 8);
    services.input.tap(KEY_ENTER);
    frames(match, 1);
    ASSERT_TRUE(match.shouldChangeScene());
    EXPECT_EQ(match.getNextScene(), SceneType::GAME_SELECT);
    EXPECT_EQ(GameSelectScene::lossToTell, JoinFailure::LobbyClosed);
    // Neither update nor send is called in any frame: the match never talked to a server.
    EXPECT_EQ(net.updates + net.sends, 0);
    GameSelectScene::lossToTell = JoinFailure::None;
    match.onExit();
    match.teardown();
}

TEST_F(MatchTest, AnOfflineMatchRunsThroughTheSceneManagerFromDeathToSpectatingToVictoryToTheTitle) {
    SceneLog log;
    // Fakes for every screen the match asks for, and a real offline match for GAME.
    auto factories = fakeSceneFactories(log, {SceneType::DEAD, SceneType::VICTORY, SceneType::MENU, SceneType::PAUSE});
    factories[SceneType::GAME] = [] { return std::make_unique<GameScene>(false); };
    SceneManager manager{factories};
    manager.changeScene(SceneType::GAME);
    // The game's frame order for a manager: update, input update, then a cleared renderer and
    // draw.
    auto frame = [&] {
        manager.update();
        services.input.update();
        services.renderer.clear();
        manager.draw();
    };
    auto* match = dynamic_cast<GameScene*>(manager.getCurrentScene());
    ASSERT_NE(match, nullptr);
    frameUntilPlaying(*match, frame);

    // Pause and resume on the way.
    services.input.tap(KEY_P);
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
    // The fake pause asks for GAME again, and the manager must bring back the match it covered,
    // not build a new one.
    dynamic_cast<FakeScene*>(manager.getCurrentScene())->ask(SceneType::GAME);
    frame();
    EXPECT_EQ(manager.getCurrentScene(), match);

    playerKnight(*match).health = 0;
    int guard = 0;
    while (manager.getCurrentSceneType() != SceneType::DEAD && ++guard < 60 * 10) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
    auto* deathScreen = dynamic_cast<FakeDeathScreen*>(manager.getCurrentScene());
    // The fake death screen records the scene under it, which must be the match itself.
    EXPECT_EQ(deathScreen->matchUnder, match);
    frame(); // the match plays on underneath
    // Asked to spectate, the death screen returns to the same match, now in spectator mode.
    deathScreen->spectate = true;
    deathScreen->ask(SceneType::GAME);
    frame();
    EXPECT_EQ(manager.getCurrentScene(), match);
    EXPECT_TRUE(match->isSpectating());

    // One opponent is kept, and it wins while the player watches.
    killOpponents(*match, 1);
    guard = 0;
    while (manager.getCurrentSceneType() != SceneType::VICTORY && ++guard < 60 * 20) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
    EXPECT_NE(VictoryScene::winnerName, "Nadie");
    EXPECT_FALSE(VictoryScene::winnerIsPlayer);
    EXPECT_EQ(g_config.gamesPlayed, 1) << "one result for the match";
    EXPECT_EQ(g_config.losses, 1);

    dynamic_cast<FakeScene*>(manager.getCurrentScene())->ask(SceneType::MENU);
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_TRUE(services.sound.instances.empty()) << "nothing of the match plays on over the title";
}

TEST_F(MatchTest, LosingTheFinalDuelReportsOnceAndTheFallingKnightFallsOnThroughTheSlowDown) {
    GameScene match;
    match.enter();
    startPlaying(match);
    // Four opponents fall, and one frame later only one remains for the final duel.
    killOpponents(match, 1);
    frames(match, 1);
    ASSERT_EQ(opponents(match).size(), 1u);
    const std::int32_t lossesBefore = g_config.losses;
    playerKnight(match).health = 0;
    // Two frames after the player's death the duel is decided: the slow-down has begun and the
    // loss is already counted.
    frames(match, 2);
    EXPECT_EQ(match.getMatchState(), ::MatchState::SLOWDOWN);
    EXPECT_EQ(g_config.losses, lossesBefore + 1);
    // During the 20 slowed frames, the ragdoll must keep aging and the body must keep moving.
    const RagdollCMP& ragdoll = match.store().getComponent<RagdollCMP>(player(match));
    const float heightAtSlowdown = match.store().getComponent<TransformCMP>(player(match)).z;
    const float ageAtSlowdown = ragdoll.age;
    frames(match, 20);
    EXPECT_GT(ragdoll.age, ageAtSlowdown);
    EXPECT_NE(match.store().getComponent<TransformCMP>(player(match)).z, heightAtSlowdown);

    int guard = 0;
    while (!match.shouldChangeScene() && ++guard < 60 * 30) frames(match, 1);
    EXPECT_EQ(match.getNextScene(), SceneType::VICTORY) << "the victory screen, not the death screen";
    EXPECT_FALSE(VictoryScene::winnerIsPlayer);
    EXPECT_EQ(g_config.losses, lossesBefore + 1);
    EXPECT_EQ(g_config.wins, 0);
}

TEST_F(MatchTest, AKnightKilledWhileCouchingItsLancePlaysItsPainClipOnItsOwnSkin) {
    GameScene match;
    match.enter();
    startPlaying(match);
    Model3D_CMP& look = match.store().getComponent<Model3D_CMP>(player(match));
    look.model = services.resources.getModel("./assets/glb/k_cuack.glb");
    look.chargeClipStarted = 1; // "Charge" is playing, "Charging" would follow it
    look.wasCharging = 1;
    playerKnight(match).charging = true;
    playerKnight(match).health = 0;
    // Killed mid-charge, the knight switches to the no-lance skin of its own model, nl_cuack, with
    // a clip running.
    frames(match, 1);
    const Model3D_CMP& pose = match.store().getComponent<Model3D_CMP>(player(match));
    EXPECT_EQ(pose.model->name, "./assets/glb/nl_cuack.glb");
    ASSERT_TRUE(pose.animator.hasClip());
    // Late in the pain clip, where the lance clip would have ended, the 3D pass keeps it.
    match.store().getComponent<Model3D_CMP>(player(match)).animator.currentTime =
        static_cast<float>(pose.animator.getCurrentAnimation()->getDuration() * 0.9);
    // Drawn at 90% of the pain clip's length, the pose must still be Dolor34, not a return to a
    // lance clip.
    match.draw();
    EXPECT_EQ(pose.animator.getCurrentAnimation()->getName(), "Dolor34");
}

TEST_F(MatchTest, TheAIEditorTakesTheKeysAndTheKnightStopsDrivingOnItsLastInputs) {
    GameScene match;
    match.enter();
    startPlaying(match);
    services.input.press(KEY_W);
    // Holding W for three frames drives the throttle up.
    frames(match, 3);
    EXPECT_GT(playerKnight(match).throttle, 0.0f);
    services.input.tap(KEY_TAB);
    frames(match, 1);
    // With the editor open, the next frame zeroes throttle and steer even though W is still held.
    EXPECT_TRUE(match.isAIEditorOpen());
    frames(match, 1);
    EXPECT_EQ(playerKnight(match).throttle, 0.0f);
    EXPECT_EQ(playerKnight(match).steer, 0.0f);
    services.input.release(KEY_W);
}

// The game's own scenes, built by the registry: a match with its pause and death screen.
// The player dies while two opponents still ride; before the pain clip has run out the two fall
// together. The player's death was a loss, counted once, though the match ends in "Nadie".
TEST_F(MatchTest, ADrawWhileThePlayerIsFallingCountsThePlayersLoss) {
    GameScene match;
    match.enter();
    startPlaying(match);
    // Two opponents are kept, and after one frame they are the only ones riding.
    killOpponents(match, 2);
    frames(match, 1);
    ASSERT_EQ(opponents(match).size(), 2u);
    playerKnight(match).health = 0;
    // Two frames into the player's fall, no scene is asked for yet.
    frames(match, 2);
    ASSERT_TRUE(match.isPlayerDying());
    ASSERT_FALSE(match.shouldChangeScene());
    killOpponents(match); // the last two fall in one frame
    int guard = 0;
    while (!match.shouldChangeScene() && ++guard < 60 * 30) frames(match, 1);
    ASSERT_EQ(match.getNextScene(), SceneType::VICTORY);
    // The last two falling together leave no winner ("Nadie"), yet the player's earlier death
    // counts as the one loss of the one game.
    EXPECT_EQ(VictoryScene::winnerName, "Nadie");
    EXPECT_EQ(g_config.gamesPlayed, 1);
    EXPECT_EQ(g_config.losses, 1);
}

struct RegisteredScenesTest : MatchTest {
    SceneManager manager; // the registry's builders, changes told to the sound service

    // Update, input update, cleared renderer, draw: the game's order, so the scenes see a key tap
    // before input moves on.
    void frame() {
        manager.update();
        services.input.update();
        services.renderer.clear();
        manager.draw();
    }
    void tapAndFrame(InputKey key) {
        services.input.tap(key);
        frame();
        frame(); // a key is pressed again only after a frame without it
    }
    // Uses EXPECT_NE rather than ASSERT_NE because a fatal gtest assertion compiles only in a
    // function returning void, and this one returns a reference.
    GameScene& startMatch() {
        manager.changeScene(SceneType::GAME);
        auto* match = dynamic_cast<GameScene*>(manager.getCurrentScene());
        EXPECT_NE(match, nullptr);
        frameUntilPlaying(*match, [&] { frame(); });
        return *match;
    }
    // Counts the match's sounds still live: every ambience instance plus the low-health loop. A
    // result of 0 means none of them plays over the next screen.
    int matchSoundsPlaying() const {
        int playing = 0;
        for (const auto& [number, instance] : services.sound.instances)
            if (instance.eventPath.starts_with("event:/Ambientes/") || instance.eventPath == AudioConfig::Events::BAJA_VIDA)
                ++playing;
        return playing;
    }
};

TEST_F(RegisteredScenesTest, PauseResumesTheSameMatchAndItsTitleOptionEndsItInSilence) {
    GameScene& match = startMatch();
    playerKnight(match).health = 40; // the low-health loop plays
    frame();
    // More than one instance: the ambience and the loop.
    EXPECT_GT(matchSoundsPlaying(), 1);
    tapAndFrame(KEY_P);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
    tapAndFrame(KEY_P); // P again resumes
    ASSERT_EQ(manager.getCurrentScene(), &match);
    // Resuming keeps both playing.
    EXPECT_GT(matchSoundsPlaying(), 1);
    while (match.isLoading()) frame(); // the match takes no keys while it shows its loading frames

    // In the pause, two presses of DOWN reach its third option. ENTER on it ends the match on the
    // title with the pile empty.
    tapAndFrame(KEY_P);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
    tapAndFrame(KEY_DOWN);
    tapAndFrame(KEY_DOWN);
    services.input.tap(KEY_ENTER); // "Menú Principal"
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(manager.pileSize(), 0u);
    EXPECT_EQ(matchSoundsPlaying(), 0) << "no ambience nor low-health loop over the title";
}

TEST_F(RegisteredScenesTest, DeathScreenPlaysThePlayersVoiceAndSpectatingGoesOnUntilEscapeLeaves) {
    GameScene& match = startMatch();
    playerKnight(match).health = 0;
    int guard = 0;
    while (manager.getCurrentSceneType() != SceneType::DEAD && ++guard < 60 * 10) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
    frame();
    // One frame on the death screen plays the player's death voice once.
    EXPECT_EQ(services.started("event:/Voces/Personaje/Caballero/Muerte"), 1);
    services.input.tap(KEY_ENTER); // "Espectar partida"
    frame();
    ASSERT_EQ(manager.getCurrentScene(), &match);
    EXPECT_TRUE(match.isSpectating());
    EXPECT_FALSE(player(match).hasComponent<Model3D_CMP>());
    // Thirty spectated frames, then ESC leaves for the title in silence.
    for (int i = 0; i < 30; ++i) frame();
    tapAndFrame(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(matchSoundsPlaying(), 0);
}

TEST_F(RegisteredScenesTest, AfterThePlayersDeathAnOpponentWinsWhileThePlayerWatchesAndNothingIsPaid) {
    GameScene& match = startMatch();
    playerKnight(match).health = 0;
    int guard = 0;
    while (manager.getCurrentSceneType() != SceneType::DEAD && ++guard < 60 * 10) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
    frame();
    services.input.tap(KEY_ENTER); // "Espectar partida"
    frame();
    ASSERT_TRUE(match.isSpectating());
    // killOpponents keeps ids[0], so that opponent's name is the expected winner.
    const std::string survivor = match.store().getComponent<KnightCMP>(*match.store().getEntityById(opponents(match)[0])).name;
    killOpponents(match, 1);
    guard = 0;
    while (manager.getCurrentSceneType() != SceneType::VICTORY && ++guard < 60 * 20) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
    EXPECT_EQ(VictoryScene::winnerName, survivor);
    EXPECT_EQ(g_config.gamesPlayed, 1);
    EXPECT_EQ(g_config.losses, 1);
    EXPECT_EQ(services.saves.writes, 0) << "an opponent's win pays the player nothing";
    frame();
    tapAndFrame(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(manager.pileSize(), 0u);
    EXPECT_EQ(matchSoundsPlaying(), 0);
}

// A new player's first match (level 1.0), lost at once: the five opponents fight on, at the
// level they started with, until one of them is left and the victory screen comes up.
TEST_F(RegisteredScenesTest, APlayerDeadAtTheStartWatchesTheOpponentsFightItOutToTheVictoryScreen) {
    // A fixed seed makes the opponents' fight play out the same way on every run.
    vexil::SeededRandom random{5};
    vexil::ScopedService<IRandom> seam{random};
    GameScene& match = startMatch();
    // A new player's difficulty starts at 1.0. The death lowers it to 0.8 at once, while the
    // running match keeps its level of 1.0.
    ASSERT_EQ(AI_SYS::instance().getCurrentDifficulty(), 1.0f);
    playerKnight(match).health = 0;
    int guard = 0;
    while (manager.getCurrentSceneType() != SceneType::DEAD && ++guard < 60 * 10) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::DEAD);
    frame();
    services.input.tap(KEY_ENTER); // "Espectar partida"
    frame();
    ASSERT_TRUE(match.isSpectating());
    EXPECT_FLOAT_EQ(AI_SYS::instance().getCurrentDifficulty(), 0.8f) << "the loss is stored at once";

    // 600 seconds at 60 frames a second.
    constexpr int TEN_MINUTES = 60 * 600;
    guard = 0;
    while (manager.getCurrentSceneType() != SceneType::VICTORY && ++guard < TEN_MINUTES) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY)
        << opponents(match).size() << " opponents still riding after ten minutes";
    EXPECT_NE(VictoryScene::winnerName, "Nadie");
    EXPECT_FALSE(VictoryScene::winnerIsPlayer);
    EXPECT_EQ(AI_SYS::instance().matchLevel(), 1.0f) << "the match was fought at the level it began with";
    EXPECT_EQ(g_config.losses, 1);
}

TEST_F(RegisteredScenesTest, TheLastKnightStandingIsThePlayerTheVictoryScreenPaysAndTheTitleFollows) {
    GameScene& match = startMatch();
    killOpponents(match);
    int guard = 0;
    while (manager.getCurrentSceneType() != SceneType::VICTORY && ++guard < 60 * 20) frame();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
    EXPECT_EQ(VictoryScene::winnerName, "Tu");
    EXPECT_EQ(g_config.wins, 1);
    ASSERT_TRUE(services.saves.stored.has_value());
    // 1250 is what the fake save holds before the match, and the victory screen adds WIN_REWARD to
    // it.
    EXPECT_EQ(services.saves.stored->coins, 1250 + VictoryScene::WIN_REWARD);
    frame();
    // The victory screen's first frame starts the winner's voice once.
    EXPECT_EQ(services.started("event:/Voces/Personaje/Caballero/Victoria"), 1);
    tapAndFrame(KEY_ESCAPE);
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(manager.pileSize(), 0u);
    EXPECT_EQ(matchSoundsPlaying(), 0);
}

// The player has won: ESC in the slow-down, the fade or the celebration skips to the victory
// screen, which pays, rather than throwing the win and its coins away; the pause waits meanwhile.
TEST_F(RegisteredScenesTest, EscapeInThePlayersOwnEndingSkipsToTheVictoryThatPays) {
    // One fresh match per ending state, all on the same manager, each started from the title that
    // the previous one ended on. The stored save is reset so each payment is checked anew.
    for (const ::MatchState at : {::MatchState::SLOWDOWN, ::MatchState::FADE, ::MatchState::CINEMATIC}) {
        SCOPED_TRACE(static_cast<int>(at));
        services.saves.stored.reset();
        const std::int32_t winsBefore = g_config.wins;
        GameScene& match = startMatch();
        killOpponents(match);
        int guard = 0;
        while (match.getMatchState() != at && ++guard < 60 * 20) frame();
        ASSERT_EQ(match.getMatchState(), at);
        // P is ignored once the player has won.
        tapAndFrame(KEY_P);
        ASSERT_EQ(manager.getCurrentScene(), &match) << "no pause over a decided match";
        // ESC jumps to the victory screen, which counts the win and pays.
        tapAndFrame(KEY_ESCAPE);
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::VICTORY);
        EXPECT_EQ(g_config.wins, winsBefore + 1);
        EXPECT_EQ(services.saves.stored.value_or(SaveData{}).coins, 1250 + VictoryScene::WIN_REWARD);
        // Leaving the victory screen counts nothing more.
        tapAndFrame(KEY_ESCAPE);
        EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
        EXPECT_EQ(g_config.wins, winsBefore + 1) << "counted once";
    }
}

// The player's knight is down and falling; ESC, or the pause's way to the title, before the death
// screen comes: the death is a loss all the same, counted once.
TEST_F(RegisteredScenesTest, LeavingInThePlayersDeathSequenceCountsTheLoss) {
    for (const bool throughThePause : {false, true}) {
        // Either ESC or the pause's third option, taken one frame after the death, must count
        // exactly one loss.
        SCOPED_TRACE(throughThePause ? "the pause's title option" : "ESC");
        const std::int32_t lossesBefore = g_config.losses;
        GameScene& match = startMatch();
        playerKnight(match).health = 0;
        frame();
        ASSERT_TRUE(match.isPlayerDying());
        if (throughThePause) {
            tapAndFrame(KEY_P);
            ASSERT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
            tapAndFrame(KEY_DOWN);
            tapAndFrame(KEY_DOWN);
            tapAndFrame(KEY_ENTER);
        } else {
            tapAndFrame(KEY_ESCAPE);
        }
        ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
        EXPECT_EQ(g_config.losses, lossesBefore + 1);
    }
}

// The way a player goes: the shop equips a skin, "Jugar", against the computer, arena 4, the
// match on that arena with that knight, then the pause's "Menú Principal" back to the title.
TEST_F(RegisteredScenesTest, FromTheMainMenuThroughTheShopAndTheSelectScreensIntoTheChosenArenaAndBackToTheTitle) {
    const auto confirm = [this] { // confirms act on release; the new screen then takes a frame
        services.input.press(KEY_ENTER);
        frame();
        services.input.release(KEY_ENTER);
        frame();
        frame();
    };
    // Starts on the main menu, skipping the splash and the title.
    manager.changeScene(SceneType::MAIN_MENU);
    frame();
    tapAndFrame(KEY_DOWN); // "Jugar" -> the shop
    confirm();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::SHOP);
    tapAndFrame(KEY_D);     // "Huevo"
    tapAndFrame(KEY_ENTER); // bought
    tapAndFrame(KEY_ENTER); // equipped
    tapAndFrame(KEY_ESCAPE);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::MAIN_MENU);
    ASSERT_TRUE(services.saves.stored.has_value());
    // Equipped index 1 is the skin just bought.
    ASSERT_EQ(services.saves.stored->equippedKnight, 1);

    frame(); // a new main menu, on "Jugar"
    confirm();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME_SELECT);
    confirm(); // against the computer
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::LEVEL);
    // Three steps right from the first arena select index 3.
    for (int step = 0; step < 3; ++step) tapAndFrame(KEY_RIGHT);
    confirm();
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::GAME);
    EXPECT_EQ(GameScene::selectedLevelIndex, 3);
    auto* match = dynamic_cast<GameScene*>(manager.getCurrentScene());
    ASSERT_NE(match, nullptr);
    std::string arenaModel;
    match->store().foreach<vexil::TypeList<EnvironmentMeshCMP, Model3D_CMP>>(
        [&](Entity&, EnvironmentMeshCMP&, Model3D_CMP& model) { arenaModel = model.model->name; });
    // The arena must be map 3, the player must ride knightFor(1), and there must be five
    // opponents.
    EXPECT_EQ(arenaModel, MatchTables::maps()[3].modelPath);
    EXPECT_EQ(match->store().getComponent<Model3D_CMP>(player(*match)).model->name, MatchTables::knightFor(1).model)
        << "the shop's equipped skin is the knight the player rides";
    EXPECT_EQ(opponents(*match).size(), 5u);

    frameUntilPlaying(*match, [&] { frame(); });
    // One second of riding with W held before pausing.
    services.input.press(KEY_W);
    for (int i = 0; i < 60; ++i) frame();
    services.input.release(KEY_W);
    frame();
    tapAndFrame(KEY_P);
    ASSERT_EQ(manager.getCurrentSceneType(), SceneType::PAUSE);
    tapAndFrame(KEY_DOWN);
    tapAndFrame(KEY_DOWN); // "Menú Principal"
    services.input.tap(KEY_ENTER);
    frame();
    EXPECT_EQ(manager.getCurrentSceneType(), SceneType::MENU);
    EXPECT_EQ(manager.pileSize(), 0u);
    EXPECT_EQ(matchSoundsPlaying(), 0);
}

TEST(MatchTables, NoLanceModelsKeepTheKnightsOwnSkinAndUnknownModelsFallBackToTheDefault) {
    // A k_ model maps to its nl_ twin, an nl_ model stays itself, and an unknown or empty path
    // falls back to nl_heliard.
    const std::pair<const char*, const char*> rows[] = {
        {"./assets/glb/k_dadu.glb", "./assets/glb/nl_dadu.glb"},
        {"./assets/glb/nl_dadu.glb", "./assets/glb/nl_dadu.glb"},
        {"./assets/glb/k_secret.glb", "./assets/glb/nl_secret.glb"},
        {"./assets/glb/k_pelgrinstudios.glb", "./assets/glb/nl_pelgrinstudios.glb"},
        {"./assets/glb/k_heliard.glb", "./assets/glb/nl_heliard.glb"},
        {"./assets/glb/barrel.glb", "./assets/glb/nl_heliard.glb"},
        {"", "./assets/glb/nl_heliard.glb"},
    };
    for (const auto& [model, noLance] : rows) EXPECT_EQ(MatchTables::noLanceModelFor(model), noLance) << model;
    // The out-of-range map indexes -1 and 5 fall back to the first map, and an index far past the
    // knight table falls back to k_heliard.
    EXPECT_EQ(MatchTables::mapFor(-1).modelPath, MatchTables::maps()[0].modelPath);
    EXPECT_EQ(MatchTables::mapFor(5).modelPath, MatchTables::maps()[0].modelPath);
    EXPECT_EQ(MatchTables::knightFor(0xFFFFFFFFu).model, "./assets/glb/k_heliard.glb");
    EXPECT_EQ(MatchTables::knightConfigs()[1].deathEvent, "event:/Voces/Personaje/Huevo/Muerte");
}

TEST_F(MatchTest, ThePlayerRidesTheEquippedSkinAndAnIndexPastTheTableGivesTheDefault) {
    // Equipped indexes 7 and 4 pick their own skins, while 8 and -1 fall back to k_heliard, the
    // same model that index 0 gives.
    const std::pair<std::int32_t, const char*> rows[] = {
        {7, "./assets/glb/k_dadu.glb"}, {4, "./assets/glb/k_secret.glb"}, {8, "./assets/glb/k_heliard.glb"},
        {-1, "./assets/glb/k_heliard.glb"}, {0, "./assets/glb/k_heliard.glb"}};
    for (const auto& [equipped, model] : rows) {
        SCOPED_TRACE(equipped);
        SaveData record;
        record.equippedKnight = equipped;
        // The fake save is set before enter, which is when the match reads the equipped knight.
        services.saves.stored = record;
        GameScene match;
        match.enter();
        EXPECT_EQ(match.store().getComponent<Model3D_CMP>(player(match)).model->name, model);
        EXPECT_EQ(match.getEquippedKnightConfig().model, model);
    }
}

} // namespace
