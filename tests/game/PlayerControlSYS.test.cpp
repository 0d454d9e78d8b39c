// Player control driven frame by frame through the scripted input, as the match drives it:
// control update, then the input's end of frame.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include "components/Components.hpp"
#include "ServiceSeam.hpp"
#include "components/EntityFactory.hpp"
#include "support/ScriptedInput.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/PlayerControlSYS.hpp"

namespace {

using Charge = KnightCMP::ChargeModeState;
using Keys = std::vector<InputKey>;

// Test durations are whole frame counts times this value. 13 frames is 0.203 s, 64 frames is
// exactly 1 s, and 112 frames is exactly 1.75 s.
constexpr float dt = 1.0f / 64.0f; // exact in binary, so timings count whole frames
// Single-precision π, used where an expected heading is wrapped into [-π, π].
constexpr float pi = 3.14159265f;
// SetUp gives these paths to the knight. The sounds helper can then count SoundCMP entities per
// event. The three paths only need to differ from each other.
constexpr const char* jumpEvent = "event:/Test/Salto";
constexpr const char* stepsEvent = "event:/Test/Pasos";
constexpr const char* cryEvent = "event:/Test/Grito";

// Each test gets a fresh 64-entity store with one PlayerTag knight at (3, 4) and one camera
// entity. The seam member binds the scripted input as the IInputManager service, which is how the
// control sees keys here.
class PlayerControl : public ::testing::Test {
protected:
    void SetUp() override {
        auto& knight = EntityFactory<PlayerTag>::create(*store, TransformCMP{3.0f, 4.0f, 0.0f});
        KnightCMP& rider = store->getComponent<KnightCMP>(knight);
        rider.jumpEvent = jumpEvent;
        rider.stepsEvent = stepsEvent;
        rider.chargeVoiceEvent = cryEvent;
        knightId = knight.id;
        store->getSingletonComponent<PlayerSharedCMP>().playerEntity = knightId;

        auto& camera = store->createEntity();
        store->addComponent<CameraCMP>(camera);
        cameraId = camera.id;
        lookAlong(0.0f);
    }

    // Points the main camera along a world heading (render x and z are world x and y).
    void lookAlong(float heading) {
        // The target is one unit from the camera in the x-z plane at the same height, so only the
        // horizontal direction carries the heading. For heading 4 the target is about (-0.65, 2,
        // -0.76).
        CameraCMP& view = store->getComponent<CameraCMP>(*store->getEntityById(cameraId));
        view.position = {0.0f, 2.0f, 0.0f};
        view.target = {std::cos(heading), 2.0f, std::sin(heading)};
    }

