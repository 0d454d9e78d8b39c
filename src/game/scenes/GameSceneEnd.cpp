// The two ends of the local player's part in a match: the death sequence that leads to the
// death screen, and the end-of-match state machine (slow-down, fade, the winner's celebration
// with its orbiting camera) that leads to the victory screen. Each offline match reports one
// result to the adaptive difficulty.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Check.hpp"
#include "Graphics/Animation.hpp"
#include "Graphics/ResourceManager.hpp"
#include "match/ClipChoice.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/VictoryScene.hpp"
#include "systems/FightSYS.hpp"
#include "systems/RagdollSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

constexpr std::string_view PAIN_CLIP = "Dolor34";
constexpr std::array<std::string_view, 7> CELEBRATION_CLIPS{"Aplausos34", "Bailongo34", "Lanza34", "Mofa34",
                                                            "Salsa34",    "Saludos34",  "Siuuu34"};
constexpr float CELEBRATION_KNIGHT_ROTATION = -1.570795f;
constexpr float CELEBRATION_MOUNT_ROTATION = 1.570795f;
constexpr float CELEBRATION_MOUNT_X = 1.2f, CELEBRATION_MOUNT_Y = -0.8f;
constexpr float WRAP_FORGOTTEN_ABOVE = 2.9f; // a wrap seen this early in the cinematic is an old one
constexpr float SLOWDOWN_TURN_DAMPING = 5.0f;

// The last frame of a clip as the animator counts frames (60 a second of clip time).
float endFrame(const vexil::Animation& clip) {
    return static_cast<float>(clip.getDuration() / clip.getTicksPerSecond() * 60.0 - 1.5);
}

float clipSeconds(const vexil::Animation& clip) {
    return static_cast<float>(clip.getDuration() / clip.getTicksPerSecond());
}

// The knight's lance-less model, or null when the knight has no model to go by.
vexil::ModelNew* noLanceModelOf(const Model3D_CMP& look) {
    if (look.model == nullptr) return nullptr;
    return vexil::ResourceManager::instance().getModel(MatchTables::noLanceModelFor(look.model->name));
}

} // namespace

void GameScene::handleGameResult(bool won) {
    if (online || resultReported) return;
    resultReported = true;
    AI_SYS::instance().reportGameResult(won);
}

bool GameScene::checkGameOver(float dt) {
    if (waitingInLobby) return false;
    trace(MatchStep::MatchState);
    updateMatchState(dt);
    if (matchState != MatchState::PLAYING) {
        keepPlayerRagdollFalling(dt);
        return false;
    }

    Entity* player = playerEntity();
    bool playerDead = false;
    if (player != nullptr) {
        VEXIL_CHECK(player->hasComponent<KnightCMP>(), "the player's entity has no KnightCMP");
        playerDead = entityManager.getComponent<KnightCMP>(*player).health == 0;
    }
    // Connected, the server fights; the others' glide is followServer's.
    if (!connected && countdown <= 1.0f) {
        trace(MatchStep::AI);
        AI_SYS::instance().update(entityManager, dt);
        trace(MatchStep::Fight);
        bool playerDied = false;
        FightSYS::instance().update(entityManager, playerDied, dt);
        playerDead = playerDead || playerDied;
    }

    if (playerDead) beginPlayerDeath();
    if (!playerDying) return false;

    trace(MatchStep::DeathSequence);
    if (!deathSequenceOver(dt)) return false;
    endDeathSequence();
    return true;
}

// Once per match: a pause taken while the knight is falling must not throw it again. The death
// is the player's loss from now, whatever comes before the death screen (the title chosen, the
// last opponents falling together); a knight that falls after the match was decided loses nothing.
void GameScene::beginPlayerDeath() {
    if (playerDying || playerDeathStarted) return;
    if (Entity* player = playerEntity()) startDeathSequence(*player);
    if (matchState == MatchState::PLAYING) handleGameResult(false);
    playerDying = true;
    playerDeathStarted = true;
    deathTimer = 0.0f;
    deathLastFrame = 0.0f;
}

