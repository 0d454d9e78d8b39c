// Watching the rest of a match after the player's knight has fallen: the knights fight on
// without the player, who flies a free camera or orbits any knight still standing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Graphics/IRenderer.hpp"
#include "input/IInputManager.hpp"
#include "net/INetClient.hpp"
#include "scenes/GameScene.hpp"
#include "systems/InterpolationSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

constexpr float DEG = 3.14159265f / 180.0f;
constexpr float MOUSE_TURN = 0.15f;       // degrees per pixel
constexpr float ORBIT_JUMP_LIMIT = 100.0f; // pixels: a bigger jump in one frame does not turn
constexpr float FREE_JUMP_LIMIT = 200.0f;
constexpr float ORBIT_DISTANCE = 6.0f;
constexpr float ORBIT_HEIGHT = 1.5f;
constexpr float FREE_SPEED = 20.0f;       // units per second per key

} // namespace

void GameScene::enterSpectatorMode() {
    spectating = true;
    spectatorCameraActive = true;
    firstMouse = true;
    freeCamYaw = 0.0f;
    freeCamPitch = 0.0f;
    sceneChangeRequested = false;
    removePlayerModel();
    IRenderer::instance().hideCursor();
    // The view opens on a knight still riding rather than on the free camera's empty sky; the
    // clicks go on from there.
    isSpectatingEntity = false;
    entityManager.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](Entity& entity, TransformCMP&, KnightCMP& knight) {
        if (isSpectatingEntity || knight.dead) return;
        isSpectatingEntity = true;
        spectatedTargetID = entity.id;
    });
}

void GameScene::exitSpectatorMode() {
    spectating = false;
    spectatorCameraActive = false;
    IRenderer::instance().showCursor();
}

void GameScene::removePlayerModel() {
    Entity* player = playerEntity();
    if (player == nullptr) return;
    entityManager.removeComponent<Model3D_CMP>(*player);
    if (player->hasComponent<MountCMP>()) entityManager.getComponent<MountCMP>(*player).model = nullptr;
}

// The spectator frame: the simulation without the player, with every knight's death handled
// and the particles aged once, as in the normal frame. Online the server plays the match: its
// snapshots come in and move the other knights as in the normal frame (the fight is the
// server's), the game goes on answering it, and a lost server ends the watching.
void GameScene::updateSpectatorFrame(float dt) {
    const bool networked = online && connected;
    if (networked) {
        trace(MatchStep::NetUpdate);
        INetClient::instance().update(entityManager, dt);
        if (leaveWhenServerLost()) {
            exitSpectatorMode();
            return;
        }
    }
    if (countdown > 0.0f) countdown -= dt;
    if (countdown <= 1.0f) {
        trace(MatchStep::AI);
        AI_SYS::instance().update(entityManager, dt);
    }
    updateWorld(dt);
    if (networked) {
        trace(MatchStep::Interpolation);
        InterpolationSYS::instance().update(entityManager, dt);
    } else if (countdown <= 1.0f) {
        updateFightWithoutPlayer(dt);
    }
    updateAftermath(dt);
    if (matchState == MatchState::PLAYING && spectating) updateSpectator(dt);
    if (networked && INetClient::instance().connected()) {
        trace(MatchStep::NetSend);
        INetClient::instance().updateSend(entityManager);
    }
}