    // The control update must run before input.update(), which ends the input frame. That way a
    // press is seen in its own frame, and a key held on is not a new press in later frames.
    void frame(float seconds = dt) {
        control.update(*store, *store->getEntityById(cameraId), seconds);
        input.update();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Frames until `done` holds (at most `limit`); returns how many ran.
    template <class Condition>
    int framesUntil(Condition done, int limit = 1000) {
        int count = 0;
        // If done already holds this returns 0 without running a frame. A condition that never
        // holds stops at limit, so a failing test ends instead of looping forever.
        while (!done() && count < limit) {
            frame();
            ++count;
        }
        return count;
    }

    KnightCMP& rider() { return store->getComponent<KnightCMP>(*store->getEntityById(knightId)); }
    // Each call walks every SoundCMP in the store and keeps those whose eventPath equals the given
    // path.
    std::vector<const SoundCMP*> sounds(const std::string& event) {
        std::vector<const SoundCMP*> found;
        store->foreach<vexil::TypeList<SoundCMP>>([&](const auto&, const SoundCMP& sound) {
            if (sound.eventPath == event) found.push_back(&sound);
        });
        return found;
    }

    // Members are built in declaration order (store, input, seam, control) and destroyed in
    // reverse, so the control goes before the input service it reads.
    std::unique_ptr<vexil::EntityManager> store = std::make_unique<vexil::EntityManager>(64);
    ScriptedInput input;
    vexil::ScopedService<IInputManager> seam{input};
    PlayerControlSYS control;
    std::uint64_t knightId{0};
    std::uint64_t cameraId{0};
};

// Each case sets the lance state, holds its keys for one frame, then releases them, so no key
// carries into the next case. W gives 10 raised and 40 couched. S gives -10 raised and -4 couched.
// W beats S and D beats A. steer stays 0 in every case.
TEST_F(PlayerControl, MovementKeysSetThrottleAndStrafeByLanceState) {
    struct Case {
        Keys held;
        bool couched;
        float throttle;
        int strafe;
    };
    const Case cases[] = {
        {{}, false, 0.0f, 0},
        {{KEY_W}, false, 10.0f, 0},
        {{KEY_S}, false, -10.0f, 0},
        {{KEY_W, KEY_S}, false, 10.0f, 0}, // W wins
        {{KEY_A}, false, 0.0f, -1},
        {{KEY_D}, false, 0.0f, 1},
        {{KEY_A, KEY_D}, false, 0.0f, 1}, // D wins
        {{KEY_W, KEY_D}, true, 40.0f, 1},
        {{KEY_S}, true, -4.0f, 0},
        {{KEY_W, KEY_S}, true, 40.0f, 0},
    };
    for (const Case& c : cases) {
        rider().chargeState = c.couched ? Charge::Couched : Charge::Raised;
        rider().charging = c.couched;
        for (InputKey key : c.held) input.press(key);
        frame();
        // &c - cases is the row's index, printed to identify a failing row.
        EXPECT_EQ(rider().throttle, c.throttle) << "case " << &c - cases;
        EXPECT_EQ(rider().strafeDir, c.strafe) << "case " << &c - cases;
        EXPECT_EQ(rider().steer, 0.0f);
        for (InputKey key : c.held) input.release(key);
    }
}

TEST_F(PlayerControl, MovingKnightTurnsTheShorterWayTowardTheCameraAndBrakesOnSharpTurns) {
    // Nonzero speed is what lets the knight turn toward the camera; a standing knight does not
    // turn, as the next test shows.
    rider().speed = 5.0f;
    lookAlong(4.0f); // 4 rad ahead is 2π − 4 ≈ 2.28 rad the other way
    frame();
    // The 4 rad gap wraps to 4 - 2π ≈ -2.283. One frame turns a fifth of it, about -0.457 rad.
    // Because that gap is over 0.5 rad, speed loses 5 %: 5 becomes 4.75.
    EXPECT_NEAR(rider().heading, 0.2f * (4.0f - 2.0f * pi), 1e-5f);
    EXPECT_FLOAT_EQ(rider().speed, 5.0f * 0.95f);

    // Each call takes a fifth of what is left; braking stops once the gap is 0.5 rad or less.
    int braking = 1;
    // A frame counts only if braking lowered the speed below the previous frame's value. After 41
    // turning frames the gap is 2.283 × 0.8^41, well inside the 0.02 check.
    float speed = rider().speed;
    for (int i = 0; i < 40; ++i) {
        frame();
        if (rider().speed < speed) ++braking;
        speed = rider().speed;
    }
    EXPECT_EQ(braking, 7) << "gaps 2.28, 1.83, 1.46, 1.17, 0.94, 0.75, 0.60 brake; 0.48 does not";
    EXPECT_NEAR(angles::wrapRadians(rider().heading - 4.0f), 0.0f, 0.02f);
}

// With speed 0, held W and a camera 1 rad off leave the heading alone. Once speed is nonzero, one
// frame turns a fifth of the 1 rad gap, which is 0.2 rad.
TEST_F(PlayerControl, StandingKnightDoesNotTurnUntilItMoves) {
    lookAlong(1.0f);
    input.press(KEY_W);
    frame();
    EXPECT_EQ(rider().heading, 0.0f);
    EXPECT_EQ(rider().throttle, 10.0f) << "W starts it straight ahead";
    EXPECT_EQ(rider().speed, 0.0f) << "a gap of 1 rad brakes, but there is no speed yet";

    rider().speed = 0.6f; // what the physics would make of the throttle
    frame();
    EXPECT_NEAR(rider().heading, 0.2f, 1e-6f);
}

// A couched lance skips both the turn and the sharp-turn braking, even at speed 20 with a 1 rad
// gap.
TEST_F(PlayerControl, CouchedLanceDoesNotTurnTheKnight) {
    rider().speed = 20.0f;
    rider().chargeState = Charge::Couched;
    lookAlong(1.0f);
    frame();
    EXPECT_EQ(rider().heading, 0.0f);
    EXPECT_EQ(rider().speed, 20.0f);
}

TEST_F(PlayerControl, HeldLanceKeyCouchesOnceAndASecondPressRaisesIt) {
    // The press lowers the lance and costs 15 stamina at once, leaving 85. charging turns on only
    // when the state reaches Couched.
    input.press(MOUSE_LEFT);
    frame();
    EXPECT_EQ(rider().chargeState, Charge::Lowering);
    EXPECT_EQ(rider().lanceStamina, 85.0f);
    EXPECT_EQ(sounds(cryEvent).size(), 1u) << "the lance cry";
    EXPECT_FALSE(rider().charging) << "the lance strikes only once it is down";

    // 0.2 s of lowering: 13 frames of 1/64 s (12.8) with the key still held.
    EXPECT_EQ(framesUntil([&] { return rider().chargeState == Charge::Couched; }), 13);
    EXPECT_TRUE(rider().charging);
    EXPECT_EQ(rider().lanceStamina, 85.0f) << "no drain while lowering";
    frames(20);
    EXPECT_EQ(rider().chargeState, Charge::Couched) << "held key does not raise it";
    input.release(MOUSE_LEFT);
    frames(5);
    EXPECT_EQ(rider().chargeState, Charge::Couched) << "released key leaves it couched";
    // 25 couched frames (20 + 5) at 15 per second drain 15 × 25 / 64 ≈ 5.86 stamina.
    EXPECT_NEAR(rider().lanceStamina, 85.0f - 15.0f * 25.0f * dt, 1e-3f) << "15 per second while couched";

    // A new tap while couched starts raising. charging stays true through the 13 raising frames
    // and turns off at Raised.
    input.tap(MOUSE_LEFT);
    frame();
    EXPECT_EQ(rider().chargeState, Charge::Raising);
    EXPECT_TRUE(rider().charging) << "the lance still strikes while it comes up";
    EXPECT_EQ(framesUntil([&] { return rider().chargeState == Charge::Raised; }), 13);
    EXPECT_FALSE(rider().charging);
    EXPECT_EQ(sounds(cryEvent).size(), 1u) << "no cry when raising";
}

TEST_F(PlayerControl, RunningOutOfStaminaRaisesTheLanceAndLocksItUntilAbove25) {
    // 20 stamina pays the 15 press cost and leaves about 5.23 to burn while couched.
    rider().lanceStamina = 20.0f;
    input.tap(MOUSE_LEFT);
    frame();
    ASSERT_EQ(rider().chargeState, Charge::Lowering);
    const float left = 5.0f + 15.0f * dt; // the raised lance regenerated before the press was taken
    EXPECT_FLOAT_EQ(rider().lanceStamina, left);
    framesUntil([&] { return rider().chargeState == Charge::Couched; });
    EXPECT_FLOAT_EQ(rider().lanceStamina, left) << "no drain while lowering";

    // About 5 stamina at 15 per second: a third of a second couched.
    const int couched = framesUntil([&] { return rider().chargeState != Charge::Couched; });
    // 5.234 / 15 ≈ 0.349 s, about 22.3 frames. The dt tolerance allows the count to land on either
    // side.
    EXPECT_NEAR(couched * dt, left / 15.0f, dt);
    EXPECT_EQ(rider().chargeState, Charge::Raising);
    // The drain stops at 0 rather than going negative. It sets staminaExhausted, which starts the
    // lance raising on its own.
    EXPECT_EQ(rider().lanceStamina, 0.0f);
    EXPECT_TRUE(rider().staminaExhausted);
    framesUntil([&] { return rider().chargeState == Charge::Raised; });

    // From 0, above 25 takes 1 2/3 s; a press before then is refused.
    float waited = 0.0f;
    // Because dt is exact, the loop runs 103 frames (102 frames leave 1.59375 s). With the refused
    // press's frame and frames(8), the wait totals 112 frames, which is exactly 1.75 s. At 15 per
    // second that gives 24 at 1.6 s and 26.25 at 1.75 s.
    while (waited < 1.6f) {
        frame();
        waited += dt;
    }
    input.tap(MOUSE_LEFT);
    frame();
    EXPECT_EQ(rider().chargeState, Charge::Raised) << "still exhausted at 1.6 s";
    frames(8); // 1.75 s
    EXPECT_FALSE(rider().staminaExhausted);
    input.tap(MOUSE_LEFT);
    frame();
    EXPECT_EQ(rider().chargeState, Charge::Lowering);
}

// Lowering needs 13 frames after the pressing frame. The second tap lands in the frame the lance
// becomes Couched and is refused by the 0.1 s lock (6.4 frames). It is used up, not queued: 10
// frames later (0.156 s) the lance is still couched, and only a fresh tap raises it.
TEST_F(PlayerControl, PressInTheFrameTheLoweringCompletesIsLockedOutAndNotRemembered) {
    input.tap(MOUSE_LEFT);
    frame();
    frames(12); // one frame before the lowering completes
    ASSERT_EQ(rider().chargeState, Charge::Lowering);
    input.tap(MOUSE_LEFT);
    frame();
    ASSERT_EQ(rider().chargeState, Charge::Couched);
    frames(10); // well past the 0.1 s lock
    EXPECT_EQ(rider().chargeState, Charge::Couched) << "the refused press is used up";
    input.tap(MOUSE_LEFT);
    frame();
    EXPECT_EQ(rider().chargeState, Charge::Raising);
}

TEST_F(PlayerControl, JumpEdgesGiveTwoJumpsAndAHeldKeyDoesNotRepeat) {
    // The first jump sets velocityZ to 7 and clears onGround. Holding the key for 10 more frames
    // does not jump again, so the 2 written by the test survives.
    input.press(KEY_SPACE);
    frame();
    EXPECT_EQ(rider().velocityZ, 7.0f);
    EXPECT_EQ(rider().jumpsLeft, 1);
    EXPECT_FALSE(rider().onGround);
    rider().velocityZ = 2.0f; // the physics at work
    frames(10);
    EXPECT_EQ(rider().jumpsLeft, 1) << "a held key jumps once";
    EXPECT_EQ(rider().velocityZ, 2.0f);

    input.release(KEY_SPACE);
    frame();
    // The second jump needs a new press. It sets velocityZ to 3.5, half the first jump; adding it
    // to the 2 would have given 5.5.
    input.tap(KEY_SPACE);
    frame();
    EXPECT_EQ(rider().velocityZ, 3.5f) << "the second jump sets, not adds";
    EXPECT_EQ(rider().jumpsLeft, 0);
    frame();
    input.tap(KEY_SPACE);
    frame();
    EXPECT_EQ(rider().velocityZ, 3.5f) << "no third jump before landing";

    auto jumps = sounds(jumpEvent);
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_TRUE(jumps[0]->stop && jumps[0]->releaseWhenDone) << "the first jump's sound ends at the second";
    EXPECT_FALSE(jumps[1]->stop);
    EXPECT_FALSE(jumps[1]->releaseWhenDone) << "a jump sound plays until the knight lands";

    // Setting onGround and restoring jumpsLeft stands for the landing. The next control frame then
    // stops and releases the jump sound still playing.
    rider().onGround = true; // landing, as the physics does it
    rider().jumpsLeft = 2;
    frame();
    EXPECT_TRUE(jumps[1]->stop && jumps[1]->releaseWhenDone);
}

TEST_F(PlayerControl, KnightThatWalkedOffALedgeStillHasItsFirstJump) {
    // Airborne without having jumped, the first tap still gives the full first jump. The next tap
    // gives the second jump of 3.5, leaving 0 jumps.
    rider().onGround = false;
    input.tap(KEY_SPACE);
    frame();
    frame();
    input.tap(KEY_SPACE);
    frame();
    EXPECT_EQ(rider().velocityZ, 3.5f);
    EXPECT_EQ(rider().jumpsLeft, 0);
}

TEST_F(PlayerControl, ControlsWaitForTheCountdownsGoBeat) {
    struct Case {
        bool playing;
        float countdown;
        bool editorOpen;
        bool accepts;
    };
    // Control is accepted only while playing with the editor closed and the countdown at most 1.0.
    // So 1.01 is refused and 1.0 itself is accepted.
    const Case cases[] = {
        {true, 6.0f, false, false}, {true, 1.01f, false, false}, {true, 1.0f, false, true},
        {true, 0.5f, false, true},  {true, -1.0f, false, true},  {false, -1.0f, false, false},
        {true, -1.0f, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerControlSYS::acceptsControl(c.playing, c.countdown, c.editorOpen), c.accepts)
            << "playing " << c.playing << ", countdown " << c.countdown << ", editor " << c.editorOpen;

    // The match's frame: W held from the start; the knight gets throttle from "GO" on.
    input.press(KEY_W);
    float countdown = 6.0f;
    int framesWithoutControl = 0;
    // The countdown steps down by 0.25 from 6, and each refused step ends an input frame with no
    // control update. It reaches 1.0 after 20 decrements, so 19 steps were refused.
    while (countdown > -1.0f) {
        countdown -= 0.25f;
        if (PlayerControlSYS::acceptsControl(true, countdown, false)) break;
        input.update();
        ++framesWithoutControl;
    }
    EXPECT_EQ(rider().throttle, 0.0f);
    frame();
    EXPECT_EQ(framesWithoutControl, 19);
    // W's press edge was used up by the refused steps' input updates. The throttle comes from W
    // still being held.
    EXPECT_EQ(rider().throttle, 10.0f);
}

TEST_F(PlayerControl, KeysAndCameraAnglePublishedForTheNetworkAndPositionForTheAI) {
    // The order of presses (D, mouse, W) differs from the published order, which is W, D,
    // MOUSE_LEFT.
    input.press(KEY_D);
    input.press(MOUSE_LEFT);
    input.press(KEY_W);
    rider().heading = 0.25f;
    lookAlong(1.0f);
    frame();
    const auto& net = store->getSingletonComponent<NetSharedCMP>();
    EXPECT_EQ(net.keys, (Keys{KEY_W, KEY_D, MOUSE_LEFT}));
    // yawDelta is the camera heading minus the knight heading: 1.0 - 0.25 = 0.75.
    EXPECT_NEAR(net.yawDelta, 0.75f, 1e-6f);
    const auto& ai = store->getSingletonComponent<AISharedDataCMP>();
    // The AI gets the knight's transform position, (3, 4).
    EXPECT_EQ(ai.playerPosition, (vexil::vec2D<float>{3.0f, 4.0f}));

    // Ending the match clears the published keys and zeroes throttle and strafe, even though W and
    // D are still held.
    store->getSingletonComponent<PlayerSharedCMP>().matchEnded = true;
    frame();
    EXPECT_TRUE(net.keys.empty()) << "after the match has ended nothing is sent";
    EXPECT_EQ(rider().throttle, 0.0f) << "and the knight gets no keys";
    EXPECT_EQ(rider().strafeDir, 0);
}

TEST_F(PlayerControl, StunnedPlayerHasNoControlNorPublishing) {
    auto& knight = *store->getEntityById(knightId);
    // A StunCMP with done false blocks movement, jumping, gallop steps and both publications. The
    // AI position keeps its default value.
    store->addComponent<StunCMP>(knight).done = false;
    input.press(KEY_W);
    input.press(KEY_SPACE);
    rider().speed = 15.0f;
    frame();
    const auto& net = store->getSingletonComponent<NetSharedCMP>();
    EXPECT_TRUE(net.keys.empty());
    EXPECT_EQ(store->getSingletonComponent<AISharedDataCMP>().playerPosition, (vexil::vec2D<float>{}));
    EXPECT_EQ(rider().jumpsLeft, 2);
    EXPECT_TRUE(sounds(stepsEvent).empty()) << "no gallop steps";

    store->getComponent<StunCMP>(knight).done = true;
    frame();
    EXPECT_EQ(rider().jumpsLeft, 1) << "the key still held counts as a press once the stun is over";
    EXPECT_EQ(net.keys, (Keys{KEY_W, KEY_SPACE}));
}

TEST_F(PlayerControl, StaggeredKnightIsLeftAlone) {
    // A staggered knight is left as it is. Stamina, key cooldown and throttle keep the values set
    // here, and held W and space change nothing.
    rider().staggered = true;
    rider().lanceStamina = 50.0f;
    rider().chargeKeyCooldown = 0.1f;
    rider().throttle = 3.0f;
    input.press(KEY_W);
    input.press(KEY_SPACE);
    frame();
    EXPECT_EQ(rider().lanceStamina, 50.0f);
    EXPECT_EQ(rider().chargeKeyCooldown, 0.1f);
    EXPECT_EQ(rider().throttle, 3.0f);
    EXPECT_EQ(rider().jumpsLeft, 2);
}

TEST_F(PlayerControl, GallopStepsEveryIntervalAndForALingerAfterTheKeys) {
    // With speed 12 and W held, the first step plays at once. 28 frames later (0.4375 s) there is
    // no second step, but after 29 frames (about 0.453 s) there is. So the step interval lies
    // between those two times.
    rider().speed = 12.0f;
    input.press(KEY_W);
    frame();
    EXPECT_EQ(sounds(stepsEvent).size(), 1u) << "the first step sounds at once";
    frames(28); // 0.4375 s
    EXPECT_EQ(sounds(stepsEvent).size(), 1u);
    frame(); // 0.453 s
    EXPECT_EQ(sounds(stepsEvent).size(), 2u);

    input.release(KEY_W);
    frames(19); // the keys linger 0.3 s; steps go on only while the linger lasts
    // The 0.3 s linger is 19.2 frames. After 19 frames (0.297 s) moveKeyTimer is still above 0.
    // After 10 more (0.453 s in all) it is at or below 0, and the step timer has been reset.
    EXPECT_GT(rider().moveKeyTimer, 0.0f);
    frames(10);
    EXPECT_LE(rider().moveKeyTimer, 0.0f);
    EXPECT_EQ(rider().gallopSoundTimer, 0.0f) << "the next step will sound at once";
    const std::size_t steps = sounds(stepsEvent).size();
    input.press(KEY_W);
    frame();
    EXPECT_EQ(sounds(stepsEvent).size(), steps + 1);
}

TEST_F(PlayerControl, DeadKnightEndsItsJumpSoundAndIsNotSteered) {
    // The first frame's tap starts a jump sound. Marking the knight dead stops that sound and
    // makes held W give no throttle.
    input.tap(KEY_SPACE);
    frame();
    ASSERT_EQ(sounds(jumpEvent).size(), 1u);
    rider().dead = true;
    input.press(KEY_W);
    frame();
    EXPECT_TRUE(sounds(jumpEvent)[0]->stop);
    EXPECT_EQ(rider().throttle, 0.0f);
}

// The network client replays the inputs it sent through updateEntity: what player control
// published each frame must rebuild the same knight, without the input service.
TEST_F(PlayerControl, ReplayOfThePublishedInputsRebuildsTheSameKnight) {
    // Each step holds its keys and camera heading for one frame, then releases them. Steps 1–2
    // share the lance key and steps 4–5 share space, which the final checks rely on.
    struct Step {
        Keys held;
        float cameraHeading;
    };
    const Step script[] = {
        {{KEY_W, MOUSE_LEFT}, 0.3f}, {{KEY_W, MOUSE_LEFT}, 0.3f}, {{KEY_W}, 0.2f},       {{KEY_SPACE}, -1.0f},
        {{KEY_SPACE, KEY_D}, 4.0f},  {{}, 0.0f},                  {{KEY_SPACE}, 0.1f},   {{MOUSE_LEFT, KEY_A}, 2.0f},
    };
    // The twin stands where the player's knight does but is no PlayerTag knight: only the replay moves it.
    auto& twin = store->createEntity();
    store->addComponent<TransformCMP>(twin, TransformCMP{3.0f, 4.0f, 0.0f});
    // Speed 2 on both knights lets them turn from the first frame, since a standing knight does
    // not turn.
    store->addComponent<KnightCMP>(twin).speed = 2.0f;
    const std::uint64_t twinId = twin.id;
    rider().speed = 2.0f;

    // Each frame's published keys and yawDelta are recorded as the replay's input.
    std::vector<std::pair<Keys, float>> sent;
    const auto& net = store->getSingletonComponent<NetSharedCMP>();
    for (const Step& step : script) {
        for (InputKey key : step.held) input.press(key);
        lookAlong(step.cameraHeading);
        frame();
        sent.emplace_back(net.keys, net.yawDelta);
        for (InputKey key : step.held) input.release(key);
    }

    input.press(KEY_S); // what the device says now must not matter
    // The replay uses its own PlayerControlSYS instance and passes keys and yawDelta straight to
    // updateEntity, so the replay does not depend on the live system's object.
    PlayerControlSYS replay;
    for (const auto& [keys, yawDelta] : sent)
        replay.updateEntity(*store, *store->getEntityById(twinId), keys, yawDelta, dt);

    const KnightCMP& live = rider();
    const KnightCMP& replayed = store->getComponent<KnightCMP>(*store->getEntityById(twinId));
    // Exact equality: the replay must take the same float steps as the live frames, not merely
    // close ones.
    EXPECT_EQ(replayed.heading, live.heading);
    EXPECT_EQ(replayed.speed, live.speed);
    EXPECT_EQ(replayed.throttle, live.throttle);
    EXPECT_EQ(replayed.strafeDir, live.strafeDir);
    EXPECT_EQ(replayed.jumpsLeft, 0) << "space held over two inputs jumped once, then once more";
    EXPECT_EQ(replayed.jumpsLeft, live.jumpsLeft);
    EXPECT_EQ(replayed.velocityZ, live.velocityZ);
    EXPECT_EQ(replayed.chargeState, live.chargeState);
    EXPECT_EQ(replayed.chargeStateTimer, live.chargeStateTimer);
    EXPECT_EQ(replayed.lanceStamina, 85.0f) << "lance key held over two inputs lowered once";
    EXPECT_EQ(replayed.lanceStamina, live.lanceStamina);
}

TEST_F(PlayerControl, NonFiniteOrHugeAnglesNeitherHangNorCorruptTheHeading) {
    // Each non-finite yaw passed to updateEntity, with W held, leaves heading and speed exactly as
    // they were.
    rider().speed = 5.0f;
    rider().heading = 1.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float yaw : {nan, inf, -inf}) {
        control.updateEntity(*store, *store->getEntityById(knightId), {KEY_W}, yaw, dt);
        EXPECT_EQ(rider().heading, 1.0f) << yaw;
        EXPECT_EQ(rider().speed, 5.0f) << "no turn, no braking: " << yaw;
    }

    // A huge finite difference wraps in one step to its representative in [-π, π].
    control.updateEntity(*store, *store->getEntityById(knightId), {}, 1.0e30f, dt);
    // Whatever value 1e30 wraps to, one call turns at most a fifth of π.
    EXPECT_TRUE(std::isfinite(rider().heading));
    EXPECT_LE(std::abs(rider().heading - 1.0f), 0.2f * pi + 1e-5f);

    // A knight whose heading went non-finite elsewhere sends "no turn", never NaN, to the server.
    rider().heading = nan;
    frame();
    EXPECT_EQ(store->getSingletonComponent<NetSharedCMP>().yawDelta, 0.0f);
}

} // namespace
