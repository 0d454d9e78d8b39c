/*
 * Reads OBJ collision meshes into EnvironmentMeshCMP and answers the geometric queries over them:
 * wall probes, ground height and nearest ray hit. Loading fills a flat corner list (three entries
 * per triangle) and a parallel wall-flag list, then drops the cached index. indexOf rebuilds an
 * EnvironmentIndex when a query first needs it or the list sizes have changed. Each query either
 * walks every triangle or only the index's floor or wall grid near the query point. Both walks
 * feed the same per-triangle tests: surfaceAt for ground and the Möller–Trumbore test for rays and
 * probes.
 */
#include "systems/EnvironmentSYS.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include "systems/EnvironmentIndex.hpp"

namespace {

using vec3 = vexil::vec3D<float>;

// Determinants and ray distances within ±1e-7 count as zero, so a ray parallel to the plane, or a
// hit at the ray's own origin, is rejected.
constexpr float PARALLEL_EPSILON = 1e-7f;
// π/180.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// π/10, i.e. 18 degrees; probe i points at i * PROBE_STEP radians.
constexpr float PROBE_STEP = 0.31415927f; // radians between probe directions
// Compared with |d| in surfaceAt, which is twice the triangle's signed area in plan; a vertical or
// sliver triangle falls below it.
constexpr float PLAN_DEGENERATE = 1e-4f;  // a floor triangle this thin in plan has no height

vec3 cross(const vec3& a, const vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Decides whether a point can bound a grid rectangle; a NaN or infinite point sends a query to the
// full scan.
bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Reports a skipped OBJ line on stderr; loading goes on after it.
void warn(const std::string& path, std::size_t line, const std::string& what) {
    std::fprintf(stderr, "torvane: %s:%zu: %s\n", path.c_str(), line, what.c_str());
}

// Newline is absent because std::getline strips it; '\r' is included so CRLF files split the same
// way.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits on runs of whitespace into views of `line`, valid only while `line` lives; a blank line
// gives an empty list.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A whole token as a float ("1", "-2.5", "+3e2"); false when any of it is not a number.
bool readFloat(std::string_view token, float& value) {
    // std::from_chars rejects a leading '+', so it is dropped first; from_chars does accept "inf"
    // and "nan", which is why vertices are also checked for finiteness.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // An out-of-range value or trailing text such as "1.5x" fails.
    return error == std::errc{} && end == token.data() + token.size();
}

// The vertex number of a face corner ("7", "7/2", "7//3", "7/2/3"): the digits before the first
// slash, 1-based, naming a vertex already read. 0 when the corner is malformed.
std::size_t readCorner(std::string_view token, std::size_t verticesRead) {
    // Without a slash, find gives npos and the whole token is kept.
    const std::string_view number = token.substr(0, token.find('/'));
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    // An empty number, a sign (as in relative indices like "-1") or trailing junk fails here.
    if (number.empty() || error != std::errc{} || end != number.data() + number.size()) return 0;
    // Only backward references pass: naming vertex 8 when 7 have been read gives 0, and "0" itself
    // also gives 0.
    return index <= verticesRead ? index : 0;
}

// Height of the triangle's plane at (x, y) when (x, y) lies inside the triangle in plan (edges
// count as inside). `height` is written only when the triangle is not degenerate in plan.
// Returns whether the point is inside.
bool surfaceAt(const vec3& a, const vec3& b, const vec3& c, float x, float y, bool& hasHeight, float& height) {
    // Cheap bounding-box reject in plan before the edge tests.
    if (x < std::min({a.x, b.x, c.x}) || x > std::max({a.x, b.x, c.x}) || y < std::min({a.y, b.y, c.y}) ||
        y > std::max({a.y, b.y, c.y}))
        return false;
    // Each e is the cross product of an edge with the point, so its sign tells which side of that
    // edge (x, y) lies on; the point is inside when no two signs disagree, for either winding, and
    // a zero means it lies on that edge.
    const float e1 = (x - b.x) * (a.y - b.y) - (a.x - b.x) * (y - b.y);
    const float e2 = (x - c.x) * (b.y - c.y) - (b.x - c.x) * (y - c.y);
    const float e3 = (x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y);
    const bool negative = e1 < 0.0f || e2 < 0.0f || e3 < 0.0f;
    const bool positive = e1 > 0.0f || e2 > 0.0f || e3 > 0.0f;
    if (negative && positive) return false;
    // d is the z component of (b - a) × (c - a), twice the signed plan area.
    const float d = (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
    hasHeight = std::fabs(d) > PLAN_DEGENERATE;
    if (hasHeight) {
        // nx and ny are the x and y components of the same normal; solving nx(x-ax) + ny(y-ay) +
        // d(z-az) = 0 for z gives the height. A flat triangle at z = 5 has nx = ny = 0, giving 5.
        const float nx = (b.y - a.y) * (c.z - a.z) - (c.y - a.y) * (b.z - a.z);
        const float ny = (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z);
        height = a.z - (nx * (x - a.x) + ny * (y - a.y)) / d;
    }
    return true;
}

// Gathers the floor surfaces over one ground point into the ground rule of groundAt.
struct GroundChoice {
    // feetZ + STEP_REACH: the highest surface still counted as reachable.
    float feetReach;
    float highestWithinReach{-std::numeric_limits<float>::infinity()};
    float lowestAbove{std::numeric_limits<float>::infinity()};
    bool within{false};
    bool above{false};

    // Outside points, vertical or sliver triangles and NaN heights are ignored. With feet at 0 and
    // reach 2, surfaces at 1.5 and 4 give within 1.5 and above 4. Surfaces at only 3 and 6 make
    // lowestAbove 3.
    void consider(const vec3& a, const vec3& b, const vec3& c, float x, float y) {
        bool hasHeight = false;
        float height = 0.0f;
        if (!surfaceAt(a, b, c, x, y, hasHeight, height) || !hasHeight || std::isnan(height)) return;
        if (height <= feetReach) {
            within = true;
            highestWithinReach = std::max(highestWithinReach, height);
        } else {
            above = true;
            lowestAbove = std::min(lowestAbove, height);
        }
    }
    // Reachable surfaces win over overhead ones; no surface at all gives found = false.
    EnvironmentSYS::Ground result() const {
        if (within) return {true, highestWithinReach};
        if (above) return {true, lowestAbove};
        return {};
    }
};

// Built once, on first call, and shared by every probe query afterwards.
const std::array<vec3, EnvironmentProbeCMP::DIRECTIONS>& probeDirections() {
    static const std::array<vec3, EnvironmentProbeCMP::DIRECTIONS> directions = [] {
        std::array<vec3, EnvironmentProbeCMP::DIRECTIONS> d{};
        for (std::size_t i = 0; i < d.size(); ++i) {
            const float angle = static_cast<float>(i) * PROBE_STEP;
            d[i] = {std::cos(angle), std::sin(angle), 0.0f};
        }
        // Direction 0 is stored as exactly (1, 0, 0).
        d[0] = {1.0f, 0.0f, 0.0f};
        return d;
    }();
    return directions;
}

// Float slack around the exact reach of a query, so that a rectangle or distance prune never
// drops a triangle that the exact test would accept.
float slack(const vec3& p) { return 0.01f + 1e-5f * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)); }

} // namespace

