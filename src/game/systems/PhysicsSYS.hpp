#pragma once
// Moves every living knight once per frame. First it applies the collision results that
// CollisionSYS wrote at the end of the previous frame (stagger, knock-back, hit-stop, hit sparks),
// then per knight: control loss, throttle into speed and ground velocity, walls (from the wall
// probes of the previous frame), strafing, turning, gravity and landing on the arena's floor,
// drag, and the fall out of the arena. Stateless apart from the hit-spark list of one pass.
//
// Units: world units, seconds, radians; z up; a heading h faces (cos h, sin h). A step never
// lets a non-finite value into a knight's position or heading: such a step is undone for that
// knight and its motion stopped.
#include <cstdint>
#include <vector>
#include "components/Components.hpp"
#include "vec3D.hpp"

class PhysicsSYS {
public:
    static constexpr float SPEED_LIMIT = 50.0f;
    static constexpr float DRAG = 0.6f;               // per second, speed and ground velocity
    static constexpr float ANGULAR_DRAG = 0.95f;      // per second
    static constexpr float DRAG_CUTOFF = 0.01f;       // below this a value becomes 0
    static constexpr float ANGULAR_LIMIT = 6.0f;      // rad/s
    static constexpr float SLOW_TURN_SPEED = 5.0f;    // below this speed steering is tripled
    static constexpr float GRAVITY = -9.8f;
    static constexpr float GROUND_SNAP_ABOVE = 0.05f; // feet this close above the ground stand on it
    static constexpr float GROUND_SNAP_BELOW = 2.0f;  // and feet up to this far below it are lifted onto it
    static constexpr float FALL_OUT_HEIGHT = -20.0f;
    static constexpr std::uint8_t FALL_OUT_DAMAGE = 30;
    static constexpr float STRAFE_SPEED = 8.0f;
    static constexpr float CHARGING_STRAFE_SPEED = 5.0f;
    static constexpr float CONTROL_LOSS_THROTTLE = 8.0f;
    static constexpr float HIT_STOP = 0.25f;          // seconds of freeze after a lance hit, both knights
    static constexpr float HIT_SHAKE = 0.25f;
    static constexpr float PUSH_DEAD_ZONE = 0.001f;   // a contact point this close pushes no way in particular
    static constexpr float RESPAWN_SPACING = 2.0f;    // least ground distance between knights coming back together

    static const PhysicsSYS& instance();

    // The frame: collision results, movement, removal of computer knights that fell out, and the
    // head-count announcement after a pass that took a knight out.
    void update(vexil::EntityManager& store, float dt) const;

    void updateCollisions(vexil::EntityManager& store, float dt) const;
    // One knight's reaction to its collision results: the bump, then the lance hit.
    void processCollision(vexil::EntityManager& store, TransformCMP& transform, KnightCMP& knight,
                          CollisionCMP& collision, const vexil::EntityManager::EntityNew& entity) const;
    // Stagger and knock-back away from the contact point. `other` is the knight hit or bumped
    // into; null when it is unknown or gone, which counts as a knight standing still.
    void applyCollisionStagger(KnightCMP& knight, CollisionCMP& collision, TransformCMP& transform,
                               const KnightCMP* other, float verticalFactor, float horizontalFactor) const;
    // Counts the stagger down; at its end the knight stops and its body boxes are armed again.
    // Returns whether the knight is still staggered.
    bool updateStagger(KnightCMP& knight, CollisionCMP& collision, float dt) const;

    void updateMovement(vexil::EntityManager& store, float dt, bool& playerFell, std::vector<std::uint64_t>& toRemove) const;
    void updateLinearVelocity(vexil::EntityManager& store, KnightCMP& knight, TransformCMP& transform,
                              EnvironmentProbeCMP probe, float dt) const;
    // Pushes the ground velocity (vx, vy) back out of every blocked direction it points into.
    void environmentCollisionUpdate(vexil::EntityManager& store, float& vx, float& vy, const EnvironmentProbeCMP& probe,
                                    KnightCMP& knight, TransformCMP& transform) const;
    void updateStrafeVelocity(KnightCMP& knight, TransformCMP& transform, EnvironmentProbeCMP probe, float dt) const;
    void updateAngularVelocity(KnightCMP& knight, float dt) const;
    // Ground, gravity, landing and the fall out of the arena, against `meshes`.
    void updateGravity(vexil::EntityManager& store, const vexil::EntityManager::EntityNew& entity, KnightCMP& knight,
                       TransformCMP& transform, const std::vector<EnvironmentMeshCMP*>& meshes, float dt,
                       bool& playerFell, std::vector<std::uint64_t>& toRemove) const;
    // Where a knight that fell out comes back: the respawn point high over the arena's centre, or,
    // when another knight still coming back (not yet on the ground) is within RESPAWN_SPACING of
    // it, the first spot clear of every such knight on rings round it, so that knights falling out
    // together come back apart. The knight `knightId` itself does not count.
    TransformCMP respawnPoint(vexil::EntityManager& store, std::uint64_t knightId) const;
    void applyDrag(KnightCMP& knight, float dt) const;
    // Adds the force's x and y to the ground velocity and its z to the vertical velocity.
    void applyForce(KnightCMP& knight, const vexil::vec3D<float>& force) const;

private:
    PhysicsSYS() = default;
    void moveKnight(vexil::EntityManager& store, const vexil::EntityManager::EntityNew& entity, KnightCMP& knight,
                    TransformCMP& transform, EnvironmentProbeCMP probe, const std::vector<EnvironmentMeshCMP*>& meshes,
                    float dt, bool& playerFell, std::vector<std::uint64_t>& toRemove) const;
};
