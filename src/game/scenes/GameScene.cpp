#include "scenes/GameScene.hpp"

#include <cmath>
#include <cstdlib>

#include "Check.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "input/IInputManager.hpp"
#include "net/INetClient.hpp"
#include "scenes/DeadScene.hpp"
#include "scenes/SceneRegistry.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/CameraSYS.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/FightSYS.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/ParticleSYS.hpp"
#include "systems/PhysicsSYS.hpp"
#include "systems/PlayerControlSYS.hpp"
#include "systems/PreRenderSYS.hpp"
#include "systems/ProjectileSYS.hpp"
#include "systems/RagdollSYS.hpp"
#include "systems/Render3D_SYS.hpp"
#include "systems/SoundSYS.hpp"
#include "systems/SpawnSYS.hpp"
#include "systems/TargetingSYS.hpp"
#include "systems/TrapSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

constexpr float DAMAGE_NUMBER_LIFE = 1.2f;
constexpr float DAMAGE_NUMBER_RISE = 1.5f; // units per second
constexpr float DAMAGE_NUMBER_HEIGHT = 1.8f;
constexpr float DAMAGE_NUMBER_JITTER = 1.5f;
constexpr int LOW_HEALTH = 50;

float frameTime() { return IRenderer::instance().getFrameTime(); }

// Jitter in [-0.75, 0.75) so numbers of one hit do not sit on each other.
float jitter() { return (static_cast<float>(std::rand() % 100) / 100.0f - 0.5f) * DAMAGE_NUMBER_JITTER; }

} // namespace

GameScene::GameScene(bool onlineMatch, std::string_view /*host: the game select connects before the match*/)
    : online{onlineMatch} {}

