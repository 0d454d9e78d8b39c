// The follow camera over frames: the scripted mouse orbits it, a fixture mesh stands in for the
// arena's walls, the knight's lance and hit shake come from its component.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "support/MeshFixtures.hpp"
#include "support/NullRenderer.hpp"
#include "support/ScriptedInput.hpp"
#include "systems/CameraConfig.hpp"
#include "systems/CameraSYS.hpp"

namespace {

using Vec = vexil::vec3D<float>;

constexpr float radians = 3.14159265f / 180.0f;
constexpr float slowFrame = 0.1f; // long enough for the angles to follow without lag

bool finite(const Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float distanceBetween(const Vec& a, const Vec& b) { return (a - b).length(); }

class FollowCamera : public ::testing::Test {
protected:
    void SetUp() override {
        auto& knight = EntityFactory<PlayerTag>::create(*store, TransformCMP{2.0f, -3.0f, 0.5f});
        knightId = knight.id;
        auto& camera = store->createEntity();
        store->addComponent<CameraCMP>(camera);
        cameraId = camera.id;
        input.setMousePosition(400.0f, 300.0f);
        cam.init(*store, cameraRecord());
    }
    void TearDown() override { CameraConfig::instance() = CameraConfig{}; }

    vexil::EntityManager::EntityNew& cameraRecord() { return *store->getEntityById(cameraId); }
    CameraCMP& view() { return store->getComponent<CameraCMP>(cameraRecord()); }
    KnightCMP& rider() { return store->getComponent<KnightCMP>(*store->getEntityById(knightId)); }
    // The knight's look-at point: its position in render axes, raised by 1.5.
    Vec focus() {
        const auto& at = store->getComponent<TransformCMP>(*store->getEntityById(knightId));
        return {at.x, at.z + 1.5f, at.y};
    }

    void frame(float dt = slowFrame) {
        cam.update(*store, cameraRecord(), dt);
        input.update();
    }
    void moveMouse(float dx, float dy) {
        const auto now = input.getMousePosition();
        input.setMousePosition(now.x + dx, now.y + dy);
    }

    // A vertical wall square across the world's y axis at `y`, as the arena mesh holds it (z up).
    void wallAcrossY(float y) {
        auto& entity = store->createEntity();
        mesh_fixtures::addWall(store->addComponent<EnvironmentMeshCMP>(entity), -10.0f, y, 10.0f, y, -10.0f, 10.0f);
    }

    std::unique_ptr<vexil::EntityManager> store = std::make_unique<vexil::EntityManager>(16);
    ScriptedInput input;
    vexil::ScopedService<IInputManager> seam{input};
    CameraSYS cam;
    std::uint64_t knightId{0};
    std::uint64_t cameraId{0};
};

TEST_F(FollowCamera, FirstOrbitFrameSnapsBehindTheKnightAtTheOrbitDistance) {
    frame(1.0f / 60.0f);
    EXPECT_EQ(view().target, focus());
    // Yaw 0 and pitch 0 put the eye along render +z (world +y) of the look-at point.
    EXPECT_EQ(view().position, focus() + Vec(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(view().up, Vec(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(view().fovy, 80.0f);

    // Afterwards the look-at point eases toward a moving knight: 12 per second.
    store->getComponent<TransformCMP>(*store->getEntityById(knightId)).x += 1.0f;
    frame(1.0f / 24.0f);
    EXPECT_NEAR(view().target.x, 2.5f, 1e-5f);
    frame(1.0f / 12.0f);
    EXPECT_NEAR(view().target.x, 3.0f, 1e-5f) << "a frame of 1/12 s or more follows without lag";
}

TEST_F(FollowCamera, MouseOrbitsTheKnightAndTheVerticalAxisCanBeInverted) {
    frame();
    moveMouse(100.0f, 0.0f); // right: the orbit turns by −30°
    frame();
    EXPECT_FLOAT_EQ(cam.yaw, -30.0f);
    const Vec offset = view().position - view().target;
    EXPECT_NEAR(offset.x, 5.0f * std::sin(-30.0f * radians), 1e-4f);
    EXPECT_NEAR(offset.z, 5.0f * std::cos(-30.0f * radians), 1e-4f);

    struct Case {
        bool inverted;
        float mouseDown; // pixels, screen y grows downward
        float pitch;
    };
    const Case cases[] = {
        {false, 20.0f, 21.0f}, // down looks down more steeply
        {false, -20.0f, 9.0f},
        {true, 20.0f, 9.0f},
        {true, -20.0f, 21.0f},
        {false, 200.0f, 30.0f}, // pitch stays in [0°, 30°]
        {false, -200.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CameraConfig::instance().invertY = c.inverted;
        cam.pitch = 15.0f;
        moveMouse(0.0f, c.mouseDown);
        frame();
        EXPECT_FLOAT_EQ(cam.pitch, c.pitch) << "inverted " << c.inverted << ", down " << c.mouseDown;
        const Vec eye = view().position - view().target;
        EXPECT_NEAR(eye.y, 5.0f * std::sin(c.pitch * radians), 1e-4f) << "the eye rises with the pitch";
    }
}

TEST_F(FollowCamera, SmoothedYawTakesTheShorterWayAndNeverWinds) {
    frame();
    cam.yaw = 730.0f; // two turns and 10°: only the difference is wrapped
    frame();
    const Vec offset = view().position - view().target;
    EXPECT_NEAR(std::atan2(offset.x, offset.z), 10.0f * radians, 1e-4f);
    EXPECT_EQ(cam.yaw, 730.0f) << "the orbit's own yaw is never wrapped";

    cam.yaw = 1.0e30f; // a wrap by repeated subtraction would never end here
    frame();
    EXPECT_TRUE(finite(view().position));
}

TEST_F(FollowCamera, LookAlongPutsTheEyeBehindTheKnightOnTheGivenHeadingAtOnce) {
    frame();
    for (float heading : {0.0f, 1.2f, -2.5f, 3.14159f, 7.0f}) {
        cam.lookAlong(heading);
        frame(1.0f / 60.0f); // no easing: the first frame already looks that way
        const Vec look = view().target - view().position;
        EXPECT_NEAR(std::remainder(std::atan2(look.z, look.x) - heading, 2.0f * 3.14159265f), 0.0f, 1e-3f) << heading;
    }
    const float before = cam.yaw;
    cam.lookAlong(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(cam.yaw, before) << "a non-finite heading leaves the orbit as it was";
}

TEST_F(FollowCamera, PointerJumpTurnsTheViewByABoundedAmount) {
    frame();
    moveMouse(5000.0f, 0.0f); // focus regained with the pointer far away
    frame();
    EXPECT_FLOAT_EQ(cam.yaw, -CameraSYS::MAX_TURN_PER_FRAME);
    moveMouse(-30.0f, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(cam.yaw, -CameraSYS::MAX_TURN_PER_FRAME + 9.0f) << "ordinary movement goes on from there";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    input.setMousePosition(nan, nan);
    frame();
    EXPECT_FLOAT_EQ(cam.yaw, -CameraSYS::MAX_TURN_PER_FRAME + 9.0f) << "a pointer that is not a number is ignored";
    EXPECT_TRUE(finite(view().position));
}

TEST_F(FollowCamera, WallBehindTheKnightPullsTheCameraInFrontOfIt) {
    // The knight's look-at point is world (2, −3, 2); the view offset at yaw 0 runs along world +y.
    struct Case {
        float wallY;    // where a wall crosses the world's y axis; NaN for none
        float distance; // of the eye from the look-at point
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {none, 5.0f},  // nothing within the orbit distance
        {1.0f, 3.6f},  // hit at 4: 0.4 short of it
        {-1.0f, 2.0f}, // hit at 2: never closer than 2 after a hit
        {-2.0f, 2.0f}, // hit at 1 would be 0.6: kept at 2
        {-4.0f, 5.0f}, // behind the look-at point
        {3.0f, 5.0f},  // beyond the orbit distance
    };
    for (const Case& c : cases) {
        auto fresh = std::make_unique<vexil::EntityManager>(16);
        store.swap(fresh);
        SetUp();
        if (!std::isnan(c.wallY)) wallAcrossY(c.wallY);
        frame();
        EXPECT_NEAR(distanceBetween(view().position, view().target), c.distance, 1e-4f) << "wall at y " << c.wallY;
        EXPECT_NEAR(view().position.z - view().target.z, c.distance, 1e-4f) << "still straight behind";
    }
}

TEST_F(FollowCamera, CouchedLanceWidensTheViewAndALongFrameStaysSane) {
    frame(1.0f / 60.0f);
    rider().charging = true;
    frame(0.1f);
    EXPECT_FLOAT_EQ(view().fovy, 86.0f) << "5 per second toward 92";

    // A 1-second frame (a loading hitch) arrives at the goal instead of overshooting it.
    frame(1.0f);
    EXPECT_FLOAT_EQ(view().fovy, 92.0f);
    rider().charging = false;
    moveMouse(200.0f, -100.0f);
    frame(1.0f);
    EXPECT_FLOAT_EQ(view().fovy, 80.0f);
    EXPECT_TRUE(finite(view().position));
    EXPECT_EQ(view().target, focus());
    EXPECT_NEAR(distanceBetween(view().position, view().target), 5.0f, 1e-4f);
    for (float dt : {10.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        frame(dt);
        EXPECT_FLOAT_EQ(view().fovy, 80.0f) << "frame time " << dt;
        EXPECT_TRUE(finite(view().position)) << "frame time " << dt;
    }

    // Without a frame time given, the renderer's is used.
    class SteadyRenderer : public NullRenderer {
        float getFrameTime() const override { return 0.1f; }
    } renderer;
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    rider().charging = true;
    cam.update(*store, cameraRecord());
    EXPECT_FLOAT_EQ(view().fovy, 86.0f);
}

TEST_F(FollowCamera, HitShakeMovesOnlyTheLookAtPointAndDiesOutWithItsTimer) {
    frame();
    rider().hitShakeTimer = 0.5f;
    rider().hitIntensity = 2.0f;
    float largest = 0.0f;
    while (rider().hitShakeTimer > 0.0f) {
        const float bound = rider().hitShakeTimer * 2.0f * 1.6f * 0.5f; // half the amplitude either way
        frame(1.0f / 60.0f);
        EXPECT_EQ(view().position, focus() + Vec(0.0f, 0.0f, 5.0f)) << "the eye is not shaken";
        const Vec shake = view().target - focus();
        for (float axis : {shake.x, shake.y, shake.z}) {
            EXPECT_LE(std::abs(axis), bound + 1e-5f);
            largest = std::max(largest, std::abs(axis));
        }
        rider().hitShakeTimer -= 1.0f / 60.0f; // the physics counts it down
    }
    EXPECT_GT(largest, 0.1f) << "it did shake";
    frame(1.0f / 60.0f);
    EXPECT_EQ(view().target, focus()) << "no shake left once the timer is out";
}

TEST_F(FollowCamera, FixedCameraIsLeftAlone) {
    view().mode = CameraSYS::FIXED;
    view().position = {1.0f, 2.0f, 3.0f};
    view().target = {4.0f, 5.0f, 6.0f};
    moveMouse(50.0f, 50.0f);
    frame();
    EXPECT_EQ(view().position, Vec(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(view().target, Vec(4.0f, 5.0f, 6.0f));
    EXPECT_TRUE(cam.firstMouse);
}

TEST_F(FollowCamera, RearViewLooksBackAtTheKnightWithinItsOffsets) {
    rider().heading = 0.5f;
    view().mode = CameraSYS::REAR_VIEW;
    frame();
    EXPECT_NEAR(view().position.x, 2.0f + 8.0f * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(view().position.y, 0.5f + 4.0f, 1e-5f);
    EXPECT_NEAR(view().position.z, -3.0f + 8.0f * std::sin(0.5f), 1e-5f);
    EXPECT_EQ(view().target, focus());
    const float fovy = view().fovy;

    moveMouse(-1000.0f, 1000.0f); // far past both limits, over several frames
    for (int i = 0; i < 5; ++i) {
        moveMouse(-100.0f, 100.0f);
        frame();
    }
    const float a = 60.0f * radians + 0.5f;
    EXPECT_NEAR(view().position.x, 2.0f + 8.0f * std::cos(a), 1e-4f) << "yaw offset stops at +60°";
    EXPECT_NEAR(view().position.y, 0.5f + 4.0f + 0.15f * 30.0f, 1e-4f) << "pitch offset stops at 30°";
    moveMouse(0.0f, -1000.0f);
    for (int i = 0; i < 5; ++i) {
        moveMouse(0.0f, -100.0f);
        frame();
    }
    EXPECT_NEAR(view().position.y, 0.5f + 4.0f - 0.15f * 15.0f, 1e-4f) << "pitch offset stops at −15°";
    EXPECT_EQ(view().fovy, fovy) << "the rear view keeps the field of view";

    // Back to the orbit and then to the rear view again: its offsets restart from 0.
    view().mode = CameraSYS::ORBIT;
    frame();
    view().mode = CameraSYS::REAR_VIEW;
    frame();
    EXPECT_NEAR(view().position.y, 0.5f + 4.0f, 1e-5f);

    rider().heading = std::numeric_limits<float>::quiet_NaN();
    const Vec before = view().position;
    frame();
    EXPECT_EQ(view().position, before) << "a non-finite heading keeps the last placement";
}

} // namespace
