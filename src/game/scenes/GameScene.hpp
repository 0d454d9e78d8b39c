#pragma once
// The match: the one scene drawn in 3D. It owns the store of every knight, mount, item,
// projectile, trap, particle emitter, camera and sound of one match, builds the arena on its
// first entry and runs every game system on that store each frame in a fixed order:
//
//   normal frame     countdown; player control; physics, wall probes; damage numbers; death
//   (offline)        pass; end-of-match state, then while playing the AI and fight and the
//                    player's death sequence; voices; items, particles, targeting, projectiles,
//                    collision, item spawns, traps; camera; rain; audio; pre-render.
//   online (in play  followServer, one order whether or not the player is at the keys: net
//   or under the     receive; countdown; lobby (ENTER only at the keys); player control, or no
//   pause, its       keys and no turn when away; physics, wall probes; damage numbers; death
//   settings, the    pass; the others' glide (interpolation) while the match is played; then at
//   death screen)    the keys the end-of-match state, the player's death sequence, voices, items,
//                    particles, targeting, projectiles, camera, rain and audio; away ragdolls,
//                    items, particles, targeting, projectiles, audio and the end-of-match state;
//                    net send; pre-render.
//   spectating       online: net receive; countdown; AI; physics, wall probes; damage numbers;
//                    death pass; fight (online: interpolation); ragdolls; the local systems;
//                    audio; end-of-match state; spectator camera; online: net send; pre-render.
//   offline, under   physics, wall probes; damage numbers; death pass; AI, fight, ragdolls; the
//   the death screen local systems; audio; end-of-match state; pre-render.
//
// Every path runs the death pass and the pre-render step, so a knight at 0 health is out
// whatever the player is doing, and every path ages the damage numbers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/Components.hpp"
#include "hud/MatchHud.hpp"
#include "match/DamageNumber.hpp"
#include "match/MatchState.hpp"
#include "match/MatchStep.hpp"
#include "match/MatchTables.hpp"
#include "net/JoinFailure.hpp"
#include "scenes/IMatchScene.hpp"
#include "systems/ItemSYS.hpp"

namespace vexil {
class ModelNew;
}

class GameScene : public IMatchScene {
public:
    using Entity = vexil::EntityManager::EntityNew;
    using KnightConfig = ::KnightConfig;
    // Whether the player's keys drive the knight this frame: they do in play, not while the
    // player is away under an overlay.
    using PlayerKeys = ItemSYS::PlayerKeys;

    static constexpr float COUNTDOWN_SECONDS = 6.0f;
    static constexpr float START_DELAY = 2.0f;      // the end is not looked for in a match's first seconds
    static constexpr float SLOWDOWN_SECONDS = 2.5f;
    static constexpr float FADE_SECONDS = 1.0f;
    static constexpr float CINEMATIC_SECONDS = 3.0f;
    static constexpr float DEATH_SEQUENCE_LIMIT = 6.0f;
    static constexpr float SHOUT_INTERVAL = 45.0f;
    static constexpr float RAIN_INTERVAL = 0.03f;
    static constexpr int WARMUP_FRAMES = 5;         // loading frames after each entry
    static constexpr std::size_t RESERVED_RECORDS = 1000;
    static constexpr std::string_view DEFAULT_VOICE = "event:/Voces/Personaje/Caballero/Victoria";
    // Online, when the server is lost: the match stops and says so, with the reason the client
    // knows, this long (or until ENTER or ESC) before it returns to the title; lost in its lobby
    // (the match had not started), to the game select, which says it again.
    static constexpr float SERVER_LOST_NOTICE_SECONDS = 4.0f;
    static constexpr std::string_view serverLostText = "Se ha perdido la conexión con el servidor";

    // The arena row of the next match: the level select writes it on confirm, the network client
    // for a joiner (the room's arena); the match reads it when it builds its world.
    static inline int selectedLevelIndex{0};

