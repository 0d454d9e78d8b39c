// The five generated arenas, read as the game reads their collision meshes (y up in the file,
// floors and walls told apart by slope), checked against what the knights' physics, wall probes,
// respawn and camera rely on. A small reader of its own keeps the test independent of the game's.
#include <gtest/gtest.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A triangle as read from the file, y up; its measures use the unnormalised cross product of two
// edges, whose length is twice the area.
struct Triangle {
    glm::vec3 a, b, c;
    glm::vec3 normal() const { return glm::cross(b - a, c - a); }
    // 0.70710677 is cos 45 degrees, so slopes up to 45 degrees are floor and steeper ones wall;
    // the absolute value ignores winding.
    bool isFloor() const { return std::abs(glm::normalize(normal()).y) >= 0.70710677f; }
    float area() const { return 0.5f * glm::length(normal()); }
    float top() const { return std::max({a.y, b.y, c.y}); }
    float bottom() const { return std::min({a.y, b.y, c.y}); }
};

struct ObjMesh {
    std::vector<Triangle> triangles;
    std::vector<std::string> problems; // syntax the game's reader would misread, with the line number
};

// Reads only 'v' lines and 'f' lines of three plain 1-based indices, skipping blanks and '#'
// comments and recording anything else as a problem; an unopenable file gives an empty mesh, which
// fails SetUp.
ObjMesh readObj(const std::string& path) {
    ObjMesh mesh;
    // Binary mode keeps any '\r' in the line on every platform, so the check below sees it.
    std::ifstream file{path, std::ios::binary};
    if (!file) {
        mesh.problems.push_back("cannot open " + path);
        return mesh;
    }
    std::vector<glm::vec3> vertices;
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.find('\r') != std::string::npos) mesh.problems.push_back(where + "carriage return");
        std::istringstream in{line};
        std::string kind;
        in >> kind;
        if (kind.empty() || kind[0] == '#') continue;
        if (kind == "v") {
            glm::vec3 v;
            if (!(in >> v.x >> v.y >> v.z)) mesh.problems.push_back(where + "vertex without three numbers");
            // Kept even when malformed, so later face indices still count every 'v' line.
            vertices.push_back(v);
        } else if (kind == "f") {
            std::vector<std::string> tokens;
            for (std::string token; in >> token;) tokens.push_back(token);
            std::vector<glm::vec3> corners;
            for (const std::string& token : tokens) {
                // Only decimal digits pass: relative (negative) indices and slash forms such as
                // 3/1/2 read as 0 and are reported.
                const bool plain = !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
                const long index = plain ? std::stol(token) : 0;
                // Only vertices already read count; the break leaves fewer than three corners, so
                // the face is dropped.
                if (index < 1 || index > static_cast<long>(vertices.size())) {
                    mesh.problems.push_back(where + "corner '" + token + "' is not a vertex read before");
                    break;
                }
                corners.push_back(vertices[static_cast<std::size_t>(index - 1)]);
            }
            // Four valid corners are reported here and not kept either: polygons are never split.
            if (tokens.size() != 3) mesh.problems.push_back(where + std::to_string(tokens.size()) + " corners");
            if (corners.size() == 3) mesh.triangles.push_back({corners[0], corners[1], corners[2]});
        } else {
            mesh.problems.push_back(where + "unexpected '" + kind + "' line");
        }
    }
    return mesh;
}

// Plan-view (x, z) barycentric test: the height of the triangle over p, if it covers p.
std::optional<float> heightOver(const Triangle& t, glm::vec2 p) {
    // The vec2's y holds the file's z; d is twice the projected signed area, near 0 for a wall
    // seen from above, so walls yield no height. Edges count as covered. Example: corners (0,0),
    // (1,0), (0,1) at heights 0, 1, 2 and p (0.25, 0.25) give d 1, weights 0.5, 0.25, 0.25 and
    // height 0.75.
    const glm::vec2 a{t.a.x, t.a.z}, b{t.b.x, t.b.z}, c{t.c.x, t.c.z};
    const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::abs(d) < 1e-6f) return std::nullopt;
    const float l1 = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
    const float l2 = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
    const float l3 = 1.0f - l1 - l2;
    if (l1 < 0.0f || l2 < 0.0f || l3 < 0.0f) return std::nullopt;
    return l1 * t.a.y + l2 * t.b.y + l3 * t.c.y;
}

