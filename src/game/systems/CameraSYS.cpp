#include "systems/CameraSYS.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include "Graphics/IRenderer.hpp"
#include "input/IInputManager.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/CameraConfig.hpp"
#include "systems/EnvironmentSYS.hpp"

namespace {

constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// An easing share for this frame: a long frame (a loading hitch) arrives at once instead of
// overshooting, and a frame time that is not a number moves nothing.
float easing(float rate, float dt) {
    const float share = rate * dt;
    return share > 0.0f ? std::min(share, 1.0f) : 0.0f;
}

// Degrees the view turns for a pointer movement of `pixels`, bounded per frame.
float mouseTurn(float pixels) {
    const float degrees = CameraSYS::DEGREES_PER_PIXEL * pixels;
    if (!std::isfinite(degrees)) return 0.0f;
    return std::clamp(degrees, -CameraSYS::MAX_TURN_PER_FRAME, CameraSYS::MAX_TURN_PER_FRAME);
}

bool isFinite(const vexil::vec3D<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(const vexil::vec2D<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Render space is y up, the world z up: the same swap both ways.
vexil::vec3D<float> swapUpAxis(const vexil::vec3D<float>& v) { return {v.x, v.z, v.y}; }

// Pointer movement since `last` (window pixels, screen y down), re-basing `last`. Up on the
// screen is a positive dy unless the player inverted the vertical axis.
vexil::vec2D<float> pointerMove(vexil::vec2D<float>& last) {
    const vexil::vec2D<float> now = IInputManager::instance().getMousePosition();
    if (!isFinite(now)) return {};
    vexil::vec2D<float> move = now - last;
    last = now;
    if (!CameraConfig::instance().invertY) move.y = -move.y;
    return move;
}

float shakeDraw() { return static_cast<float>(std::rand() % 100) / 100.0f - 0.5f; }

} // namespace

CameraSYS& CameraSYS::instance() {
    static CameraSYS system;
    return system;
}

void CameraSYS::init(vexil::EntityManager& store, Entity& camera) {
    CameraCMP& view = store.getComponent<CameraCMP>(camera);
    view.position = {0.0f, 2.0f, 3.0f};
    view.target = {0.0f, 0.5f, 0.0f};
    view.up = {0.0f, 1.0f, 0.0f};
    view.fovy = FOV;
    view.kind = 0;
    yaw = 0.0f;
    pitch = 0.0f;
    distance = 5.0f;
    firstMouse = true;
}

void CameraSYS::lookAlong(float heading) {
    if (!std::isfinite(heading)) return;
    // The eye sits at (sin yaw, cos yaw) from the knight in world x and y, so it looks along
    // (-sin yaw, -cos yaw); equal that to (cos heading, sin heading).
    yaw = std::atan2(-std::cos(heading), -std::sin(heading)) / radiansPerDegree;
    visualYaw = yaw;
}

void CameraSYS::update(vexil::EntityManager& store, Entity& camera) {
    update(store, camera, IRenderer::instance().getFrameTime());
}

void CameraSYS::update(vexil::EntityManager& store, Entity& camera, float dt) {
    CameraCMP& view = store.getComponent<CameraCMP>(camera);
    if (view.mode != REAR_VIEW) firstRearMouse = true;
    switch (view.mode) {
    case ORBIT: orbit(store, view, dt); break;
    case FIXED: firstMouse = true; break;
    case REAR_VIEW: rearView(store, view); break;
    default: break;
    }
}

vexil::vec3D<float> CameraSYS::gameToRenderCoords(const TransformCMP& at) const { return {at.x, at.z, at.y}; }

void CameraSYS::orbit(vexil::EntityManager& store, CameraCMP& view, float dt) {
    vexil::vec3D<float> focus{0.0f, FOCUS_HEIGHT, 0.0f};
    float shakeTimer = 0.0f;
    float shakeIntensity = 0.0f;
    bool charging = false;
    store.foreach<vexil::TypeList<TransformCMP, KnightCMP>, vexil::TypeList<PlayerTag>>(
        [&](const Entity&, const TransformCMP& at, const KnightCMP& rider) { // the last one in store order
            focus = gameToRenderCoords(at) + vexil::vec3D<float>{0.0f, FOCUS_HEIGHT, 0.0f};
            shakeTimer = rider.hitShakeTimer;
            shakeIntensity = rider.hitIntensity;
            charging = rider.charging;
        });

    if (isFinite(focus)) // a knight knocked to a non-finite place is not followed there
        visualTarget = firstMouse ? focus : visualTarget + (focus - visualTarget) * easing(TARGET_FOLLOW_RATE, dt);

    if (firstMouse) {
        lastMousePos = IInputManager::instance().getMousePosition();
        firstMouse = false;
    }
    const vexil::vec2D<float> move = pointerMove(lastMousePos);
    yaw -= mouseTurn(move.x);
    pitch = std::clamp(pitch - mouseTurn(move.y), PITCH_MIN, PITCH_MAX);
    distance = std::clamp(distance, DISTANCE_MIN, DISTANCE_MAX);

    if (!visualAnglesSet) {
        visualYaw = yaw;
        visualPitch = pitch;
        visualAnglesSet = true;
    }
    const float follow = easing(ANGLE_FOLLOW_RATE, dt);
    visualYaw += angles::wrapDegrees(yaw - visualYaw) * follow; // the shorter way round
    visualPitch += (pitch - visualPitch) * follow;

    const float y = visualYaw * radiansPerDegree;
    const float p = visualPitch * radiansPerDegree;
    const vexil::vec3D<float> offset{std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
    view.position = visualTarget + offset * clearDistance(store, visualTarget, offset);
    view.target = visualTarget;
    view.up = {0.0f, 1.0f, 0.0f};

    view.fovy += ((charging ? FOV_CHARGING : FOV) - view.fovy) * easing(FOV_RATE, dt);

    // The look-at point shakes, not the eye; the physics and the ragdolls count the timer down.
    if (shakeTimer > 0.0f) {
        const float amplitude = shakeTimer * shakeIntensity * SHAKE_PER_INTENSITY_SECOND;
        view.target.x += shakeDraw() * amplitude;
        view.target.y += shakeDraw() * amplitude;
        view.target.z += shakeDraw() * amplitude;
    }
}

float CameraSYS::clearDistance(vexil::EntityManager& store, const vexil::vec3D<float>& from,
                               const vexil::vec3D<float>& offset) const {
    float hit = 0.0f;
    if (!EnvironmentSYS::instance().raycast(store, swapUpAxis(from), swapUpAxis(offset), distance, hit))
        return distance;
    return std::max(hit - WALL_MARGIN, WALL_MIN_DISTANCE);
}

void CameraSYS::rearView(vexil::EntityManager& store, CameraCMP& view) {
    firstMouse = true; // the orbit re-bases the pointer when it resumes
    if (firstRearMouse) {
        firstRearMouse = false;
        lastRearMousePos = IInputManager::instance().getMousePosition();
        rearYawOffset = 0.0f;
        rearPitchOffset = 0.0f;
    }
    const vexil::vec2D<float> move = pointerMove(lastRearMousePos);
    rearYawOffset = std::clamp(rearYawOffset - mouseTurn(move.x), -REAR_YAW_LIMIT, REAR_YAW_LIMIT);
    rearPitchOffset = std::clamp(rearPitchOffset - mouseTurn(move.y), REAR_PITCH_MIN, REAR_PITCH_MAX);

    store.foreach<vexil::TypeList<TransformCMP, KnightCMP>, vexil::TypeList<PlayerTag>>(
        [&](const Entity&, const TransformCMP& at, const KnightCMP& rider) {
            if (!std::isfinite(rider.heading)) return; // keep the last good placement
            const float a = rearYawOffset * radiansPerDegree + rider.heading;
            view.position = {at.x + REAR_DISTANCE * std::cos(a),
                             at.z + REAR_HEIGHT + REAR_HEIGHT_PER_PITCH_DEGREE * rearPitchOffset,
                             at.y + REAR_DISTANCE * std::sin(a)};
            view.target = {at.x, at.z + FOCUS_HEIGHT, at.y};
            view.up = {0.0f, 1.0f, 0.0f};
        });
}