void GameScene::startDeathSequence(Entity& player) {
    if (player.hasComponent<KnightCMP>()) {
        KnightCMP& knight = entityManager.getComponent<KnightCMP>(player);
        knight.dead = true;
        leaveDeathVoice(knight);
        const float h = knight.heading;
        RagdollSYS::instance().createRagdoll(entityManager, player, {-std::cos(h), -std::sin(h), 1.0f});
    }
    if (!player.hasComponent<Model3D_CMP>()) return;
    Model3D_CMP& look = entityManager.getComponent<Model3D_CMP>(player);
    vexil::ModelNew* pose = noLanceModelOf(look);
    if (pose == nullptr) return;
    look.model = pose;
    look.animator = vexil::Animator{clipOrFirst(*pose, PAIN_CLIP)};
    look.animator.playing = true;
    // A knight that dies while couching its lance must not be sent on from "Charge" to
    // "Charging": the pain clip plays to its end.
    look.chargeClipStarted = 0;
    look.wasCharging = 0;
}

bool GameScene::deathSequenceOver(float dt) {
    trace(MatchStep::Ragdolls);
    RagdollSYS::instance().update(entityManager, dt);
    deathTimer += dt;

    Entity* player = playerEntity();
    if (player != nullptr) {
        if (!player->hasComponent<Model3D_CMP>()) return true;
        const vexil::Animator& animator = entityManager.getComponent<Model3D_CMP>(*player).animator;
        if (!animator.hasClip()) return true;
        const float frame = static_cast<float>(animator.currentFrame());
        if (frame < deathLastFrame || frame >= endFrame(*animator.getCurrentAnimation())) return true;
        deathLastFrame = frame;
    }
    return deathTimer >= DEATH_SEQUENCE_LIMIT;
}

void GameScene::endDeathSequence() {
    if (Entity* player = playerEntity()) {
        if (player->hasComponent<Model3D_CMP>()) {
            Model3D_CMP& look = entityManager.getComponent<Model3D_CMP>(*player);
            look.scale = 0.0f;
            look.animator.playing = false;
        }
        if (player->hasComponent<MountCMP>()) {
            MountCMP& mount = entityManager.getComponent<MountCMP>(*player);
            mount.scale = 0.0f;
            mount.animator.playing = false;
        }
    }
    handleGameResult(false);
    playerDying = false;
    requestScene(SceneType::DEAD);
    deathTimer = 0.0f;
}

// The match ended while the player's knight was still falling: it falls on through the
// slow-down and the fade instead of freezing in the air.
void GameScene::keepPlayerRagdollFalling(float dt) {
    // A player knocked out in the very frame that ended the match is thrown all the same.
    if (Entity* player = playerEntity();
        player != nullptr && !playerDeathStarted && entityManager.getComponent<KnightCMP>(*player).health == 0)
        beginPlayerDeath();
    if (!playerDying) return;
    trace(MatchStep::Ragdolls);
    RagdollSYS::instance().update(entityManager, dt);
    deathTimer += dt;
}

void GameScene::updateMatchState(float dt) {
    // A room still in its lobby has no match to end: a creator alone in it is nobody's winner.
    if (waitingInLobby) return;
    if (startDelay > 0.0f) {
        startDelay -= dt;
        return;
    }
    switch (matchState) {
    case MatchState::PLAYING:
        beginEndOfMatch();
        break;
    case MatchState::SLOWDOWN:
        stateTimer -= dt;
        entityManager.foreach<vexil::TypeList<KnightCMP>>([dt](Entity&, KnightCMP& knight) {
            knight.angularVelocity *= 1.0f - SLOWDOWN_TURN_DAMPING * dt;
        });
        if (stateTimer <= 0.0f) {
            matchState = MatchState::FADE;
            stateTimer = FADE_SECONDS;
        }
        break;
    case MatchState::FADE:
        stateTimer -= dt;
        if (stateTimer > 0.0f) break;
        stageCelebration();
        matchState = MatchState::CINEMATIC;
        stateTimer = CINEMATIC_SECONDS;
        cinematicElapsed = 0.0f;
        break;
    case MatchState::CINEMATIC:
        updateCinematic(dt);
        break;
    case MatchState::DONE:
        forceCinematicCamera(0.0f);
        break;
    }
}

