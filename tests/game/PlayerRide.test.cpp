// The local player's ride in the match's order: player control, the simulation step, then the
// follow camera, on a headless arena. What the control writes is what the physics reads.
#include <gtest/gtest.h>
#include <cmath>
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedInput.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/CameraSYS.hpp"
#include "systems/PlayerControlSYS.hpp"

namespace {

using mesh_fixtures::openField;

// KnightWorld on an open field supplies the store, a PlayerTag knight at the origin and the
// simulation step. SetUp then adds the camera entity.
class PlayerRide : public ::testing::Test {
protected:
    // The mouse position is set before the camera's init. One follow update places the camera
    // before the first control frame, so the control has a view direction from the start.
    void SetUp() override {
        KnightCMP& rider = world.knight(knightId);
        rider.jumpEvent = "event:/Test/Salto";
        auto& camera = world.store().createEntity();
        world.store().addComponent<CameraCMP>(camera);
        cameraId = camera.id;
        input.setMousePosition(640.0f, 360.0f);
        follow.init(world.store(), cameraRecord());
        follow.update(world.store(), cameraRecord(), KnightWorld::FRAME);
    }

    vexil::EntityManager::EntityNew& cameraRecord() { return *world.store().getEntityById(cameraId); }

    void frame() {
        control.update(world.store(), cameraRecord(), KnightWorld::FRAME);
        world.step();
        follow.update(world.store(), cameraRecord(), KnightWorld::FRAME);
        input.update();
    }
    // Frames run while t < seconds with t summed in floats, so rounding can add one frame beyond
    // seconds / FRAME.
    void ride(float seconds) {
        for (float t = 0.0f; t < seconds; t += KnightWorld::FRAME) frame();
    }
    // The world heading the camera looks along (render x and z are world x and y).
    float cameraHeading() {
        const CameraCMP& view = world.store().getComponent<CameraCMP>(cameraRecord());
        return std::atan2(view.target.z - view.position.z, view.target.x - view.position.x);
    }

    // world is declared before knightId, so knightId's initialiser can call world.addKnight.
    KnightWorld world{openField()};
    std::uint64_t knightId{world.addKnight<PlayerTag>(0.0f, 0.0f, 0.0f)};
    std::uint64_t cameraId{0};
    ScriptedInput input;
    vexil::ScopedService<IInputManager> seam{input};
    PlayerControlSYS control;
    CameraSYS follow;
};

TEST_F(PlayerRide, KnightGallopsOffAndTurnsToWhereTheCameraLooks) {
    input.press(KEY_W);
    ride(3.0f);
    const KnightCMP& rider = world.knight(knightId);
    const TransformCMP& at = world.at(knightId);
    // After 3 s of W the knight faces within 0.02 rad of the camera heading and has ridden more
    // than 5 units from the origin.
    EXPECT_NEAR(angles::wrapRadians(rider.heading - cameraHeading()), 0.0f, 0.02f);
    EXPECT_GT(std::hypot(at.x, at.y), 5.0f) << "it rode off";

    // The mouse swings the orbit a quarter turn; the knight follows it round.
    input.setMousePosition(640.0f + 300.0f, 360.0f);
    ride(3.0f);
    EXPECT_NEAR(cameraHeading(), 0.0f, 0.01f) << "from facing −y to facing +x";
    EXPECT_NEAR(angles::wrapRadians(world.knight(knightId).heading), 0.0f, 0.02f);
    const float x = world.at(knightId).x;
    ride(1.0f);
    EXPECT_GT(world.at(knightId).x, x + 3.0f) << "and rides that way";
}

TEST_F(PlayerRide, DoubleJumpLandsWithBothJumpsBackAndItsSoundEnded) {
    input.tap(KEY_SPACE);
    frame();
    EXPECT_FALSE(world.knight(knightId).onGround);
    EXPECT_GT(world.at(knightId).z, 0.0f);
    // After 0.3 s airborne, the second tap must lift the knight above its height when the second
    // jump began. The loop caps the wait for landing at 600 frames.
    ride(0.3f);
    input.tap(KEY_SPACE);
    frame();
    EXPECT_EQ(world.knight(knightId).jumpsLeft, 0);
    const float peakBefore = world.at(knightId).z;

    float highest = peakBefore;
    for (int i = 0; i < 600 && !world.knight(knightId).onGround; ++i) {
        frame();
        highest = std::max(highest, world.at(knightId).z);
    }
    EXPECT_GT(highest, peakBefore) << "the second jump lifted it again";
    ASSERT_TRUE(world.knight(knightId).onGround) << "it came down";
    EXPECT_EQ(world.knight(knightId).jumpsLeft, 2);
    frame();
    int ringing = 0;
    world.store().foreach<vexil::TypeList<SoundCMP>>([&](const auto&, const SoundCMP& sound) {
        // The bool adds as 0 or 1, counting jump sounds not yet stopped.
        ringing += sound.eventPath == "event:/Test/Salto" && !sound.stop;
    });
    EXPECT_EQ(ringing, 0) << "no jump sound outlasts the landing";
}

} // namespace