// Function-local static: constructed once, on first use.
const EnvironmentSYS& EnvironmentSYS::instance() {
    static const EnvironmentSYS system;
    return system;
}

std::string EnvironmentSYS::loadEnvironmentOBJ(std::string path, EnvironmentMeshCMP& target) const {
    std::ifstream file(path);
    // A file that cannot be opened returns before `target` is touched; the existence check only
    // picks the message, and an error in it reads as "file not found".
    if (!file) {
        std::error_code ignored;
        return std::filesystem::exists(path, ignored) ? "cannot be opened" : "file not found";
    }
    // Counting flags measures only the triangles this call adds, even when target already holds
    // some; the return value compares against it.
    const std::size_t trianglesBefore = target.isWall.size();
    std::vector<vec3> vertices;
    // Kept per vertex so a face can be refused for NaN or infinite coordinates while the vertex
    // still takes its number, leaving later indices unchanged.
    std::vector<bool> usable; // per vertex: its coordinates are finite
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::vector<std::string_view> words = tokens(line);
        if (words.empty()) continue;
        // Only "v" and "f" records are read; normals, texture coordinates, comments and all other
        // lines are ignored, as are extra numbers on a "v" line.
        if (words[0] == "v") {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            if (words.size() < 4 || !readFloat(words[1], x) || !readFloat(words[2], y) || !readFloat(words[3], z)) {
                warn(path, lineNumber, "vertex skipped: fewer than three numbers");
                continue;
            }
            // y-up file to z-up world.
            vertices.push_back({x, z, y});
            usable.push_back(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
        } else if (words[0] == "f") {
            // A face with more than three corners keeps only its first three.
            if (words.size() < 4) {
                warn(path, lineNumber, "face skipped: fewer than three corners");
                continue;
            }
            std::array<std::size_t, 3> corner{};
            bool good = true;
            // Stops at the first bad corner, so a face gets at most one warning.
            for (std::size_t k = 0; k < 3 && good; ++k) {
                corner[k] = readCorner(words[k + 1], vertices.size());
                if (corner[k] == 0) {
                    warn(path, lineNumber,
                         "face skipped: corner '" + std::string{words[k + 1]} +
                             "' is not a positive index of a vertex read before it (" +
                             std::to_string(vertices.size()) + " so far)");
                    good = false;
                } else if (!usable[corner[k] - 1]) {
                    warn(path, lineNumber, "face skipped: vertex " + std::to_string(corner[k]) + " is not finite");
                    good = false;
                }
            }
            if (!good) continue;
            const vec3& a = vertices[corner[0] - 1];
            const vec3& b = vertices[corner[1] - 1];
            const vec3& c = vertices[corner[2] - 1];
            // Corners are copied by value, three entries per triangle, and the flag is pushed in
            // the same step so isWall[t] stays paired with corners 3t to 3t+2.
            target.triangles.push_back(a);
            target.triangles.push_back(b);
            target.triangles.push_back(c);
            target.isWall.push_back(isWall(a, b, c, WALL_ANGLE));
        }
    }
    // Replaces any earlier vertex list, whereas triangles and flags are appended to.
    target.vertices = std::move(vertices);
    // Drops the cached grids so the next query rebuilds them from the new lists.
    target.index.reset();
    return target.isWall.size() > trianglesBefore ? std::string{} : std::string{"holds no triangles"};
}