void GameScene::beginEndOfMatch() {
    int alive = 0;
    Entity* last = nullptr;
    entityManager.foreach<vexil::TypeList<KnightCMP>>([&](Entity& entity, KnightCMP& knight) {
        if (knight.dead) return;
        ++alive;
        last = &entity;
    });
    if (alive > 1) return;

    const std::uint64_t playerId = entityManager.getSingletonComponent<PlayerSharedCMP>().playerEntity;
    if (alive == 1) {
        const KnightCMP& knight = entityManager.getComponent<KnightCMP>(*last);
        winnerId = last->id;
        VictoryScene::winnerName = knight.name;
        VictoryScene::winnerVoice = knight.victoryEvent.empty() ? std::string{DEFAULT_VOICE} : std::string{knight.victoryEvent};
        VictoryScene::winnerIsPlayer = winnerId == playerId;
        // The player lost the final duel: the death screen will not come to report it.
        if (winnerId != playerId) handleGameResult(false);
    } else {
        VictoryScene::winnerName = VictoryScene::NOBODY;
        VictoryScene::winnerVoice.clear();
        VictoryScene::winnerIsPlayer = false;
    }
    VictoryScene::isMultiplayerMatch = online;
    matchState = MatchState::SLOWDOWN;
    stateTimer = SLOWDOWN_SECONDS;
    entityManager.getSingletonComponent<PlayerSharedCMP>().matchEnded = true;
    entityManager.foreach<vexil::TypeList<KnightCMP>>([](Entity&, KnightCMP& knight) {
        knight.throttle = 0.0f;
        knight.steer = 0.0f;
        knight.charging = false;
        knight.strafeDir = 0;
    });
}

void GameScene::stageCelebration() {
    Entity* winner = entityManager.getEntityById(winnerId);
    if (winner == nullptr) return;
    float z = 0.0f;
    if (winner->hasComponent<TransformCMP>()) {
        TransformCMP& at = entityManager.getComponent<TransformCMP>(*winner);
        z = at.z;
        at.x = 0.0f;
        at.y = 0.0f;
    }
    if (!winner->hasComponent<Model3D_CMP>()) return;

    const Model3D_CMP& look = entityManager.getComponent<Model3D_CMP>(*winner);
    Model3D_CMP celebrating = look;
    if (vexil::ModelNew* noLance = noLanceModelOf(look)) celebrating.model = noLance;
    celebrating.rotation = CELEBRATION_KNIGHT_ROTATION;
    celebrating.chargeClipStarted = 0;
    celebrating.wasCharging = 0;
    if (celebrating.model != nullptr && !celebrating.model->animations.empty()) {
        const std::size_t k = static_cast<std::size_t>(std::rand()) % CELEBRATION_CLIPS.size();
        celebrating.animator = vexil::Animator{clipOrFirst(*celebrating.model, CELEBRATION_CLIPS[k])};
    }
    celebrating.animator.playing = true;

    const std::uint64_t winnerEntityId = winner->id;
    if (winner->hasComponent<MountCMP>()) {
        MountCMP& mount = entityManager.getComponent<MountCMP>(*winner);
        if (mount.model != nullptr) {
            Model3D_CMP mountLook = look;
            mountLook.model = mount.model;
            mountLook.rotation = CELEBRATION_MOUNT_ROTATION;
            mountLook.scale = mount.scale;
            mountLook.color = mount.color;
            mountLook.animator = vexil::Animator{};
            if (!mount.model->animations.empty()) mountLook.animator = vexil::Animator{clipOrFirst(*mount.model, "Idle")};
            mountLook.animator.playing = true;
            mount.model = nullptr;
            Entity& dummyMount = entityManager.createEntity();
            entityManager.addComponent<TransformCMP>(dummyMount, TransformCMP{CELEBRATION_MOUNT_X, CELEBRATION_MOUNT_Y, z});
            entityManager.addComponent<Model3D_CMP>(dummyMount, std::move(mountLook));
            dummyMountID = dummyMount.id;
        }
    }
    if (Entity* knight = entityManager.getEntityById(winnerEntityId))
        entityManager.removeComponent<Model3D_CMP>(*knight);
    Entity& dummyKnight = entityManager.createEntity();
    entityManager.addComponent<TransformCMP>(dummyKnight, TransformCMP{0.0f, 0.0f, z});
    entityManager.addComponent<Model3D_CMP>(dummyKnight, std::move(celebrating));
    dummyKnightID = dummyKnight.id;
}