// Every floor height over a plan-view point.
std::vector<float> floorsOver(const ObjMesh& mesh, glm::vec2 p) {
    // Only floor triangles count, so the number of heights is the number of floor surfaces over p;
    // a point on a shared edge counts twice.
    std::vector<float> heights;
    for (const Triangle& t : mesh.triangles)
        if (t.isFloor())
            if (const auto h = heightOver(t, p)) heights.push_back(*h);
    return heights;
}

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len = glm::dot(ab, ab);
    const float s = len > 0.0f ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + s * ab));
}

// Plan-view distance from p to a triangle's shadow on the ground.
float planDistance(const Triangle& t, glm::vec2 p) {
    // Flattened to y 0, the barycentric test becomes a plan-view inside test; a wall flattens to a
    // degenerate triangle, so its distance is to its footprint's edges.
    const Triangle flat{{t.a.x, 0, t.a.z}, {t.b.x, 0, t.b.z}, {t.c.x, 0, t.c.z}};
    if (heightOver(flat, p)) return 0.0f;
    const glm::vec2 a{t.a.x, t.a.z}, b{t.b.x, t.b.z}, c{t.c.x, t.c.z};
    return std::min({segmentDistance(p, a, b), segmentDistance(p, b, c), segmentDistance(p, c, a)});
}

// Möller–Trumbore, both faces: the distance along a unit direction, if hit within `limit`.
std::optional<float> rayHit(glm::vec3 origin, glm::vec3 direction, const Triangle& t, float limit) {
    const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a, p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-7f) return std::nullopt;
    const glm::vec3 s = origin - t.a;
    const float u = glm::dot(s, p) / det;
    // u and v are the hit point's barycentric weights; outside [0, 1], or with u + v over 1, the
    // ray misses.
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float d = glm::dot(e2, q) / det;
    // With a unit direction d is a distance; hits at or behind the origin, and at or past limit,
    // are rejected.
    if (d <= 1e-7f || d >= limit) return std::nullopt;
    return d;
}

// The nearest wall a horizontal ray meets within `limit`, as the wall probes and dash see walls.
std::optional<float> wallAlong(const ObjMesh& mesh, glm::vec3 origin, glm::vec3 direction, float limit) {
    std::optional<float> nearest;
    for (const Triangle& t : mesh.triangles)
        if (!t.isFloor())
            if (const auto d = rayHit(origin, direction, t, nearest.value_or(limit))) nearest = d;
    return nearest;
}

glm::vec3 heading(float degrees) {
    const float a = glm::radians(degrees);
    return {std::cos(a), 0.0f, std::sin(a)};
}

// The eight opponent spawn points, in file coordinates (x, z).
const std::vector<glm::vec2> kSpawns{{50, 0}, {35, 35}, {0, 50}, {-35, 35}, {-50, 0}, {-35, -35}, {0, -50}, {35, -35}};

// glb names the drawn model under ./assets/glb, obj the collision mesh under ./assets/collisions.
struct Arena {
    std::string glb;
    std::string obj;
    float highestGround;  // the top of any platform or obstacle
    bool contained;       // walls at least 6 high all round; no floor beyond them
};

const std::vector<Arena> kArenas{
    {"s_space", "space", 0.0f, false},
    {"coliseo", "coliseo", 0.0f, true},
    {"garden", "garden", 1.5f, false},
    {"park", "park", 2.0f, false},
    {"house", "house", 3.0f, true},
};

void PrintTo(const Arena& arena, std::ostream* out) { *out << arena.obj; }

std::string objPath(const Arena& arena) { return "./assets/collisions/" + arena.obj + "_collisions.obj"; }

class ArenaMesh : public testing::TestWithParam<Arena> {
protected:
    void SetUp() override {
        mesh = readObj(objPath(GetParam()));
        // A fatal failure in SetUp skips the test body, so no test below runs on an unread mesh.
        ASSERT_FALSE(mesh.triangles.empty()) << objPath(GetParam());
    }
    ObjMesh mesh;
};