bool EnvironmentSYS::isWall(const vec3& a, const vec3& b, const vec3& c, float angle) const {
    const vec3 n = cross(b - a, c - a);
    const float length = n.length();
    // Collinear or repeated corners give a zero normal.
    if (length == 0.0f) return false;
    // cos 45° ≈ 0.707: a vertical triangle has n.z = 0 and is a wall, a flat one has |n.z|/|n| = 1
    // and is not; fabs makes either winding count the same.
    return std::cos(angle * DEGREES_TO_RADIANS) > std::fabs(n.z / length);
}

bool EnvironmentSYS::checkTriangleIntersection(const vec3& origin, const vec3& direction, const vec3& a,
                                               const vec3& b, const vec3& c, float maxDistance) const {
    float ignored = 0.0f;
    return checkTriangleIntersectionDist(origin, direction, a, b, c, maxDistance, ignored);
}

bool EnvironmentSYS::checkTriangleIntersectionDist(const vec3& origin, const vec3& direction, const vec3& a,
                                                   const vec3& b, const vec3& c, float maxDistance,
                                                   float& distance) const {
    const vec3 e1 = b - a;
    const vec3 e2 = c - a;
    const vec3 p = cross(direction, e2);
    const float det = dot(e1, p);
    // A det near zero means the ray runs parallel to the triangle's plane.
    if (det > -PARALLEL_EPSILON && det < PARALLEL_EPSILON) return false;
    const vec3 s = origin - a;
    // u and v are the hit's barycentric coordinates; outside [0, 1], or with u + v > 1, the ray
    // passes beside the triangle.
    const float u = dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) return false;
    const vec3 q = cross(s, e1);
    const float v = dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = dot(e2, q) / det;
    // Written as a negation so that a NaN t also fails; t must exceed the epsilon so a ray
    // starting on the triangle does not hit it.
    if (!(t > PARALLEL_EPSILON && t < maxDistance)) return false;
    distance = t;
    return true;
}