    explicit GameScene(bool onlineMatch = false, std::string_view host = {});
    ~GameScene() override;
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Scene
    void onEnter() override;
    void onExit() override;
    void teardown() override;
    void update() override;
    void draw() const override;
    SceneType getNextScene() const override { return nextScene; }
    bool shouldChangeScene() const override { return sceneChangeRequested; }
    SceneType getSceneType() const override { return SceneType::GAME; }

    // IMatchScene
    const vexil::Camera& getCamera() const override;
    void drawHUD(HudDetail detail) const override;
    // One frame of the match under the pause, its settings or the death screen, without the player.
    void stepUnderOverlay() override;
    void enterSpectatorMode() override;
    void removePlayerModel() override;

    void exitSpectatorMode();
    // Places the main camera on the victory orbit, `timeLeft` seconds from its end.
    void forceCinematicCamera(float timeLeft);
    // Offline only: one result for the adaptive difficulty.
    void handleGameResult(bool won);

    // What the HUD and the tests read.
    MatchState getMatchState() const { return matchState; }
    float getStateTimer() const { return stateTimer; }
    float getCountdown() const { return countdown; }
    bool isSpectating() const { return spectating; }
    bool isPlayerDying() const { return playerDying; }
    bool isOnline() const override { return online; }
    bool isConnected() const { return connected; }
    bool isWaitingInLobby() const { return waitingInLobby; }
    bool isShowingServerLost() const override { return serverLost && serverLostNotice > 0.0f; }
    bool isLoading() const { return loadingWarmup < WARMUP_FRAMES; }
    bool isAIEditorOpen() const { return aiEditorOpen; }
    int getEquippedKnightIndex() const { return equippedKnightIndex; }
    std::uint64_t getWinnerId() const { return winnerId; }
    const std::vector<DamageNumber>& damageNumbers() const { return damageNumbers_; }
    vexil::EntityManager& store() { return entityManager; }
    const vexil::EntityManager& store() const { return entityManager; }

    // The save record's equipped skin, row 0 when there is no record or the index is past the table.
    static std::uint32_t readEquippedKnightIndex();
    KnightConfig getEquippedKnightConfig() const;

    // Every step the frames run is appended to `trace` (null stops recording). For tests.
    void setFrameTrace(std::vector<MatchStep>* trace) { frameTrace = trace; }

    // Steers the local player's knight in place of the keys and mouse, in the player-control step
    // and under its conditions (the headless runner's computer-driven player). Empty: the keys.
    using PlayerPilot = std::function<void(vexil::EntityManager&, float dt)>;
    void setPlayerPilot(PlayerPilot pilot) { playerPilot = std::move(pilot); }

private:
    // lifecycle and frame (GameScene.cpp)
    void requestScene(SceneType type);
    void clearChangeRequest() override { sceneChangeRequested = false; }
    void startNewMatchBookkeeping();
    void handleInput();
    void updateGameplay();
    void updateCountdown(float dt);
    void updatePlayerControl(float dt);
    void releasePlayerControls();
    void updateDamageNumbers(float dt);
    void runDeathPass();
    void updateWorld(float dt);
    void updateFightWithoutPlayer(float dt);
    void finishPlayedFrame(float dt); // the rest of a frame the player plays, after the world moved
    void updateAftermath(float dt);   // the rest of a frame the player is away from (no keys read)
    void leaveDeathVoice(const KnightCMP& knight);
    void updatePlayerVoices(float dt);
    void stopLowHealthLoop();
    void updateLocalSystems(float dt, PlayerKeys keys);
    void updateCamera();
    void updateRain(float dt, float& timer);
    void updateAudio();
    void updatePreRender();
    void stopAllSounds();
    MatchHudState hudState() const;
    void trace(MatchStep step) const;
    Entity& cameraEntity(std::uint64_t id);
    const CameraCMP& cameraOf(std::uint64_t id) const;
    Entity* playerEntity();