GameScene::~GameScene() {
    // Every model goes with the match; the item system must not keep pointers into the cache.
    ItemSYS::instance().lanceModel = nullptr;
    ItemSYS::instance().scarecrowModel = nullptr;
    vexil::ResourceManager::instance().unloadModels();
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void GameScene::onEnter() {
    if (!worldBuilt) {
        SpawnSYS::instance().reset();
        createEntities();
        CameraSYS::instance().init(entityManager, cameraEntity(mainCamera));
        if (online) {
            connected = INetClient::instance().connected();
            IRenderer::instance().setTargetFPS(60.0f);
        } else {
            AI_SYS::instance().init(entityManager);
        }
        ItemSYS::instance().serverTargets = connected;
        if (!connected) ItemSpawnSYS::instance().init();
        worldBuilt = true;
        SoundSYS::instance()->spawnSound(entityManager, AudioConfig::Events::Intro_Batalla, {0.0f, 0.0f, 0.0f}, false);
    }

    sceneChangeRequested = false;
    if (!spectating) spectatorCameraActive = false;
    // The loop of before a pause is stopped, not forgotten: the voices start it again if the
    // health is still low, and a forgotten one would play on beside it even after healing.
    stopLowHealthLoop();
    shoutTimer = 0.0f;
    // A death sequence or an end of match under way goes on after a pause: starting either
    // again would throw the knight a second time or replay the slow-down from the top.
    if (countdown == 0.0f) {
        startNewMatchBookkeeping();
        if (Entity* player = playerEntity(); player != nullptr && player->hasComponent<KnightCMP>())
            leaveDeathVoice(entityManager.getComponent<KnightCMP>(*player));
    }
    entityManager.getSingletonComponent<PlayerSharedCMP>().matchEnded = matchState != MatchState::PLAYING;
    // The connection went between the menus and here: the player is told, and no match without
    // the server stands in for the online one.
    if (online && !connected && !serverLost) leaveWhenServerLost();

    loadEquippedKnightIndex();
    hud.loadTextures();
    SoundSYS::instance()->playMusic(MUSIC_BATTLE);
    if (!spectating) IRenderer::instance().hideCursor();
    loadingWarmup = 0;
}

void GameScene::startNewMatchBookkeeping() {
    matchState = MatchState::PLAYING;
    stateTimer = 0.0f;
    playerDying = false;
    deathTimer = 0.0f;
    resultReported = false;
    playerDeathStarted = false;
    damageNumbers_.clear();
    previousHealths.clear();
    startDelay = START_DELAY;
    waitingInLobby = online;
    lastCountdownBeat = -1;
    countdown = online ? 0.0f : COUNTDOWN_SECONDS;
}

void GameScene::onExit() {
    if (nextScene == SceneType::MENU || nextScene == SceneType::DEAD || nextScene == SceneType::VICTORY) stopAllSounds();
    lowHealthSoundPlaying = false;
    IRenderer::instance().showCursor();
    if (!isOverlay(nextScene)) {
        countdown = 0.0f;
        SpawnSYS::instance().reset();
        worldBuilt = false;
        disconnect();
    }
    spectating = false;
    // An online match goes on under its overlays at the pace it sends the server its inputs.
    if (!(online && isOverlay(nextScene))) IRenderer::instance().setFPSToMax();
}

// A match destroyed from under an overlay (pause -> title, death screen -> title, victory ->
// title) gets no onExit: nothing of it may play on over the menus, nor stay connected.
void GameScene::teardown() {
    SoundSYS::instance()->stopSounds(entityManager);
    lowHealthSoundPlaying = false;
    SpawnSYS::instance().reset();
    disconnect();
    IRenderer::instance().setFPSToMax();
}

void GameScene::stopAllSounds() {
    entityManager.foreach<vexil::TypeList<SoundCMP>>([](Entity&, SoundCMP& sound) {
        sound.stop = true;
        sound.releaseWhenDone = true;
    });
    updateAudio();
}

void GameScene::requestScene(SceneType type) {
    nextScene = type;
    sceneChangeRequested = true;
}

void GameScene::trace(MatchStep step) const {
    if (frameTrace != nullptr) frameTrace->push_back(step);
}

GameScene::Entity& GameScene::cameraEntity(std::uint64_t id) {
    Entity* camera = entityManager.getEntityById(id);
    VEXIL_CHECK(camera != nullptr && camera->hasComponent<CameraCMP>(),
                "camera entity " + std::to_string(id) + " of the match is gone or has no CameraCMP");
    return *camera;
}

const CameraCMP& GameScene::cameraOf(std::uint64_t id) const {
    const Entity* camera = entityManager.getEntityById(id);
    VEXIL_CHECK(camera != nullptr && camera->hasComponent<CameraCMP>(),
                "camera entity " + std::to_string(id) + " of the match is gone or has no CameraCMP");
    return entityManager.getComponent<CameraCMP>(*camera);
}

GameScene::Entity* GameScene::playerEntity() {
    return entityManager.getEntityById(entityManager.getSingletonComponent<PlayerSharedCMP>().playerEntity);
}

const vexil::Camera& GameScene::getCamera() const {
    if (spectatorCameraActive) return cameraOf(spectatorCamera);
    if (alternateCameraHeld) return cameraOf(alternateCamera);
    return cameraOf(mainCamera);
}

void GameScene::draw() const {
    if (isLoading()) return;
    Render3D_SYS::instance().update(entityManager, &getCamera());
}

MatchHudState GameScene::hudState() const {
    MatchHudState state;
    state.loadingWarmup = loadingWarmup;
    state.selectedLevelIndex = selectedLevelIndex;
    state.matchState = matchState;
    state.stateTimer = stateTimer;
    state.countdown = countdown;
    state.spectating = spectating;
    state.spectatorCameraActive = spectatorCameraActive;
    state.alternateCameraHeld = alternateCameraHeld;
    state.mainCamera = cameraOf(mainCamera);
    state.alternateCamera = cameraOf(alternateCamera);
    state.spectatorCamera = cameraOf(spectatorCamera);
    state.waitingInLobby = waitingInLobby;
    state.aiEditorOpen = aiEditorOpen;
    state.online = online;
    state.startsTheMatch = online && INetClient::instance().hostFlag() != 0;
    state.equippedKnightIndex = equippedKnightIndex;
    state.damageNumbers = damageNumbers_;
    return state;
}

void GameScene::drawHUD(HudDetail detail) const {
    MatchHudState state = hudState();
    state.detail = detail;
    hud.drawHUD(entityManager, state);
    if (detail == HudDetail::Full)
        drawServerLostNotice();
}

// ---------------------------------------------------------------------------------------------
// one frame

void GameScene::update() {
    if (loadingWarmup < WARMUP_FRAMES) {
        ++loadingWarmup;
        return;
    }
    if (updateServerLostNotice()) return;
    if (spectating) {
        updateSpectatorFrame(frameTime());
    } else {
        handleInput(); // a change asked for here is carried out after this whole frame
        if (aiEditorOpen) hud.updateAIDebugMenu();
        updateGameplay();
    }
    updatePreRender();
}

void GameScene::handleInput() {
    const IInputManager& input = IInputManager::instance();
    // Once the match is decided, leaving must not throw its result away (a win and its coins are
    // counted on the way to the victory screen): ESC skips the ending, and the pause waits.
    const bool decided = matchState != MatchState::PLAYING;
    if (decided && input.isKeyPressed(KEY_ESCAPE)) {
        if (matchState != MatchState::DONE) showTheResult();
    } else if (!decided && input.isKeyPressed(KEY_P)) {
        requestScene(SceneType::PAUSE);
    } else if (!decided && input.isKeyPressed(KEY_ESCAPE)) {
        requestScene(SceneType::MENU);
    } else if (input.isKeyPressed(KEY_TAB)) {
        aiEditorOpen = !aiEditorOpen;
        if (aiEditorOpen)
            IRenderer::instance().showCursor();
        else if (!spectating)
            IRenderer::instance().hideCursor();
    } else {
        alternateCameraHeld = !spectatorCameraActive && input.isMouseButtonDown(MOUSE_RIGHT);
    }
}

void GameScene::updateGameplay() {
    const float dt = frameTime();
    if (online && connected) {
        followServer(dt, PlayerKeys::Read);
        return;
    }
    updateCountdown(dt);
    updatePlayerControl(dt);
    updateWorld(dt);
    finishPlayedFrame(dt);
}

void GameScene::finishPlayedFrame(float dt) {
    if (checkGameOver(dt)) return;
    updatePlayerVoices(dt);
    updateLocalSystems(dt, PlayerKeys::Read);
    updateCamera();
    if (selectedLevelIndex == MatchTables::RAIN_ARENA) updateRain(dt, rainTimer);
    updateAudio();
}

void GameScene::updateCountdown(float dt) {
    if (countdown <= 0.0f) return;
    trace(MatchStep::Countdown);
    countdown -= dt;
    int band = -1;
    const std::string* beat = nullptr;
    if (countdown > 4.0f) {
    } else if (countdown > 3.0f) {
        band = 3, beat = &AudioConfig::Events::CONTADOR_1;
    } else if (countdown > 2.0f) {
        band = 2, beat = &AudioConfig::Events::CONTADOR_2;
    } else if (countdown > 1.0f) {
        band = 1, beat = &AudioConfig::Events::CONTADOR_3;
    } else if (countdown > 0.0f) {
        band = 0, beat = &AudioConfig::Events::CONTADOR_GO;
    } else {
        countdown = -1.0f;
    }
    if (beat != nullptr && lastCountdownBeat != band) {
        SoundSYS::instance()->spawnSound(entityManager, *beat, {0.0f, 0.0f, 0.0f}, false);
        lastCountdownBeat = band;
    }
}

void GameScene::updatePlayerControl(float dt) {
    const bool playing = matchState == MatchState::PLAYING;
    if (PlayerControlSYS::acceptsControl(playing, countdown, aiEditorOpen)) {
        trace(MatchStep::PlayerControl);
        if (playerPilot)
            playerPilot(entityManager, dt);
        else
            PlayerControlSYS::instance().update(entityManager, cameraEntity(mainCamera), dt);
        return;
    }
    // With the AI editor open the keys belong to the editor: the knight must not keep running
    // on the throttle and steering of the frame before it opened.
    if (playing && aiEditorOpen) releasePlayerControls();
}

// The knight holds still where the player's keys left it. Online the server is told the same: no
// keys, and no turn toward a camera the player no longer steers (the server would keep turning
// the knight by the last one it heard).
void GameScene::releasePlayerControls() {
    if (Entity* player = playerEntity(); player != nullptr && player->hasComponent<KnightCMP>()) {
        KnightCMP& knight = entityManager.getComponent<KnightCMP>(*player);
        knight.throttle = 0.0f;
        knight.steer = 0.0f;
        knight.strafeDir = 0;
    }
    NetSharedCMP& net = entityManager.getSingletonComponent<NetSharedCMP>();
    net.keys.clear();
    net.yawDelta = 0.0f;
}

void GameScene::updateDamageNumbers(float dt) {
    trace(MatchStep::DamageNumbers);
    entityManager.foreach<vexil::TypeList<KnightCMP, TransformCMP>>(
        [&](Entity& entity, KnightCMP& knight, TransformCMP& at) {
            const float health = static_cast<float>(knight.health);
            if (auto seen = previousHealths.find(entity.id); seen != previousHealths.end()) {
                const float before = seen->second;
                const int lost = static_cast<int>(before - health);
                if (before > health && before > 0.0f && lost > 0) {
                    const float jx = jitter();
                    const float jy = jitter();
                    damageNumbers_.push_back({at.x + jx, at.z + DAMAGE_NUMBER_HEIGHT, at.y + jy, lost,
                                              DAMAGE_NUMBER_LIFE, DAMAGE_NUMBER_LIFE});
                }
            }
            previousHealths[entity.id] = health;
        });
    std::erase_if(damageNumbers_, [dt](DamageNumber& number) {
        number.life -= dt;
        if (number.life <= 0.0f) return true;
        number.height += DAMAGE_NUMBER_RISE * dt;
        return false;
    });
}

void GameScene::runDeathPass() {
    trace(MatchStep::DeathPass);
    std::vector<std::uint64_t> gone;
    entityManager.foreach<vexil::TypeList<KnightCMP, TransformCMP>>([&](Entity& entity, KnightCMP& knight, TransformCMP&) {
        if (knight.dead || knight.health != 0) return;
        knight.dead = true;
        if (entity.hasTag<PlayerTag>()) {
            leaveDeathVoice(knight);
            return;
        }
        RagdollSYS::instance().createRagdoll(entityManager, entity, {0.0f, 0.0f, -1.0f});
        gone.push_back(entity.id);
    });
    for (const std::uint64_t id : gone) entityManager.removeEntityById(id);
}

// Only the local player's knight leaves its voice to the death screen: never an opponent's,
// never one left from an earlier match.
void GameScene::leaveDeathVoice(const KnightCMP& knight) {
    DeadScene::playerVoice = knight.deathEvent.empty() ? std::string{DEFAULT_VOICE} : std::string{knight.deathEvent};
}

void GameScene::stopLowHealthLoop() {
    if (Entity* loop = entityManager.getEntityById(lowHealthSoundEntity); loop != nullptr && loop->hasComponent<SoundCMP>()) {
        SoundCMP& sound = entityManager.getComponent<SoundCMP>(*loop);
        sound.stop = true;
        sound.releaseWhenDone = true;
    }
    lowHealthSoundEntity = 0;
    lowHealthSoundPlaying = false;
}

void GameScene::updatePlayerVoices(float dt) {
    Entity* player = playerEntity();
    if (player == nullptr) return;
    trace(MatchStep::Voices);
    VEXIL_CHECK(player->hasComponent<KnightCMP>(), "the player's entity has no KnightCMP");
    const KnightCMP& knight = entityManager.getComponent<KnightCMP>(*player);
    const std::string_view shout = knight.shoutEvent;
    const bool lowHealth = knight.health >= 1 && knight.health <= LOW_HEALTH;
    if (lowHealth && !lowHealthSoundPlaying) {
        lowHealthSoundEntity =
            SoundSYS::instance()->spawnSound(entityManager, AudioConfig::Events::BAJA_VIDA, {0.0f, 0.0f, 0.0f}, false, {}, false).id;
        lowHealthSoundPlaying = true;
    } else if (!lowHealth && lowHealthSoundPlaying) {
        stopLowHealthLoop();
    }
    shoutTimer += dt;
    if (shoutTimer >= SHOUT_INTERVAL) {
        SoundSYS::instance()->spawnSound(entityManager, std::string{shout}, {0.0f, 0.0f, 0.0f}, false);
        shoutTimer = 0.0f;
    }
}

void GameScene::updateLocalSystems(float dt, PlayerKeys keys) {
    trace(MatchStep::Items);
    ItemSYS::instance().update(entityManager, dt, keys);
    trace(MatchStep::Particles);
    ParticleSYS::instance().tick(entityManager, dt);
    trace(MatchStep::Targeting);
    TargetingSYS::instance().update(entityManager, getCamera());
    trace(MatchStep::Projectiles);
    ProjectileSYS::instance().update(entityManager, dt);
    if (connected) return; // the server runs collisions, item spawns and traps
    trace(MatchStep::Collision);
    CollisionSYS::instance().update(entityManager);
    if (countdown <= 1.0f) {
        trace(MatchStep::ItemSpawns);
        ItemSpawnSYS::instance().update(entityManager, dt);
        trace(MatchStep::Traps);
        TrapSYS::instance().update(entityManager, dt);
    }
}

void GameScene::updateCamera() {
    const bool followed = matchState == MatchState::PLAYING || matchState == MatchState::SLOWDOWN ||
                          matchState == MatchState::FADE;
    if (!followed || spectatorCameraActive) return;
    trace(MatchStep::Camera);
    CameraSYS::instance().update(entityManager, cameraEntity(alternateCameraHeld ? alternateCamera : mainCamera));
}

void GameScene::updateRain(float dt, float& timer) {
    trace(MatchStep::Rain);
    timer += dt;
    if (timer >= RAIN_INTERVAL) {
        timer = 0.0f;
        ParticleSYS::instance().spawnRainDropChunk(entityManager);
    }
}

void GameScene::updateAudio() {
    trace(MatchStep::Audio);
    vexil::vec3D<float> listener{0.0f, 0.0f, 0.0f};
    entityManager.foreach<vexil::TypeList<TransformCMP>, vexil::TypeList<PlayerTag>>(
        [&](Entity&, TransformCMP& at) { listener = {at.x, at.y, 0.0f}; });
    SoundSYS::instance()->update(entityManager, listener);
}

void GameScene::updatePreRender() {
    trace(MatchStep::PreRender);
    PreRenderSYS::instance().update(entityManager);
}

// Bodies, arena and the deaths they cause: the same for a player's match, a match without one
// and the spectator's view.
void GameScene::updateWorld(float dt) {
    trace(MatchStep::Physics);
    PhysicsSYS::instance().update(entityManager, dt);
    trace(MatchStep::Environment);
    EnvironmentSYS::instance().update(entityManager);
    updateDamageNumbers(dt);
    runDeathPass();
}

void GameScene::updateFightWithoutPlayer(float dt) {
    trace(MatchStep::Fight);
    bool playerDied = false; // the player is already out
    FightSYS::instance().update(entityManager, playerDied, dt);
}

void GameScene::updateAftermath(float dt) {
    trace(MatchStep::Ragdolls);
    RagdollSYS::instance().update(entityManager, dt);
    updateLocalSystems(dt, PlayerKeys::Ignored); // the player is away: paused, dead or watching
    updateAudio();
    trace(MatchStep::MatchState);
    updateMatchState(dt);
}

// Offline only the death screen covers a running match: the player is out, the others play on.
// Online the server waits for nobody, under the pause and its settings too.
void GameScene::stepUnderOverlay() {
    const float dt = frameTime();
    if (online) {
        if (connected) followServer(dt, PlayerKeys::Ignored);
    } else {
        updateWorld(dt);
        trace(MatchStep::AI);
        AI_SYS::instance().update(entityManager, dt);
        updateFightWithoutPlayer(dt);
        updateAftermath(dt);
    }
    updatePreRender();
}