std::vector<EnvironmentMeshCMP*> EnvironmentSYS::meshes(vexil::EntityManager& store) const {
    std::vector<EnvironmentMeshCMP*> found;
    store.foreach<vexil::TypeList<EnvironmentMeshCMP>>([&](const vexil::EntityManager::EntityNew&, EnvironmentMeshCMP& mesh) {
        // A mesh without one full triangle is left out of every query.
        if (mesh.triangles.size() >= 3) found.push_back(&mesh);
    });
    return found;
}

const EnvironmentIndex& EnvironmentSYS::indexOf(EnvironmentMeshCMP& mesh) {
    // describes compares only list sizes, so an in-place edit that keeps the counts reuses the old
    // grids; loadEnvironmentOBJ resets the index itself.
    if (!mesh.index || !mesh.index->describes(mesh.triangles, mesh.isWall))
        mesh.index = std::make_shared<const EnvironmentIndex>(mesh.triangles, mesh.isWall);
    return *mesh.index;
}

const vec3& EnvironmentSYS::probeDirection(std::size_t i) { return probeDirections()[i]; }

void EnvironmentSYS::update(vexil::EntityManager& store, Search search) const {
    // Returns before any probe is cleared, so without a mesh the previous flags stay.
    if (store.componentCount<EnvironmentMeshCMP>() == 0) return;
    const std::vector<EnvironmentMeshCMP*> all = meshes(store);
    store.foreach<vexil::TypeList<TransformCMP, EnvironmentProbeCMP>>(
        [&](const vexil::EntityManager::EntityNew&, TransformCMP& transform, EnvironmentProbeCMP& probe) {
            // Cleared first because probeWalls only ever sets flags.
            probe.blocked.fill(false);
            probeWalls(all, {transform.x, transform.y, transform.z + PROBE_HEIGHT}, probe.blocked, search);
        });
}

void EnvironmentSYS::probeWalls(const std::vector<EnvironmentMeshCMP*>& meshes, const vec3& origin,
                                std::array<bool, EnvironmentProbeCMP::DIRECTIONS>& blocked, Search search) const {
    // Squared so that near() needs no square root.
    constexpr float cornerRange2 = PROBE_CORNER_RANGE * PROBE_CORNER_RANGE;
    const auto& directions = probeDirections();
    const auto probe = [&](const vec3& a, const vec3& b, const vec3& c) {
        const auto near = [&](const vec3& p) {
            const vec3 d = p - origin;
            return d.x * d.x + d.y * d.y + d.z * d.z < cornerRange2;
        };
        // A triangle with no corner within PROBE_CORNER_RANGE is skipped on both search paths,
        // which keeps Full and Indexed results equal.
        if (!near(a) && !near(b) && !near(c)) return;
        // A direction already blocked is not tested again; the directions are unit length, so
        // PROBE_REACH is a world distance.
        for (std::size_t i = 0; i < directions.size(); ++i)
            if (!blocked[i]) blocked[i] = checkTriangleIntersection(origin, directions[i], a, b, c, PROBE_REACH);
    };
    for (EnvironmentMeshCMP* mesh : meshes) {
        const auto& corners = mesh->triangles;
        // A non-finite origin cannot bound a grid rectangle and falls back to the scan; the scan
        // stops at the shorter of the corner and flag lists.
        if (search == Search::Full || !finite(origin)) {
            for (std::size_t t = 0; t < corners.size() / 3 && t < mesh->isWall.size(); ++t)
                if (mesh->isWall[t]) probe(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]);
            continue;
        }
        // Only walls with a corner in range are probed, and a ray of length PROBE_REACH cannot
        // meet a triangle whose bounds lie further than that.
        const float range = PROBE_CORNER_RANGE + slack(origin);
        const float reach = PROBE_REACH + slack(origin);
        indexOf(*mesh).walls().forEachIn(
            origin.x - range, origin.y - range, origin.x + range, origin.y + range,
            [&](std::uint32_t t, const TriangleGrid::Bounds& box) {
                // dx, dy and dz are the gaps from origin to the triangle's bounding box on each
                // axis, zero where origin lies within that span. A box starting 4 units east of
                // origin (0, 0, 0) gives dx = 4, beyond reach 3.01, so it is skipped.
                const float dx = std::max({box.minX - origin.x, 0.0f, origin.x - box.maxX});
                const float dy = std::max({box.minY - origin.y, 0.0f, origin.y - box.maxY});
                const float dz = std::max({box.minZ - origin.z, 0.0f, origin.z - box.maxZ});
                if (dx * dx + dy * dy + dz * dz > reach * reach) return;
                probe(corners[3 * std::size_t{t}], corners[3 * std::size_t{t} + 1], corners[3 * std::size_t{t} + 2]);
            });
    }
}