void GameScene::updateCinematic(float dt) {
    if (Entity* winner = entityManager.getEntityById(winnerId)) {
        if (winner->hasComponent<TransformCMP>()) {
            TransformCMP& at = entityManager.getComponent<TransformCMP>(*winner);
            at.x = 0.0f;
            at.y = 0.0f;
        }
        if (winner->hasComponent<KnightCMP>()) {
            KnightCMP& knight = entityManager.getComponent<KnightCMP>(*winner);
            knight.velocity = {0.0f, 0.0f};
            knight.speed = knight.angularVelocity = knight.throttle = knight.steer = 0.0f;
        }
    }
    if (Entity* mount = entityManager.getEntityById(dummyMountID); mount != nullptr && mount->hasComponent<TransformCMP>()) {
        TransformCMP& at = entityManager.getComponent<TransformCMP>(*mount);
        at.x = CELEBRATION_MOUNT_X;
        at.y = CELEBRATION_MOUNT_Y;
    }
    Entity* dummy = entityManager.getEntityById(dummyKnightID);
    if (dummy != nullptr && dummy->hasComponent<TransformCMP>()) {
        TransformCMP& at = entityManager.getComponent<TransformCMP>(*dummy);
        at.x = 0.0f;
        at.y = 0.0f;
    }

    if (stateTimer > 0.0f) stateTimer -= dt;
    cinematicElapsed += dt;
    forceCinematicCamera(stateTimer);
    if (stateTimer > WRAP_FORGOTTEN_ABOVE) hasLooped = false;

    Model3D_CMP* celebrating =
        dummy != nullptr && dummy->hasComponent<Model3D_CMP>() ? &entityManager.getComponent<Model3D_CMP>(*dummy) : nullptr;
    // The clip advances only where the match is drawn; one pass of it is waited for at most.
    float passSeconds = 0.0f;
    if (celebrating == nullptr || !celebrating->animator.hasClip()) {
        hasLooped = true;
    } else {
        const vexil::Animation& clip = *celebrating->animator.getCurrentAnimation();
        passSeconds = clipSeconds(clip);
        const float frame = static_cast<float>(celebrating->animator.currentFrame());
        if (frame < celebrationLastFrame || frame >= endFrame(clip)) hasLooped = true;
        celebrationLastFrame = frame;
    }
    const bool waitedLongEnough = cinematicElapsed >= CINEMATIC_SECONDS + passSeconds;
    if (!(hasLooped || waitedLongEnough) || stateTimer > 0.0f) return;

    showTheResult();
}

void GameScene::showTheResult() {
    matchState = MatchState::DONE;
    requestScene(SceneType::VICTORY);
    if (winnerId == entityManager.getSingletonComponent<PlayerSharedCMP>().playerEntity) handleGameResult(true);
    if (Entity* dummy = entityManager.getEntityById(dummyKnightID); dummy != nullptr && dummy->hasComponent<Model3D_CMP>())
        entityManager.getComponent<Model3D_CMP>(*dummy).animator.playing = false;
}

void GameScene::forceCinematicCamera(float timeLeft) {
    spectatorCameraActive = false;
    alternateCameraHeld = false;
    spectating = false;
    const float t = std::isnan(timeLeft) ? 0.0f : std::clamp(timeLeft, 0.0f, CINEMATIC_SECONDS);
    const float u = t / CINEMATIC_SECONDS;
    const float v = u * u * u;
    const float a = -3.1415927f * v;
    const float d = 6.0f - 4.0f * v;
    CameraCMP& camera = entityManager.getComponent<CameraCMP>(cameraEntity(mainCamera));
    camera.position = {d * std::sin(a), 10.5f * v + 1.5f, d * std::cos(a)};
    camera.target = {0.0f, 2.0f * v + 1.0f, 0.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
}