void GameScene::updateSpectator(float dt) {
    trace(MatchStep::Spectator);
    if (selectedLevelIndex == MatchTables::RAIN_ARENA) updateRain(dt, spectatorRainTimer);

    const IInputManager& input = IInputManager::instance();
    if (input.isKeyPressed(KEY_ESCAPE)) {
        exitSpectatorMode();
        requestScene(SceneType::MENU);
        return;
    }

    std::vector<std::uint64_t> candidates;
    entityManager.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](Entity& entity, TransformCMP&, KnightCMP& knight) {
        if (!knight.dead) candidates.push_back(entity.id);
    });
    if (input.isKeyPressed(KEY_C)) isSpectatingEntity = false;
    if (candidates.empty()) {
        isSpectatingEntity = false;
    } else if (input.isMouseButtonPressed(MOUSE_LEFT) || input.isMouseButtonPressed(MOUSE_RIGHT)) {
        if (!isSpectatingEntity) {
            isSpectatingEntity = true;
            spectatedTargetID = candidates.front();
        } else {
            const std::size_t n = candidates.size();
            const auto found = std::find(candidates.begin(), candidates.end(), spectatedTargetID);
            const std::size_t i = found == candidates.end() ? 0 : static_cast<std::size_t>(found - candidates.begin());
            const std::size_t next = input.isMouseButtonPressed(MOUSE_LEFT) ? (i + 1) % n : (i + n - 1) % n;
            spectatedTargetID = candidates[next];
        }
    }

    CameraCMP& camera = entityManager.getComponent<CameraCMP>(cameraEntity(spectatorCamera));
    const Entity* target = isSpectatingEntity ? entityManager.getEntityById(spectatedTargetID) : nullptr;
    if (target == nullptr || !target->hasComponent<TransformCMP>()) isSpectatingEntity = false;

    const vexil::vec2D<float> mouse = input.getMousePosition();
    if (firstMouse) {
        firstMouse = false;
        lastMouseX = mouse.x;
        lastMouseY = mouse.y;
    }
    const float dx = mouse.x - lastMouseX;
    const float dy = mouse.y - lastMouseY;
    lastMouseX = mouse.x;
    lastMouseY = mouse.y;

    if (isSpectatingEntity) {
        const TransformCMP& at = entityManager.getComponent<TransformCMP>(*target);
        if (std::abs(dx) < ORBIT_JUMP_LIMIT && std::abs(dy) < ORBIT_JUMP_LIMIT) {
            orbitYaw -= MOUSE_TURN * dx;
            orbitPitch += MOUSE_TURN * dy;
        }
        orbitPitch = std::clamp(orbitPitch, 0.0f, 30.0f);
        const float yaw = orbitYaw * DEG, pitch = orbitPitch * DEG;
        camera.position = {at.x + ORBIT_DISTANCE * std::cos(pitch) * std::sin(yaw),
                           at.z + ORBIT_HEIGHT + ORBIT_DISTANCE * std::sin(pitch),
                           at.y + ORBIT_DISTANCE * std::cos(pitch) * std::cos(yaw)};
        camera.target = {at.x, at.z + ORBIT_HEIGHT, at.y};
        camera.up = {0.0f, 1.0f, 0.0f};
        camera.fovy = 80.0f;
        return;
    }

    if (std::abs(dx) < FREE_JUMP_LIMIT && std::abs(dy) < FREE_JUMP_LIMIT) {
        freeCamYaw -= MOUSE_TURN * dx;
        freeCamPitch -= MOUSE_TURN * dy;
    }
    freeCamPitch = std::clamp(freeCamPitch, -89.0f, 89.0f);
    const float yaw = freeCamYaw * DEG, pitch = freeCamPitch * DEG;
    const vexil::vec3D<float> front{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    vexil::vec3D<float> move{0.0f, 0.0f, 0.0f};
    auto add = [&move](float x, float y, float z) {
        move.x += x;
        move.y += y;
        move.z += z;
    };
    if (input.isKeyDown(KEY_W)) add(front.x, front.y, front.z);
    if (input.isKeyDown(KEY_S)) add(-front.x, -front.y, -front.z);
    if (input.isKeyDown(KEY_A)) add(std::cos(yaw), 0.0f, -std::sin(yaw));
    if (input.isKeyDown(KEY_D)) add(-std::cos(yaw), 0.0f, std::sin(yaw));
    camera.position = {camera.position.x + move.x * FREE_SPEED * dt, camera.position.y + move.y * FREE_SPEED * dt,
                       camera.position.z + move.z * FREE_SPEED * dt};
    camera.target = {camera.position.x + front.x, camera.position.y + front.y, camera.position.z + front.z};
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.fovy = 60.0f;
}
