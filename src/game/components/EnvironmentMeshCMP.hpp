#pragma once
#include <vector>
#include "vec3D.hpp"

// The arena's collision mesh, loaded once per match; world coordinates, z up.
struct EnvironmentMeshCMP {
    std::vector<vexil::vec3D<float>> vertices{};  // the mesh's vertices
    std::vector<vexil::vec3D<float>> triangles{}; // triangle corners, three consecutive entries per triangle
    std::vector<bool> isWall{};                   // one flag per triangle: a wall rather than a floor
};
