#include "systems/ReachableFloor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/MeshFixtures.hpp"

namespace {

using namespace mesh_fixtures;

// Open ground 120 square at height 0, to which each case adds its scenery.
EnvironmentMeshCMP field(const std::function<void(EnvironmentMeshCMP&)>& scenery) {
    EnvironmentMeshCMP mesh;
    addFloor(mesh, -60, -60, 60, 60, 0, 10);
    scenery(mesh);
    return mesh;
}

// A walled pen from (20, 20) to (34, 34), its walls `height` high, open on its x = 20 side over
// y 24 to 30 when `gap`.
void pen(EnvironmentMeshCMP& mesh, float height, bool gap) {
    addWall(mesh, 20, 34, 34, 34, 0, height);
    addWall(mesh, 34, 20, 34, 34, 0, height);
    addWall(mesh, 20, 20, 34, 20, 0, height);
    if (gap) {
        addWall(mesh, 20, 20, 20, 24, 0, height);
        addWall(mesh, 20, 30, 20, 34, 0, height);
    } else {
        addWall(mesh, 20, 20, 20, 34, 0, height);
    }
}

// A block from x 20 to 30 and y -10 to 10 with its top at `height`; with `ramp`, a slope of 18
// degrees runs from its x = 30 side (over y -5 to 5) down to the ground at x = 36.
void block(EnvironmentMeshCMP& mesh, float height, bool ramp) {
    addFloor(mesh, 20, -10, 30, 10, height, 2);
    addWall(mesh, 20, -10, 20, 10, 0, height);
    addWall(mesh, 20, 10, 30, 10, 0, height);
    addWall(mesh, 20, -10, 30, -10, 0, height);
    if (!ramp) {
        addWall(mesh, 30, -10, 30, 10, 0, height);
        return;
    }
    addWall(mesh, 30, -10, 30, -5, 0, height);
    addWall(mesh, 30, 5, 30, 10, 0, height);
    addQuad(mesh, {30, -5, height}, {36, -5, 0}, {36, 5, 0}, {30, 5, height});
    addTriangle(mesh, {30, -5, 0}, {36, -5, 0}, {30, -5, height});
    addTriangle(mesh, {30, 5, 0}, {36, 5, 0}, {30, 5, height});
}

// Whether knights ride to a point from the centre, and whether it is a place to drop a barrel:
// round walls and up ramps and low steps, never into a closed pen, over a hedge-high wall or up
// the face of a platform, and not close by a wall.
TEST(ReachableFloor, KnightsReachWhatTheyCanRideToAndBarrelsLandClearOfWalls) {
    struct Case {
        std::string scenery;
        std::function<void(EnvironmentMeshCMP&)> build;
        float x, y;
        bool reachable, dropSpot;
    };
    const Case cases[] = {
        {"open ground", [](EnvironmentMeshCMP&) {}, 25, 25, true, true},
        {"open ground, by the centre", [](EnvironmentMeshCMP&) {}, 0.2f, -0.3f, true, true},
        {"beyond the floor's edge", [](EnvironmentMeshCMP&) {}, 62, 0, false, false},
        {"in a closed pen", [](EnvironmentMeshCMP& m) { pen(m, 1.5f, false); }, 27, 27, false, false},
        {"in a pen with a way in", [](EnvironmentMeshCMP& m) { pen(m, 1.5f, true); }, 27, 27, true, true},
        {"in a pen by its wall", [](EnvironmentMeshCMP& m) { pen(m, 1.5f, true); }, 32, 27, true, false},
        {"in a pen of walls lower than the probes", [](EnvironmentMeshCMP& m) { pen(m, 0.6f, false); }, 27, 27, true,
         true},
        {"just outside a closed pen", [](EnvironmentMeshCMP& m) { pen(m, 1.5f, false); }, 18, 27, true, false},
        {"clear of a closed pen", [](EnvironmentMeshCMP& m) { pen(m, 1.5f, false); }, 14, 27, true, true},
        {"on top of a platform", [](EnvironmentMeshCMP& m) { block(m, 2.0f, false); }, 25, 0, false, false},
        {"on top of a platform with a ramp", [](EnvironmentMeshCMP& m) { block(m, 2.0f, true); }, 25, 0, true, true},
        {"on a ramp 10 wide, its sides' walls within reach", [](EnvironmentMeshCMP& m) { block(m, 2.0f, true); }, 33,
         0, true, false},
        {"on top of a low step", [](EnvironmentMeshCMP& m) { block(m, 0.6f, false); }, 25, 0, true, true},
        {"on top of a tall crate", [](EnvironmentMeshCMP& m) { block(m, 3.0f, false); }, 25, 0, false, false},
        {"at the foot of a tall crate", [](EnvironmentMeshCMP& m) { block(m, 3.0f, false); }, 18, 0, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.scenery);
        EnvironmentMeshCMP mesh = field(row.build);
        const ReachableFloor grid{mesh, {{0.0f, 0.0f}}};
        EXPECT_EQ(grid.reachable(row.x, row.y), row.reachable);
        EXPECT_EQ(grid.dropSpot(row.x, row.y), row.dropSpot);
        EXPECT_GT(grid.dropSpots(), 10000u);
        EXPECT_TRUE(grid.describes(mesh));
    }
}

TEST(ReachableFloor, WithoutFloorUnderAnyStartNothingIsReachable) {
    EnvironmentMeshCMP mesh;
    addFloor(mesh, 10, 10, 20, 20, 0);
    const ReachableFloor grid{mesh, {{0.0f, 0.0f}, {-30.0f, 5.0f}}};
    EXPECT_FALSE(grid.reachable(15, 15));
    EXPECT_EQ(grid.dropSpots(), 0u);
    ReachableFloor::Point spot{};
    EXPECT_FALSE(grid.nearestDropSpot(15, 15, spot));
}

TEST(ReachableFloor, TheNearestDropSpotIsTheCellCentreClosestToThePoint) {
    EnvironmentMeshCMP mesh = field([](EnvironmentMeshCMP& m) { pen(m, 1.5f, false); });
    const ReachableFloor grid{mesh, {{0.0f, 0.0f}}};
    ReachableFloor::Point spot{};
    ASSERT_TRUE(grid.nearestDropSpot(27.2f, 27.1f, spot)); // the middle of the closed pen
    EXPECT_TRUE(grid.dropSpot(spot.x, spot.y));
    // The pen's walls stand 7 from its middle; the clear ground starts 5 beyond them (the
    // clearance, and a cell for the walls found only where they cross the grid's lines).
    EXPECT_NEAR(std::hypot(spot.x - 27.2f, spot.y - 27.1f), 12.3f, 0.5f);
}

} // namespace
