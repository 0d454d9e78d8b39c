/*
 * Tests the environment system singleton: its OBJ loader, the slope test for walls, and the wall
 * probes, raycasts and ground queries. The loader fills an EnvironmentMeshCMP with vertices whose
 * y and z are swapped, three corner points per accepted face, and one isWall flag per face. It
 * warns on stderr about skipped lines and returns an empty string on success or a problem text
 * otherwise. Each query runs in both Search::Indexed and Search::Full modes, and the two must give
 * identical answers, checked on hand-built and randomised scenes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include "components/Components.hpp"
#include "support/MeshFixtures.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "systems/EnvironmentSYS.hpp"

namespace {

using vec3 = vexil::vec3D<float>;
using Search = EnvironmentSYS::Search;
// Every test shares this one instance; the meshes come in through each call's store or mesh list.
const EnvironmentSYS& env() { return EnvironmentSYS::instance(); }

// Writes text to arena.obj inside a temporary working directory that lives only through the load,
// and captures stderr so warnings can be checked. The loader's return value is dropped here; pass
// warnings as null to discard them.
EnvironmentMeshCMP loadText(const std::string& text, std::string* warnings = nullptr) {
    TemporaryWorkingDirectory dir;
    std::ofstream{"arena.obj"} << text;
    EnvironmentMeshCMP mesh;
    testing::internal::CaptureStderr();
    env().loadEnvironmentOBJ("arena.obj", mesh);
    const std::string err = testing::internal::GetCapturedStderr();
    if (warnings != nullptr) *warnings = err;
    return mesh;
}

const std::string TRIANGLE_VERTICES = "v 0 0 0\nv 1 0 0\nv 0 0 1\nv 5 5 5\nv 6 5 5\nv 5 5 6\n";

TEST(EnvironmentSYS, ReadsEveryAcceptedCornerFormAsTheSameTriangle) {
    // Plain, v/vt/vn, v//vn and v/vt corners, a fourth corner, tabs, doubled spaces and a CR
    // ending. Each must yield the first triangle and no warning; the fourth corner adds nothing.
    for (const std::string face : {"f 1 2 3", "f 1/1/1 2/2/2 3/3/3", "f 1//4 2//5 3//6", "f 1/7 2/8 3/9",
                                   "f 1 2 3 4", "f\t1  2 3\r"}) {
        SCOPED_TRACE(face);
        std::string warnings;
        const EnvironmentMeshCMP mesh =
            loadText("# comment\n\no arena\nvn 0 1 0\nvt 0 0\ns off\n" + TRIANGLE_VERTICES + face + "\n", &warnings);
        ASSERT_EQ(mesh.triangles.size(), 3u);
        EXPECT_EQ(mesh.triangles[0], (vec3{0, 0, 0}));
        EXPECT_EQ(mesh.triangles[1], (vec3{1, 0, 0}));
        EXPECT_EQ(mesh.triangles[2], (vec3{0, 1, 0})) << "file (0, 0, 1) is world (0, 1, 0): y and z swap";
        ASSERT_EQ(mesh.isWall.size(), 1u);
        EXPECT_FALSE(mesh.isWall[0]);
        EXPECT_EQ(mesh.vertices.size(), 6u);
        EXPECT_EQ(warnings, "");
    }
    // Single vertex trace: file (1, 2, 3) is stored as (1, 3, 2).
    EXPECT_EQ(loadText("v 1 2 3\n").vertices.at(0), (vec3{1, 3, 2}));
}

TEST(EnvironmentSYS, SkipsBadFaceLinesNamingFileAndLineAndKeepsFlagsAligned) {
    // Each bad line sits between two good faces: the good ones must both load, with one flag each.
    for (const std::string bad : {"f 0 1 2", "f -1 2 3", "f 1 2 99", "f 1 2", "f /1 2 3", "f 1x 2 3",
                                  "f 99999999999999999999 2 3", "f 1 2 7"}) {
        SCOPED_TRACE(bad);
        std::string warnings;
        const EnvironmentMeshCMP mesh =
            loadText(TRIANGLE_VERTICES + "f 1 2 3\n" + bad + "\nv 0 0 0\nv 0 1 0\nv 0 0 1\nf 7 8 9\n", &warnings);
        ASSERT_EQ(mesh.triangles.size(), 6u);
        ASSERT_EQ(mesh.isWall.size(), 2u);
        EXPECT_FALSE(mesh.isWall[0]);
        EXPECT_TRUE(mesh.isWall[1]) << "the upright face after the bad line keeps its own flag";
        EXPECT_NE(warnings.find("arena.obj:8: face skipped"), std::string::npos) << warnings;
    }
}

TEST(EnvironmentSYS, SkipsVertexLinesWithoutThreeNumbersAndFacesOnNonFiniteVertices) {
    std::string warnings;
    // Vertex lines missing a number are skipped and take no index: "f 1 2 3" refers to the first
    // three kept vertices, and the infinite one becomes vertex 4.
    const EnvironmentMeshCMP mesh = loadText("v 1 2\nv a b c\nv 0 0 0\nv 1 0 0\nv 0 0 1\nv inf 0 0\nf 1 2 3\nf 1 2 4\n",
                                             &warnings);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    // Only "f 1 2 3" is kept; the face that touches the non-finite vertex is dropped with its own
    // warning.
    EXPECT_EQ(mesh.triangles.size(), 3u);
    EXPECT_EQ(mesh.isWall.size(), 1u);
    EXPECT_NE(warnings.find("arena.obj:1: vertex skipped"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("arena.obj:8: face skipped: vertex 4 is not finite"), std::string::npos) << warnings;
}

// What makes a file unusable as an arena is handed back for the caller to report (the match ends
// the program, the server refuses to start), not printed by the loader.
TEST(EnvironmentSYS, AFileThatGivesNoTrianglesSaysWhyAndAMissingOneLeavesTheMeshAsItWas) {
    TemporaryWorkingDirectory dir;
    std::ofstream{"empty.obj"};
    std::ofstream{"only-vertices.obj"} << TRIANGLE_VERTICES;
    std::ofstream{"bad-faces.obj"} << TRIANGLE_VERTICES << "f 1 2\nf 0 1 2\n";
    std::ofstream{"good.obj"} << TRIANGLE_VERTICES << "f 1 2 3\n";
    std::filesystem::create_directory("folder.obj");
    struct Case {
        const char* path;
        const char* problem;
    };
    // A directory opens but reads as empty, so it is reported as holding no triangles, not as a
    // missing file.
    const Case cases[] = {{"./assets/collisions/nowhere.obj", "file not found"},
                          {"empty.obj", "holds no triangles"},
                          {"only-vertices.obj", "holds no triangles"},
                          {"bad-faces.obj", "holds no triangles"},
                          {"folder.obj", "holds no triangles"},
                          {"good.obj", ""}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        EnvironmentMeshCMP mesh;
        testing::internal::CaptureStderr();
        EXPECT_EQ(env().loadEnvironmentOBJ(row.path, mesh), row.problem);
        const std::string printed = testing::internal::GetCapturedStderr();
        // Problems go back to the caller as text; the loader itself must not print a "cannot load"
        // message.
        EXPECT_EQ(printed.find("cannot load"), std::string::npos) << printed;
    }

    EnvironmentMeshCMP kept;
    mesh_fixtures::addTriangle(kept, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // A missing file leaves an already-filled mesh untouched, so neither triangles nor flags are
    // cleared.
    EXPECT_EQ(env().loadEnvironmentOBJ("./assets/collisions/nowhere.obj", kept), "file not found");
    EXPECT_EQ(kept.triangles.size(), 3u);
    EXPECT_EQ(kept.isWall.size(), 1u);
}

TEST(EnvironmentSYS, ClassifiesWallsBySlope) {
    struct Case {
        const char* name;
        vec3 a, b, c;
        bool wall;
    };
    // World z is up. A ramp rising 1 over 2 slopes about 26.6 degrees, under the 45-degree limit;
    // 2 over 1 slopes about 63.4 degrees, a wall. Collinear points have no slope and count as
    // floor.
    const Case cases[] = {
        {"upright quad half", {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, true},
        {"flat", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, false},
        {"ramp rising 1 over 2", {0, 0, 0}, {2, 0, 1}, {2, 1, 1}, false},
        {"ramp rising 2 over 1", {0, 0, 0}, {1, 0, 2}, {1, 1, 2}, true},
        {"degenerate", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(env().isWall(k.a, k.b, k.c, 45.0f), k.wall) << k.name;
}

// A store with an optional arena-mesh entity and a knight carrying a transform and a probe. The
// knight is found again by id on every access.
struct ProbeWorld {
    std::unique_ptr<vexil::EntityManager> store = std::make_unique<vexil::EntityManager>(8);
    std::uint64_t knight = 0;

    explicit ProbeWorld(bool withMesh) {
        if (withMesh) {
            EnvironmentMeshCMP mesh;
            // A wall across x = 0, facing the knight that stands at negative x.
            mesh_fixtures::addWall(mesh, 0, -20, 0, 20, 0, 8);
            store->addComponent<EnvironmentMeshCMP>(store->createEntity(), std::move(mesh));
        }
        auto& e = store->createEntity();
        store->addComponent<TransformCMP>(e);
        store->addComponent<EnvironmentProbeCMP>(e);
        knight = e.id;
    }
    TransformCMP& transform() { return store->getComponent<TransformCMP>(*store->getEntityById(knight)); }
    EnvironmentProbeCMP& probe() { return store->getComponent<EnvironmentProbeCMP>(*store->getEntityById(knight)); }
};

TEST(EnvironmentSYS, ProbesFlagExactlyTheDirectionsThatMeetAWallWithinReach) {
    for (const Search search : {Search::Indexed, Search::Full}) {
        ProbeWorld world{true};
        world.transform() = {-2.5f, 0.0f, 0.0f};
        env().update(*world.store, search);
        for (std::size_t i = 0; i < EnvironmentProbeCMP::DIRECTIONS; ++i) {
            // Direction i meets x = 0 at distance 2.5 / cos(angle) when it points towards +x.
            const float c = EnvironmentSYS::probeDirection(i).x;
            // Expected rule, consistent with the reach of 3 the checks below imply. At x = −2.5,
            // direction 0 hits at 2.5. At 18 degrees, 2.5 / cos 18° ≈ 2.63 is within reach; at 36
            // degrees, ≈ 3.09 is beyond it.
            const bool expected = c > 0.0f && 2.5f / c < 3.0f;
            EXPECT_EQ(world.probe().blocked[i], expected) << "direction " << i;
        }
        EXPECT_TRUE(world.probe().blocked[0]);
        EXPECT_TRUE(world.probe().blocked[1]);  // 18 degrees: 2.63
        EXPECT_FALSE(world.probe().blocked[2]); // 36 degrees: 3.09

        world.transform() = {-3.5f, 0.0f, 0.0f};
        env().update(*world.store, search);
        // At 3.5 every direction's hit lies beyond reach, so the probe returns to its default
        // flags.
        EXPECT_EQ(world.probe().blocked, EnvironmentProbeCMP{}.blocked);
    }
}

TEST(EnvironmentSYS, ProbesAreLeftAloneWithoutAMesh) {
    ProbeWorld world{false};
    // A flag set by hand must survive an update when no entity holds an environment mesh, because
    // the probes are not reset.
    world.probe().blocked[3] = true;
    env().update(*world.store);
    EXPECT_TRUE(world.probe().blocked[3]);
}

TEST(EnvironmentSYS, RaycastReportsTheNearestHitAndLeavesDistanceAloneOnAMiss) {
    auto store = std::make_unique<vexil::EntityManager>(8);
    EnvironmentMeshCMP mesh;
    mesh_fixtures::addWall(mesh, 5, -1, 5, 1, -1, 1);
    mesh_fixtures::addWall(mesh, 3, -1, 3, 1, -1, 1);
    store->addComponent<EnvironmentMeshCMP>(store->createEntity(), std::move(mesh));
    for (const Search search : {Search::Indexed, Search::Full}) {
        // Walls at x = 3 and x = 5 lie in the same line: the hit reported must be the nearer one,
        // 3, whichever was added first.
        float distance = -1.0f;
        EXPECT_TRUE(env().raycast(*store, {0, 0, 0}, {1, 0, 0}, 10.0f, distance, search));
        EXPECT_FLOAT_EQ(distance, 3.0f);
        // Reset so that both misses below can show the distance is left as it was.
        distance = -1.0f;
        EXPECT_FALSE(env().raycast(*store, {0, 0, 0}, {1, 0, 0}, 2.5f, distance, search));
        EXPECT_FALSE(env().raycast(*store, {0, 0, 0}, {-1, 0, 0}, 10.0f, distance, search));
        EXPECT_EQ(distance, -1.0f);
    }
}

TEST(EnvironmentSYS, GroundIsTheFloorWithinStepReachNotOneOverhead) {
    EnvironmentMeshCMP mesh;
    mesh_fixtures::addFloor(mesh, -5, -5, 5, 5, 0);
    mesh_fixtures::addFloor(mesh, -5, -5, 0, 5, 1.5f); // a step within reach
    mesh_fixtures::addFloor(mesh, 0, -5, 5, 5, 6.0f);  // a bridge overhead
    std::vector<EnvironmentMeshCMP*> meshes{&mesh};
    struct Case {
        float x, feet;
        bool found;
        float height;
    };
    // Floor at 0 everywhere, a step at 1.5 over x < 0 and a bridge at 6 over x > 0. A rise of 1.5
    // from the feet is within step reach; 6 from feet at 0 is not. Below every surface, the lowest
    // one is chosen.
    const Case cases[] = {
        {-2, 0.0f, true, 1.5f},   // the step lifts
        {2, 0.0f, true, 0.0f},    // the bridge is overhead: stand on the floor under it
        {2, 4.5f, true, 6.0f},    // within reach of the bridge: stand on it
        {2, -9.0f, true, 0.0f},   // below everything: the lowest surface holds
        {8, 0.0f, false, 0.0f},   // off the mesh
    };
    for (const Search search : {Search::Indexed, Search::Full})
        for (const Case& k : cases) {
            const EnvironmentSYS::Ground g = env().groundAt(meshes, k.x, 0.0f, k.feet, search);
            EXPECT_EQ(g.found, k.found) << k.x << " " << k.feet;
            if (k.found) {
                EXPECT_EQ(g.height, k.height) << k.x << " " << k.feet;
            }
        }
}

// The grids only narrow the candidates: every query must answer as the full scan does.
TEST(EnvironmentSYS, IndexedQueriesAgreeWithTheFullScanOnRandomProbes) {
    auto store = std::make_unique<vexil::EntityManager>(8);
    EnvironmentMeshCMP arena = mesh_fixtures::syntheticArena(3000);
    // Scattered odd triangles on top: slanted, tiny, huge, overlapping.
    std::mt19937 rng{1234};
    std::uniform_real_distribution<float> pos{-70.0f, 70.0f}, off{-6.0f, 6.0f}, height{-3.0f, 10.0f};
    for (int k = 0; k < 300; ++k) {
        const vec3 a{pos(rng), pos(rng), height(rng)};
        mesh_fixtures::addTriangle(arena, a, {a.x + off(rng), a.y + off(rng), height(rng)},
                                   {a.x + off(rng), a.y + off(rng), height(rng)});
    }
    // A huge flat triangle under most of the area, so most ground queries find something.
    mesh_fixtures::addTriangle(arena, {-100, -100, -1}, {100, -100, -1}, {0, 100, -1});
    store->addComponent<EnvironmentMeshCMP>(store->createEntity(), std::move(arena));
    const std::vector<EnvironmentMeshCMP*> meshes = env().meshes(*store);

    std::uniform_real_distribution<float> unit{-1.0f, 1.0f}, length{0.5f, 80.0f};
    int grounded = 0, blockedSome = 0, hits = 0;
    for (int k = 0; k < 4000; ++k) {
        const float x = pos(rng), y = pos(rng), z = height(rng);
        const auto indexed = env().groundAt(meshes, x, y, z, Search::Indexed);
        const auto full = env().groundAt(meshes, x, y, z, Search::Full);
        ASSERT_EQ(indexed.found, full.found) << x << " " << y << " " << z;
        if (full.found) {
            // Heights are compared exactly, not approximately: the index must lead to the same
            // answer, not a nearby one.
            ASSERT_EQ(indexed.height, full.height) << x << " " << y << " " << z;
        }
        grounded += full.found;

        std::array<bool, EnvironmentProbeCMP::DIRECTIONS> a{}, b{};
        env().probeWalls(meshes, {x, y, z}, a, Search::Indexed);
        env().probeWalls(meshes, {x, y, z}, b, Search::Full);
        ASSERT_EQ(a, b) << x << " " << y << " " << z;
        blockedSome += a != std::array<bool, EnvironmentProbeCMP::DIRECTIONS>{};

        vec3 d{unit(rng), unit(rng), unit(rng)};
        d = d / d.length();
        const float reach = length(rng);
        float di = -1.0f, df = -1.0f;
        const bool hi = env().raycast(*store, {x, y, z}, d, reach, di, Search::Indexed);
        const bool hf = env().raycast(*store, {x, y, z}, d, reach, df, Search::Full);
        ASSERT_EQ(hi, hf) << x << " " << y << " " << z;
        // Exact equality again: both modes must report the same hit distance.
        ASSERT_EQ(di, df);
        hits += hf;
    }
    // The probes must have exercised every outcome, not only misses.
    EXPECT_GT(grounded, 1000);
    EXPECT_GT(blockedSome, 100);
    EXPECT_GT(hits, 1000);
}

} // namespace