TEST_P(ArenaMesh, IsPlainVerticesAndTrianglesWithinTheBudgetAndWithoutSlivers) {
    // The streamed message is evaluated only on failure, so front() runs only when there is a
    // problem; only the first is shown.
    EXPECT_TRUE(mesh.problems.empty()) << mesh.problems.front();
    EXPECT_LE(mesh.triangles.size(), 5000u);
    for (const Triangle& t : mesh.triangles) EXPECT_GE(t.area(), 0.01f) << "a sliver at " << t.a.x << ", " << t.a.y << ", " << t.a.z;
}

TEST_P(ArenaMesh, GroundIsOneSurfaceAtHeightZeroAtTheCentreAndEverySpawnPointAndCoversRadius54) {
    std::vector<glm::vec2> required = kSpawns;
    required.emplace_back(0.0f, 0.0f);
    for (const glm::vec2 p : required) {
        // The small offset moves each point off edges shared by triangles, where heightOver would
        // report the same floor twice.
        const std::vector<float> floors = floorsOver(mesh, p + glm::vec2{0.013f, 0.007f}); // off the grid's shared edges
        ASSERT_EQ(floors.size(), 1u) << "at " << p.x << ", " << p.y;
        EXPECT_NEAR(floors[0], 0.0f, 1e-4f) << "at " << p.x << ", " << p.y;
    }
    // A dense sample of the playing area: ground everywhere, never a second floor over it.
    int samples = 0;
    // The disc of radius 54 holds about 9161 / (2.07 * 2.11), roughly 2100 samples, so the count
    // check catches a loop that samples little.
    for (float x = -54.0f; x <= 54.0f; x += 2.07f)
        for (float z = -54.0f; z <= 54.0f; z += 2.11f) {
            const glm::vec2 p{x + 0.0123f, z + 0.0071f};
            if (glm::length(p) > 54.0f) continue;
            ++samples;
            const std::vector<float> floors = floorsOver(mesh, p);
            // Exactly one surface: a raised platform must replace the ground beneath it, not lie
            // over it.
            ASSERT_EQ(floors.size(), 1u) << "floor surfaces over " << p.x << ", " << p.y;
            EXPECT_GE(floors[0], -1e-4f);
            EXPECT_LE(floors[0], GetParam().highestGround + 1e-4f);
        }
    EXPECT_GT(samples, 1800);
}

TEST_P(ArenaMesh, LeavesTheCentreColumnClearForRespawnsAndTheVictoryCamera) {
    for (const Triangle& t : mesh.triangles) {
        // Only geometry reaching into the band between 0.05 and 15 counts; the ground and anything
        // wholly above 15 are ignored.
        if (t.top() <= 0.05f || t.bottom() >= 15.0f) continue;
        EXPECT_GE(planDistance(t, {0, 0}), 7.0f) << "geometry up to height " << t.top() << " near the centre";
    }
}

