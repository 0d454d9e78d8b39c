#pragma once
#include <cstddef>
#include <vector>
#include "systems/TriangleGrid.hpp"
#include "vec3D.hpp"

// The ground-plane grids of one arena collision mesh: its floor triangles and its wall
// triangles filed apart. Built from the mesh's triangle list and wall flags and immutable after;
// it stays valid while the mesh keeps the triangles it was built from.
class EnvironmentIndex {
public:
    EnvironmentIndex(const std::vector<vexil::vec3D<float>>& triangles, const std::vector<bool>& isWall);

    // Whether the index still describes a mesh with these lists (the counts it was built from).
    bool describes(const std::vector<vexil::vec3D<float>>& triangles, const std::vector<bool>& isWall) const {
        return triangles.size() == cornerCount_ && isWall.size() == flagCount_;
    }

    const TriangleGrid& floors() const { return floors_; } // triangles the ground search stands on
    const TriangleGrid& walls() const { return walls_; }   // triangles the wall probes meet

private:
    std::size_t cornerCount_{0};
    std::size_t flagCount_{0};
    TriangleGrid floors_;
    TriangleGrid walls_;
};
