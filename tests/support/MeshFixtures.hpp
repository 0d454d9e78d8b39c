#pragma once
// Small arena collision meshes built in code, for the simulation tests and benchmarks. They are
// classified exactly as the OBJ loader classifies a file's triangles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include "components/EnvironmentMeshCMP.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "vec3D.hpp"

namespace mesh_fixtures {

using vec3 = vexil::vec3D<float>;

inline void addTriangle(EnvironmentMeshCMP& mesh, const vec3& a, const vec3& b, const vec3& c) {
    mesh.triangles.push_back(a);
    mesh.triangles.push_back(b);
    mesh.triangles.push_back(c);
    mesh.isWall.push_back(EnvironmentSYS::instance().isWall(a, b, c, EnvironmentSYS::WALL_ANGLE));
}

// The quad a, b, c, d (in order around it) as the triangles (a, b, c) and (a, c, d).
inline void addQuad(EnvironmentMeshCMP& mesh, const vec3& a, const vec3& b, const vec3& c, const vec3& d) {
    addTriangle(mesh, a, b, c);
    addTriangle(mesh, a, c, d);
}

// A square floor from (x0, y0) to (x1, y1) at height z, split into cells of about `cell` units.
inline void addFloor(EnvironmentMeshCMP& mesh, float x0, float y0, float x1, float y1, float z, float cell = 1e9f) {
    const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cell)));
    const int ny = std::max(1, static_cast<int>(std::ceil((y1 - y0) / cell)));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float ax = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx);
            const float bx = x0 + (x1 - x0) * static_cast<float>(i + 1) / static_cast<float>(nx);
            const float ay = y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(ny);
            const float by = y0 + (y1 - y0) * static_cast<float>(j + 1) / static_cast<float>(ny);
            addQuad(mesh, {ax, ay, z}, {bx, ay, z}, {bx, by, z}, {ax, by, z});
        }
}

// Flat ground 120 units square around the origin in 10-unit cells, no walls: room for knights
// to ride anywhere a test puts them.
inline EnvironmentMeshCMP openField() {
    EnvironmentMeshCMP mesh;
    addFloor(mesh, -60.0f, -60.0f, 60.0f, 60.0f, 0.0f, 10.0f);
    return mesh;
}

// A vertical wall from (x0, y0) to (x1, y1), from height z0 to z1, in panels at most `panel` wide
// (walls must be tessellated finely enough for the probes' corner range).
inline void addWall(EnvironmentMeshCMP& mesh, float x0, float y0, float x1, float y1, float z0, float z1,
                    float panel = 5.0f) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int n = std::max(1, static_cast<int>(std::ceil(length / panel)));
    for (int i = 0; i < n; ++i) {
        const float s0 = static_cast<float>(i) / static_cast<float>(n);
        const float s1 = static_cast<float>(i + 1) / static_cast<float>(n);
        const vec3 a{x0 + (x1 - x0) * s0, y0 + (y1 - y0) * s0, z0};
        const vec3 b{x0 + (x1 - x0) * s1, y0 + (y1 - y0) * s1, z0};
        addQuad(mesh, a, b, {b.x, b.y, z1}, {a.x, a.y, z1});
    }
}

// A stand-in arena of about `triangles` triangles: a square floor of side 120 at height 0 in a
// walled ring with a raised platform, a ramp up to it and a few box obstacles, the floor split
// finer as the count grows. Deterministic for a given count.
inline EnvironmentMeshCMP syntheticArena(std::size_t triangles) {
    EnvironmentMeshCMP mesh;
    // Walls: the perimeter (height 8, panels of 5) plus boxes and the platform's sides.
    addWall(mesh, -60, -60, 60, -60, 0, 8);
    addWall(mesh, 60, -60, 60, 60, 0, 8);
    addWall(mesh, 60, 60, -60, 60, 0, 8);
    addWall(mesh, -60, 60, -60, -60, 0, 8);
    for (const float c : {-30.0f, 30.0f}) {
        addWall(mesh, c - 2, c - 2, c + 2, c - 2, 0, 3);
        addWall(mesh, c + 2, c - 2, c + 2, c + 2, 0, 3);
        addWall(mesh, c + 2, c + 2, c - 2, c + 2, 0, 3);
        addWall(mesh, c - 2, c + 2, c - 2, c - 2, 0, 3);
        addFloor(mesh, c - 2, c - 2, c + 2, c + 2, 3);
    }
    // Platform at x 20..32, y -6..6, 2 high, reached by a ramp from x = 14.
    addWall(mesh, 32, -6, 32, 6, 0, 2);
    addWall(mesh, 20, 6, 32, 6, 0, 2);
    addWall(mesh, 20, -6, 32, -6, 0, 2);
    addFloor(mesh, 20, -6, 32, 6, 2);
    addQuad(mesh, {14, -3, 0}, {20, -3, 2}, {20, 3, 2}, {14, 3, 0});
    // Floor cells fill the rest of the budget.
    const std::size_t used = mesh.isWall.size();
    const double left = triangles > used + 2 ? static_cast<double>(triangles - used) : 2.0;
    const float cell = static_cast<float>(120.0 / std::sqrt(left / 2.0));
    addFloor(mesh, -60, -60, 60, 60, 0, cell);
    return mesh;
}

} // namespace mesh_fixtures