TEST_P(ArenaMesh, WallsAreFinelyCutAndKeepAwayFromTheSpawnPoints) {
    for (const Triangle& t : mesh.triangles) {
        // Only walls are checked: each edge at most 6 long, and the footprint at least 4 from
        // every spawn point.
        if (t.isFloor()) continue;
        for (const auto& [p, q] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
            EXPECT_LE(glm::length(q - p), 6.0f) << "a wall edge the probes could miss";
        for (const glm::vec2 spawn : kSpawns) EXPECT_GE(planDistance(t, spawn), 4.0f) << "a wall near spawn " << spawn.x << ", " << spawn.y;
    }
}

TEST_P(ArenaMesh, ContainsKnightsOnlyWhereItIsWalledAndHasNoFloorBeyondItsWalls) {
    int open = 0;
    // 72 rays from 0.5 degrees in steps of 5, from the centre at heights 1 and 6, each up to 100.
    for (float degrees = 0.5f; degrees < 360.0f; degrees += 5.0f) {
        const glm::vec3 d = heading(degrees);
        const auto low = wallAlong(mesh, {0, 1, 0}, d, 100.0f), high = wallAlong(mesh, {0, 6, 0}, d, 100.0f);
        if (!GetParam().contained) {
            // An open arena counts the directions with no wall within 100 at height 1; at least
            // one must exist.
            open += low ? 0 : 1;
            continue;
        }
        EXPECT_TRUE(low && high) << "no wall 6 high toward " << degrees << " degrees";
        // Past the containing wall (the one above any obstacle) there is nothing to land on.
        if (high) {
            // The height-6 hit is used because the height-1 ray may stop at a nearer, lower
            // obstacle.
            EXPECT_TRUE(floorsOver(mesh, glm::vec2{d.x, d.z} * (*high + 0.5f)).empty()) << "floor behind the wall at " << degrees;
        }
    }
    if (!GetParam().contained) {
        EXPECT_GT(open, 0) << "no way out at knight height";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryArena, ArenaMesh, testing::ValuesIn(kArenas), 
                         [](const testing::TestParamInfo<Arena>& arena) { return arena.param.obj; });

// The drawn model and the collision mesh share one frame: same plan-view extent, floor at 0.
TEST(ArenaMeshes, EachDrawnModelSpansItsCollisionMesh) {
    for (const Arena& arena : kArenas) {
        SCOPED_TRACE(arena.glb);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile("./assets/glb/" + arena.glb + ".glb", aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        glm::vec3 drawnMin{1e9f}, drawnMax{-1e9f}, solidMin{1e9f}, solidMax{-1e9f};
        // Bounds come from each mesh's own vertex array; node transforms are not applied.
        for (unsigned m = 0; m < scene->mNumMeshes; ++m)
            for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) {
                const aiVector3D& p = scene->mMeshes[m]->mVertices[v];
                drawnMin = glm::min(drawnMin, glm::vec3{p.x, p.y, p.z});
                drawnMax = glm::max(drawnMax, glm::vec3{p.x, p.y, p.z});
            }
        for (const Triangle& t : readObj(objPath(arena)).triangles)
            for (const glm::vec3& p : {t.a, t.b, t.c}) {
                solidMin = glm::min(solidMin, p);
                solidMax = glm::max(solidMax, p);
            }
        // Only x and z (axes 0 and 2) are compared, within 0.5; height is checked only as the
        // collision floor's minimum.
        for (const int axis : {0, 2}) {
            EXPECT_NEAR(drawnMin[axis], solidMin[axis], 0.5f) << "axis " << axis;
            EXPECT_NEAR(drawnMax[axis], solidMax[axis], 0.5f) << "axis " << axis;
        }
        EXPECT_NEAR(solidMin.y, 0.0f, 1e-4f) << "the collision floor is not at 0";
    }
}

const Arena& arenaNamed(const std::string& obj) {
    // The name must be in kArenas, since find_if's result is dereferenced directly.
    return *std::find_if(kArenas.begin(), kArenas.end(), [&](const Arena& a) { return a.obj == obj; });
}

TEST(ArenaMeshes, SpaceIsAnOpenDiscWithAFallOffEdgeAllRound) {
    const ObjMesh mesh = readObj(objPath(arenaNamed("space")));
    for (const Triangle& t : mesh.triangles) EXPECT_TRUE(t.isFloor()) << "a wall on the open disc";
    // 48 directions from 0.3 degrees in steps of 7.5: one floor at radius 57, none at 59, so the
    // edge lies between all round.
    for (float degrees = 0.3f; degrees < 360.0f; degrees += 7.5f) {
        const glm::vec3 d = heading(degrees);
        EXPECT_EQ(floorsOver(mesh, glm::vec2{d.x, d.z} * 57.0f).size(), 1u) << degrees;
        EXPECT_TRUE(floorsOver(mesh, glm::vec2{d.x, d.z} * 59.0f).empty()) << degrees;
    }
}

TEST(ArenaMeshes, GardenHedgesAreJumpableAndLeaveFourPassagesEightWide) {
    const ObjMesh mesh = readObj(objPath(arenaNamed("garden")));
    for (const Triangle& t : mesh.triangles) {
        // Inside means the triangle lies wholly within the square where |x| and |z| are below 50;
        // nothing there may rise above 2.
        const bool inside = std::max({std::abs(t.a.x), std::abs(t.b.x), std::abs(t.c.x)}) < 50.0f &&
                            std::max({std::abs(t.a.z), std::abs(t.b.z), std::abs(t.c.z)}) < 50.0f;
        if (inside) {
            EXPECT_LE(t.top(), 2.0f) << "something taller than a hedge under the rain";
        }
    }
    // Each diagonal is hedged; along each axis a strip 8 wide runs from the centre to the edge.
    for (float degrees = 45.0f; degrees < 360.0f; degrees += 90.0f) EXPECT_TRUE(wallAlong(mesh, {0, 1, 0}, heading(degrees), 58.0f)) << degrees;
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 90.0f) {
        const glm::vec3 d = heading(degrees), side = heading(degrees + 90.0f);
        // Rays on the axis and 4 to either side must all run 58 at height 1 without a wall, so the
        // passage is at least 8 across.
        for (const float offset : {-4.0f, 0.0f, 4.0f})
            EXPECT_FALSE(wallAlong(mesh, glm::vec3{0, 1, 0} + side * offset, d, 58.0f)) << "passage toward " << degrees << " at " << offset;
    }
}

TEST(ArenaMeshes, ParkRampClimbsToThePlatformAndTheStepIsWalkable) {
    const ObjMesh mesh = readObj(objPath(arenaNamed("park")));
    auto groundAt = [&](glm::vec2 p) {
        const std::vector<float> floors = floorsOver(mesh, p);
        return floors.empty() ? -1.0f : *std::max_element(floors.begin(), floors.end());
    };
    // Walking in along the ramp's middle (22.5 degrees): never a rise a knight cannot walk or be lifted over.
    const glm::vec3 d = heading(22.5f);
    float previous = groundAt(glm::vec2{d.x, d.z} * 46.0f);
    EXPECT_NEAR(previous, 0.0f, 1e-4f);
    // From radius 46 in to 24 in steps of 0.25 (exact in float, so 24 is sampled), each step may
    // rise at most 0.145, a gradient of 0.58.
    for (float r = 46.0f; r >= 24.0f; r -= 0.25f) {
        const float h = groundAt(glm::vec2{d.x, d.z} * r);
        EXPECT_LE(h - previous, 0.25f * 0.58f) << "steeper than the ramp at radius " << r;
        previous = h;
    }
    EXPECT_NEAR(previous, 2.0f, 1e-4f) << "the platform top";
    // From the ramp's foot a ray at height 1 runs 20 inward without meeting any face steeper than
    // 45 degrees.
    EXPECT_FALSE(wallAlong(mesh, glm::vec3{d.x, 0, d.z} * 46.0f + glm::vec3{0, 1, 0}, -d, 20.0f)) << "a wall on the way up the ramp";
    // Walking at it from the centre, the platform is a wall; the low step elsewhere is not.
    EXPECT_TRUE(wallAlong(mesh, {0, 1, 0}, d, 40.0f));
    // Opposite the ramp the step, at most 0.8 high, stays under the probe at height 1, so no wall
    // is seen.
    const glm::vec3 toStep = heading(202.5f);
    EXPECT_FALSE(wallAlong(mesh, {0, 1, 0}, toStep, 58.0f));
    const float step = groundAt(glm::vec2{toStep.x, toStep.z} * 26.0f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LE(step, 0.8f);
}

TEST(ArenaMeshes, HouseCratesStandAwayFromTheSpawnPointsAndTheCentre) {
    const ObjMesh mesh = readObj(objPath(arenaNamed("house")));
    int raised = 0;
    for (const Triangle& t : mesh.triangles)
        if (t.isFloor() && t.bottom() > 0.0f) {
            ++raised;
            EXPECT_NEAR(t.bottom(), 3.0f, 1e-4f);
            for (const glm::vec2 spawn : kSpawns) EXPECT_GT(planDistance(t, spawn), 8.0f);
        }
    EXPECT_EQ(raised, 4) << "two crate tops of two triangles";
}

} // namespace