EnvironmentSYS::Ground EnvironmentSYS::groundAt(const std::vector<EnvironmentMeshCMP*>& meshes, float x, float y,
                                                float feetZ, Search search) const {
    GroundChoice choice{feetZ + STEP_REACH};
    for (EnvironmentMeshCMP* mesh : meshes) {
        const auto& corners = mesh->triangles;
        // The full scan tests every non-wall triangle; Indexed visits only the floor grid's
        // triangles at (x, y).
        if (search == Search::Full) {
            for (std::size_t t = 0; t < corners.size() / 3 && t < mesh->isWall.size(); ++t)
                if (!mesh->isWall[t]) choice.consider(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2], x, y);
            continue;
        }
        indexOf(*mesh).floors().forEachAt(x, y, [&](std::uint32_t t, const TriangleGrid::Bounds&) {
            choice.consider(corners[3 * std::size_t{t}], corners[3 * std::size_t{t} + 1], corners[3 * std::size_t{t} + 2], x, y);
        });
    }
    return choice.result();
}

bool EnvironmentSYS::raycast(vexil::EntityManager& store, const vec3& origin, const vec3& direction, float maxDistance,
                             float& distance, Search search) const {
    // limit is both the bound passed to each test and where a hit writes its distance, so every
    // hit shrinks the bound and a later triangle counts only if nearer; after the loops it holds
    // the nearest hit.
    float limit = maxDistance;
    bool hit = false;
    const auto test = [&](const vec3& a, const vec3& b, const vec3& c) {
        if (checkTriangleIntersectionDist(origin, direction, a, b, c, limit, limit)) hit = true;
    };
    // The ray's far end, used with origin to bound the grid rectangle.
    const vec3 end = origin + direction * maxDistance;
    const bool boundedRay = finite(origin) && finite(direction) && finite(end);
    for (EnvironmentMeshCMP* mesh : meshes(store)) {
        const auto& corners = mesh->triangles;
        const std::size_t count = corners.size() / 3;
        bool scanned = false;
        // The index path needs a finite ray and one flag per triangle; otherwise every triangle is
        // tested.
        if (search == Search::Indexed && boundedRay && mesh->isWall.size() >= count) {
            const EnvironmentIndex& index = indexOf(*mesh);
            // Widened by the larger slack of the two ends so that a prune never drops a triangle
            // the exact test would hit.
            const float margin = std::max(slack(origin), slack(end));
            const float minX = std::min(origin.x, end.x) - margin, maxX = std::max(origin.x, end.x) + margin;
            const float minY = std::min(origin.y, end.y) - margin, maxY = std::max(origin.y, end.y) + margin;
            // A long ray crosses more cells than there are triangles: then the plain scan is cheaper.
            if (index.floors().cellsIn(minX, minY, maxX, maxY) + index.walls().cellsIn(minX, minY, maxX, maxY) <
                count) {
                // Every visited triangle goes through test, so visiting floors before walls does
                // not change the nearest distance.
                const auto visit = [&](std::uint32_t t, const TriangleGrid::Bounds&) {
                    test(corners[3 * std::size_t{t}], corners[3 * std::size_t{t} + 1], corners[3 * std::size_t{t} + 2]);
                };
                index.floors().forEachIn(minX, minY, maxX, maxY, visit);
                index.walls().forEachIn(minX, minY, maxX, maxY, visit);
                scanned = true;
            }
        }
        // With 50 triangles and a rectangle covering 30 floor and 30 wall cells, 60 is not below
        // 50, so this plain scan runs instead.
        if (!scanned)
            for (std::size_t t = 0; t < count; ++t) test(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]);
    }
    // distance is written only on a hit.
    if (hit) distance = limit;
    return hit;
}
