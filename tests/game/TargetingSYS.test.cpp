/*
 * Runs the targeting system through a renderer whose screen projection each test sets, and checks
 * which knight ends up in the player's lock. The fixture's world starts with one player knight at
 * the origin. Its camera looks along +x, so knights at positive x are in front and those at
 * negative x are behind. lockedAfterUpdate runs one update and also checks that the lock's flag
 * and its optional target agree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Graphics/NullRenderer.hpp"
#include "support/ItemWorld.hpp"
#include "systems/TargetingSYS.hpp"

namespace {

// A 1280 x 720 screen whose projection the test chooses: each knight is placed on screen by its
// world x (the test puts knights at distinct x), anything else lands at the centre.
class PlacingRenderer final : public NullRenderer {
public:
    // Keyed by the exact x of the projected point, compared as floats, so each knight in a test
    // needs an x that no other knight shares.
    std::map<float, vexil::vec2D<float>> byRenderX;
    vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera&) const override {
        ++projections;
        const auto found = byRenderX.find(point.x);
        return found != byRenderX.end() ? found->second : vexil::vec2D<float>{640.0f, 360.0f};
    }
    // Mutable because the override is const; it counts every projection so a test can assert that
    // none was made.
    mutable int projections{0};
};

// Looking from the origin (render coordinates) along render +x: world +x is in front.
vexil::Camera lookingAlongX() {
    // Looking from (0,2,0) towards (1,2,0) gives a level view along +x, so the knight at x = -10
    // in the range test is behind the camera.
    vexil::Camera camera;
    camera.position = {0.0f, 2.0f, 0.0f};
    camera.target = {1.0f, 2.0f, 0.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.fovy = 60.0f;
    return camera;
}

struct TargetingSYSTest : ::testing::Test {
    ItemWorld world;
    PlacingRenderer renderer;
    // Declared after renderer, so it is built once renderer exists and is destroyed before it; the
    // system's projections reach renderer while it lives, as the counts and placements show.
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    const TargetingSYS& targeting = TargetingSYS::instance();
    std::uint64_t player = world.addKnight<PlayerTag>(0.0f, 0.0f);

    std::optional<std::uint64_t> lockedAfterUpdate() {
        targeting.update(world.store(), lookingAlongX());
        const TargetingCMP& lock = world.component<TargetingCMP>(player);
        EXPECT_EQ(lock.hasTarget, lock.target.has_value());
        return lock.target;
    }
};

TEST_F(TargetingSYSTest, ThePlayerLocksTheKnightNearestTheScreenCentreWithinTheMargins) {
    world.give(player, ItemType::BootKick);
    struct Case {
        const char* name;
        vexil::vec2D<float> screen;
        bool chosen;
    };
    // On the 1280 x 720 screen, 20 px from an edge is kept and 19 px is dropped. So x 20 and 1260
    // pass while 19 and 1261 fail; y 20 passes and y 701, which is 19 px from the bottom, fails.
    const Case cases[] = {
        {"19 px from the left edge", {19.0f, 360.0f}, false},
        {"20 px from the left edge", {20.0f, 360.0f}, true},
        {"20 px from the right edge", {1260.0f, 360.0f}, true},
        {"19 px from the right edge", {1261.0f, 360.0f}, false},
        {"20 px from the top", {640.0f, 20.0f}, true},
        {"19 px from the bottom", {640.0f, 701.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no lock or knight from an earlier case is seen; only the
        // shared renderer's placement is replaced.
        ItemWorld w;
        const std::uint64_t p = w.addKnight<PlayerTag>(0.0f, 0.0f);
        w.give(p, ItemType::BootKick);
        const std::uint64_t knight = w.addKnight<AITag>(30.0f, 0.0f);
        renderer.byRenderX = {{30.0f, c.screen}};
        targeting.update(w.store(), lookingAlongX());
        const TargetingCMP& lock = w.component<TargetingCMP>(p);
        EXPECT_EQ(lock.hasTarget, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(lock.target, knight);
        }
    }
}

TEST_F(TargetingSYSTest, CentreDistanceRangeAndCameraSideDecide) {
    world.give(player, ItemType::ControlLoss);
    const std::uint64_t offCentre = world.addKnight<AITag>(20.0f, 0.0f);
    const std::uint64_t central = world.addKnight<OnlinePlayerTag>(40.0f, 0.0f);
    const std::uint64_t tied = world.addKnight<AITag>(60.0f, 0.0f);
    world.addKnight<AITag>(800.5f, 0.0f, -300.0f); // out of range, height does not count
    world.addKnight<AITag>(-10.0f, 0.0f);          // behind the camera
    // Measured from the centre (640,360), the off-centre knight is 140 and 60 away, about 152 px.
    // The central and tied knights are each 10 and 10 away, about 14 px, so those two tie and the
    // one added first wins.
    renderer.byRenderX = {{20.0f, {500.0f, 300.0f}}, {40.0f, {650.0f, 350.0f}}, {60.0f, {630.0f, 370.0f}},
                          {800.5f, {640.0f, 360.0f}}, {-10.0f, {640.0f, 360.0f}}};
    EXPECT_EQ(lockedAfterUpdate(), central) << "the tie with a later knight goes to the earlier one";
    // At (700,360) the central knight is 60 px out, so the tied knight at about 14 px now wins.
    renderer.byRenderX[40.0f] = {700.0f, 360.0f};
    EXPECT_EQ(lockedAfterUpdate(), tied);
    world.store().removeEntityById(tied);
    world.store().removeEntityById(central);
    EXPECT_EQ(lockedAfterUpdate(), offCentre);
}

TEST_F(TargetingSYSTest, AKnightExactlyAt800IsInRangeAndTheAimPointIsAboveItsFeet) {
    world.give(player, ItemType::PositionSwap);
    // On the ground this knight is exactly 800 away, which still counts as in range; its z of 3
    // adds nothing to the distance.
    const std::uint64_t far = world.addKnight<AITag>(800.0f, 0.0f, 3.0f);
    renderer.byRenderX = {{800.0f, {640.0f, 300.0f}}};
    EXPECT_EQ(lockedAfterUpdate(), far);
    struct Recording final : NullRenderer {
        mutable float seenY{0.0f};
        vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>& p, const vexil::Camera&) const override {
            seenY = p.y;
            return {640.0f, 360.0f};
        }
    } recording;
    // A second seam routes projections to recording for the rest of the test, so seenY holds the y
    // of the last point projected.
    vexil::ScopedService<IRenderer> seam{recording};
    lockedAfterUpdate();
    EXPECT_FLOAT_EQ(recording.seenY, 4.2f) << "render y = world z + 1.2";
}

TEST_F(TargetingSYSTest, WithoutATargetedItemEveryPlayersLockIsEmptiedWithoutProjecting) {
    const std::uint64_t knight = world.addKnight<AITag>(30.0f, 0.0f);
    world.lock(player, knight); // as the server or an earlier frame left it
    world.give(player, ItemType::Shield);
    EXPECT_EQ(lockedAfterUpdate(), std::nullopt);
    EXPECT_FALSE(world.component<TargetingCMP>(player).hasTarget);
    // The update empties the player's lock without projecting any knight.
    EXPECT_EQ(renderer.projections, 0);
    // An AI knight's lock is the AI's to write.
    world.lock(knight, player);
    // ControlLoss makes the update target again, yet the AI knight's own lock stays as it was set.
    world.give(player, ItemType::ControlLoss);
    lockedAfterUpdate();
    EXPECT_EQ(world.component<TargetingCMP>(knight).target, player);
}

TEST_F(TargetingSYSTest, FindBestTargetIsTheNearestOnTheGround) {
    world.addKnight<AITag>(30.0f, 0.0f);
    const std::uint64_t near = world.addKnight<AITag>(-5.0f, 5.0f, 100.0f);
    world.addBarrel(ItemType::Shield, 1.0f, 0.0f); // not a knight
    // The knight at (-5,5) is about 7.1 away on the ground against 30 for the other, and its
    // height of 100 is ignored; the barrel at 1 is nearer but is not a knight.
    EXPECT_EQ(targeting.findBestTarget(world.store(), world.entity(player)), near);
    ItemWorld empty;
    const std::uint64_t alone = empty.addKnight<PlayerTag>(0.0f, 0.0f);
    // With only the player itself in the world there is nothing to choose, so NO_TARGET comes
    // back.
    EXPECT_EQ(targeting.findBestTarget(empty.store(), empty.entity(alone)), TargetingSYS::NO_TARGET);
}

} // namespace
