#pragma once
#include <memory>
#include <vector>
#include "vec3D.hpp"

class EnvironmentIndex;
class ReachableFloor;

// The arena's collision mesh, loaded once per match; world coordinates, z up.
struct EnvironmentMeshCMP {
    std::vector<vexil::vec3D<float>> vertices{};  // the mesh's vertices
    std::vector<vexil::vec3D<float>> triangles{}; // triangle corners, three consecutive entries per triangle
    std::vector<bool> isWall{};                   // one flag per triangle: a wall rather than a floor
    // Ground-plane grids over the triangles, built by EnvironmentSYS on first use and rebuilt when
    // the triangle or flag count changes. Whoever edits triangles in place without changing their
    // number resets it. Shared read-only between copies of the component.
    std::shared_ptr<const EnvironmentIndex> index{};
    // The floor knights can ride to, built by ItemSpawnSYS::floorOf on first use and rebuilt when
    // the counts change, like the grids. Shared read-only between copies of the component.
    std::shared_ptr<const ReachableFloor> reachableFloor{};
};