    // online play (GameSceneOnline.cpp)
    // At the keys, the player's ENTER may start the match (not under the pause).
    void updateLobby(PlayerKeys keys);
    void followServer(float dt, PlayerKeys keys);
    bool leaveWhenServerLost();
    // The notice of a lost server, shown over the stopped match; true while it is up.
    bool updateServerLostNotice();
    void drawServerLostNotice() const;
    void disconnect();

    // set-up (GameSceneSetup.cpp)
    void loadEquippedKnightIndex();
    void createEntities();
    void createCameras();
    void createPlayer(const KnightConfig& config, vexil::ModelNew* model);
    void addMountToKnight(Entity& knight);
    void createWorld();
    void moveToRoomArena();
    void createClouds();

    // end of the match and the death sequence (GameSceneEnd.cpp)
    bool checkGameOver(float dt);
    void beginPlayerDeath();
    void startDeathSequence(Entity& player);
    bool deathSequenceOver(float dt);
    void endDeathSequence();
    void updateMatchState(float dt);
    void beginEndOfMatch();
    void stageCelebration();
    void updateCinematic(float dt);
    // The ending's last step: the victory screen, with the player's win counted.
    void showTheResult();
    void keepPlayerRagdollFalling(float dt);

    // spectator mode (GameSceneWatchMode.cpp)
    void updateSpectator(float dt);
    void updateSpectatorFrame(float dt);

    // Written by the 3D pass while drawing (animators advance, clips are chosen): a const draw
    // still writes the store, so the store says so itself.
    mutable vexil::EntityManager entityManager{RESERVED_RECORDS};

    MatchState matchState{MatchState::PLAYING};
    float stateTimer{0.0f};
    float startDelay{START_DELAY};
    std::uint64_t winnerId{0};
    SceneType nextScene{SceneType::GAME};
    bool sceneChangeRequested{false};
    bool worldBuilt{false};
    bool playerDying{false};
    float deathTimer{0.0f};
    float deathLastFrame{0.0f};
    bool resultReported{false};     // this match's one result for the adaptive difficulty is in
    bool playerDeathStarted{false}; // the player's death sequence has begun in this match
    std::uint64_t lowHealthSoundEntity{0};
    bool lowHealthSoundPlaying{false};
    float shoutTimer{0.0f};
    bool spectating{false};
    float freeCamYaw{0.0f}, freeCamPitch{20.0f};
    float lastMouseX{0.0f}, lastMouseY{0.0f};
    bool firstMouse{true};
    float countdown{0.0f};
    int lastCountdownBeat{-1};
    std::uint64_t mainCamera{0}, spectatorCamera{0}, alternateCamera{0};
    bool spectatorCameraActive{false};
    bool alternateCameraHeld{false};
    bool online{false};
    bool connected{false};
    bool aiEditorOpen{false};
    int equippedKnightIndex{0};

    int builtArena{-1};                       // the selectedLevelIndex the arena was built for
    std::vector<std::uint64_t> arenaEntities; // the arena, its sky and its ambience sounds

    int loadingWarmup{0};
    bool waitingInLobby{false};
    bool serverLost{false};       // online: the server is gone and the match has stopped
    JoinFailure serverLostReason{JoinFailure::ServerLost};
    bool serverLostInLobby{false};
    float serverLostNotice{0.0f}; // seconds the notice of it stays up
    std::vector<DamageNumber> damageNumbers_;
    std::unordered_map<std::uint64_t, float> previousHealths;
    float rainTimer{0.0f};
    float spectatorRainTimer{0.0f};

    // the celebration
    std::uint64_t dummyMountID{0};
    std::uint64_t dummyKnightID{0};
    bool hasLooped{false};
    float celebrationLastFrame{0.0f};
    float cinematicElapsed{0.0f};

    // spectating: which knight the orbit camera follows
    std::uint64_t spectatedTargetID{0};
    bool isSpectatingEntity{false};
    float orbitYaw{0.0f}, orbitPitch{15.0f};

    MatchHud hud; // keeps the AI editor's row from one entry to the next

    std::vector<MatchStep>* frameTrace{nullptr};
    PlayerPilot playerPilot;
};
