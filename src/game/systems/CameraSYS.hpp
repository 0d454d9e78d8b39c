#pragma once
// Places the match camera each frame, in render coordinates (y up; a world point (x, y, z) is
// drawn at (x, z, y)). By CameraCMP::mode:
//   0 orbit: circles the local player's knight under the mouse, smoothed, pulled in front of
//     walls by a ray cast against the arena mesh, widening its view while the lance is couched,
//     and shaking its look-at point while the knight's hit shake lasts;
//   1 left alone;
//   2 rear view: ahead of the knight looking back at it, offset by the mouse within bounds.
// The match calls init() on its main camera when it is entered and update() every frame.
#include <cstdint>
#include "components/Components.hpp"
#include "vec2D.hpp"
#include "vec3D.hpp"

class CameraSYS {
public:
    using Entity = vexil::EntityManager::EntityNew;

    static constexpr float DEGREES_PER_PIXEL = 0.3f;
    // A pointer that jumps (focus regained, a warped cursor) must not spin the view: one frame
    // turns the camera by at most this many degrees on each axis.
    static constexpr float MAX_TURN_PER_FRAME = 90.0f;
    static constexpr float PITCH_MIN = 0.0f, PITCH_MAX = 30.0f;       // degrees
    static constexpr float DISTANCE_MIN = 1.5f, DISTANCE_MAX = 10.0f;
    static constexpr float FOCUS_HEIGHT = 1.5f;                       // above the knight's feet
    static constexpr float TARGET_FOLLOW_RATE = 12.0f;                // per second
    static constexpr float ANGLE_FOLLOW_RATE = 10.0f;                 // per second
    static constexpr float WALL_MARGIN = 0.4f;                        // kept between the camera and a wall
    static constexpr float WALL_MIN_DISTANCE = 2.0f;                  // closest the camera comes after a wall hit
    static constexpr float FOV = 80.0f, FOV_CHARGING = 92.0f;         // degrees
    static constexpr float FOV_RATE = 5.0f;                           // per second
    static constexpr float SHAKE_PER_INTENSITY_SECOND = 1.6f;         // amplitude = timer × intensity × this
    static constexpr float REAR_DISTANCE = 8.0f, REAR_HEIGHT = 4.0f;
    static constexpr float REAR_HEIGHT_PER_PITCH_DEGREE = 0.15f;
    static constexpr float REAR_YAW_LIMIT = 60.0f;                    // degrees either way
    static constexpr float REAR_PITCH_MIN = -15.0f, REAR_PITCH_MAX = 30.0f;

    static constexpr std::int32_t ORBIT = 0, FIXED = 1, REAR_VIEW = 2; // CameraCMP::mode

    // The process's camera system, built on first use. Tests may build their own.
    static CameraSYS& instance();

    // Resets the camera component (mode kept) and the orbit: yaw 0, pitch 0, distance 5; the next
    // orbit frame re-bases the mouse and snaps to the knight. The smoothed angles keep their values.
    void init(vexil::EntityManager& store, Entity& camera);
    // Turns the orbit so that it looks along a world heading (radians, facing (cos, sin)) from
    // behind, at once rather than eased: a knight placed by a game server starts facing wherever
    // the server put it, and its player should start behind it.
    void lookAlong(float heading);
    // Places `camera` (must have a CameraCMP) by its mode, with the renderer's frame time.
    void update(vexil::EntityManager& store, Entity& camera);
    // The same with the frame time given, in seconds.
    void update(vexil::EntityManager& store, Entity& camera, float dt);

    // The render-space point of a world position: (x, z, y).
    vexil::vec3D<float> gameToRenderCoords(const TransformCMP& at) const;

    float yaw{0.0f};                      // orbit angle about the vertical, degrees, unbounded
    float pitch{-30.0f};                  // orbit elevation, degrees, kept in [0, 30] by each orbit frame
    float distance{5.0f};                 // orbit radius, kept in [1.5, 10]
    vexil::vec2D<float> lastMousePos{};   // pointer at the previous orbit frame, window pixels
    bool firstMouse{true};                // the next orbit frame re-bases the pointer and snaps the look-at point

private:
    void orbit(vexil::EntityManager& store, CameraCMP& view, float dt);
    void rearView(vexil::EntityManager& store, CameraCMP& view);
    // How far the camera can stand from `from` (render space) along `offset` (render space, unit):
    // the orbit distance, or short of the nearest wall the ray meets within it.
    float clearDistance(vexil::EntityManager& store, const vexil::vec3D<float>& from,
                        const vexil::vec3D<float>& offset) const;

    vexil::vec3D<float> visualTarget{};   // smoothed look-at point, render space
    float visualYaw{0.0f};                // smoothed yaw, degrees
    float visualPitch{0.0f};              // smoothed pitch, degrees
    bool visualAnglesSet{false};          // the smoothed angles start from yaw and pitch at their first use
    bool firstRearMouse{true};            // the next rear-view frame re-bases the pointer and its offsets
    vexil::vec2D<float> lastRearMousePos{};
    float rearYawOffset{0.0f};            // degrees, in [-60, 60]
    float rearPitchOffset{0.0f};          // degrees, in [-15, 30]
};
