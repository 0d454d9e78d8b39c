#pragma once
// The local player's keys and the main camera's direction become knight controls: throttle,
// strafe, heading, the couched-lance state machine with its stamina, single and double jumps,
// and the knight's jump sound, lance cry and gallop steps.
//
// The match calls update() once per frame before the physics, once acceptsControl() says so.
// updateEntity() is the whole input-to-controls step of one knight from a given input: it reads
// no device and no camera, so the network client can replay stored inputs through it. Key edges
// are kept per knight id, so a key held over consecutive inputs counts as pressed once.
#include <cstdint>
#include <map>
#include <vector>
#include "components/Components.hpp"
#include "input/InputKey.hpp"

class PlayerControlSYS {
public:
    using Entity = vexil::EntityManager::EntityNew;

    static constexpr float STAMINA_MAX = 100.0f;
    static constexpr float LOWER_COST = 15.0f;             // stamina taken by lowering the lance (and needed)
    static constexpr float STAMINA_DRAIN = 15.0f;          // per second while couched
    static constexpr float STAMINA_REGEN = 15.0f;          // per second while raised
    static constexpr float EXHAUSTION_LIFTED_ABOVE = 25.0f;
    static constexpr float LANCE_MOVE_TIME = 0.2f;         // seconds to lower, and to raise
    static constexpr float LANCE_KEY_LOCK = 0.1f;          // seconds the lance key is ignored after a move completes
    static constexpr float THROTTLE_RAISED = 10.0f;        // W; S gives the negative
    static constexpr float THROTTLE_COUCHED = 40.0f;       // W while couched
    static constexpr float THROTTLE_COUCHED_BACK = -4.0f;  // S while couched
    static constexpr float FIRST_JUMP_SPEED = 7.0f;
    static constexpr float SECOND_JUMP_SPEED = 3.5f;
    static constexpr float HEADING_CATCH_UP = 0.2f;        // share of the camera-heading difference taken per call
    static constexpr float TURN_THRESHOLD = 0.01f;         // radians
    static constexpr float BRAKE_THRESHOLD = 0.5f;         // radians: a sharper turn brakes
    static constexpr float BRAKE_FACTOR = 0.95f;
    static constexpr float STANDING_SPEED = 0.5f;          // at or below, the knight does not turn
    static constexpr float GALLOP_STEP_INTERVAL = 0.45f;   // seconds
    static constexpr float GALLOP_MIN_SPEED = 10.0f;
    static constexpr float MOVE_KEY_LINGER = 0.3f;         // seconds the steps go on after the keys are let go

    // The process's player control, built on first use. Tests may build their own.
    static PlayerControlSYS& instance();

    // Whether the match hands the player the controls this frame: while it is being played, once
    // its start countdown (seconds; -1 when over) is at most 1 (the "GO" beat), and not while the
    // AI editor is open.
    static bool acceptsControl(bool matchPlaying, float countdown, bool aiEditorOpen);

    // One frame of the local player: reads the held keys from the input service and the camera's
    // yaw from `camera` (must have a CameraCMP), publishes the keys and the camera-to-heading
    // angle in NetSharedCMP and the position in AISharedDataCMP, steers every PlayerTag knight
    // and plays the gallop steps. A stunned local player gets no control at all. `dt` in seconds.
    void update(vexil::EntityManager& store, Entity& camera, float dt);

    // Every PlayerTag knight with the given input (no publishing, no steps, no stun check).
    void update(vexil::EntityManager& store, const std::vector<InputKey>& keys, float yawDelta, float dt);

    // One knight (KnightCMP and TransformCMP) with one input: `keys` held, `yawDelta` the camera's
    // yaw minus the knight's heading in radians (not wrapped; a non-finite value does not turn),
    // `dt` in seconds. Nothing happens while the knight staggers.
    void updateEntity(vexil::EntityManager& store, Entity& knight, const std::vector<InputKey>& keys, float yawDelta,
                      float dt);

private:
    void updateLance(vexil::EntityManager& store, const Entity& knight, KnightCMP& rider, bool lanceKeyDown, float dt);
    void updateJump(vexil::EntityManager& store, const Entity& knight, KnightCMP& rider, bool jumpKeyDown);
    static void steer(KnightCMP& rider, const std::vector<InputKey>& keys, float yawDelta);
    static void playGallopSteps(vexil::EntityManager& store, KnightCMP& rider, const TransformCMP& at, float dt);
    // Ends the knight's jump sound, if one is on record, and forgets it.
    void stopJumpSound(vexil::EntityManager& store, std::uint64_t knightId);

    std::map<std::uint64_t, bool> chargeKeyWasDown;        // per knight id: lance key down at the previous call
    std::map<std::uint64_t, bool> jumpKeyWasDown;          // per knight id: jump key down at the previous call
    std::map<std::uint64_t, std::uint64_t> jumpSounds;     // per knight id: sound entity of its current jump sound
};
