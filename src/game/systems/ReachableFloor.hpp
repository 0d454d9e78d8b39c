#pragma once
// The floor of an arena that a knight can ride to from given starting points, on a square grid
// over the ground plane, worked out once from the arena's collision mesh. It answers where
// something dropped at a random point may land so that knights can get to it: not inside or on
// top of scenery they cannot climb, and not so close to a wall that a knight's wall probes stop
// it short of the spot.
//
// A knight goes from one cell to the next (the four on its sides) when the next has floor no more
// than EnvironmentSYS::STEP_REACH above this one and no wall stands in the way at the height the
// wall probes look (EnvironmentSYS::PROBE_HEIGHT above the feet): so it rides up gentle slopes
// and low steps, not up walls, hedges or the face of a platform, and it may drop off any edge.
// The floor of a cell is the highest within DROP_CEILING, as something falling from there finds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/EnvironmentMeshCMP.hpp"

class ReachableFloor {
public:
    static constexpr float CELL = 1.0f;          // side of a grid cell, world units
    static constexpr float HALF_SIDE = 64.0f;    // the grid covers x and y from -HALF_SIDE to HALF_SIDE
    static constexpr float DROP_CEILING = 20.0f; // floors higher than this (plus the step reach) are not looked for
    // A spot this close to a wall that stops a knight is left out: the probes stop a knight
    // PROBE_REACH short of a wall, and it must still come within a barrel's reach of the spot.
    // Walls are found where they cross the grid's lines, so the clearance holds to within a cell.
    static constexpr float WALL_CLEARANCE = 4.0f;

    struct Point {
        float x{0.0f}, y{0.0f};
    };

    // Works the grid out for `mesh` from the cells of `starts` (those over no floor are skipped).
    ReachableFloor(EnvironmentMeshCMP& mesh, const std::vector<Point>& starts);

    // Whether a knight can ride to the cell of (x, y) from a start.
    bool reachable(float x, float y) const;
    // Whether the cell of (x, y) is reachable and clear of walls by WALL_CLEARANCE: a place to drop things.
    bool dropSpot(float x, float y) const;
    // The centre of the drop spot cell nearest to (x, y), the lowest cell index among equals;
    // false when the grid has none.
    bool nearestDropSpot(float x, float y, Point& spot) const;
    // Cells that are drop spots.
    std::size_t dropSpots() const { return dropSpotCount_; }

    // Whether this grid was worked out for a mesh with these lists (the counts it was built from).
    bool describes(const EnvironmentMeshCMP& mesh) const {
        return mesh.triangles.size() == cornerCount_ && mesh.isWall.size() == flagCount_;
    }

private:
    static constexpr int SIDE = static_cast<int>(2.0f * HALF_SIDE / CELL); // cells along x and along y

    // The cell index of (x, y), or -1 outside the grid (or not finite).
    int cellAt(float x, float y) const;
    // Cell centres lie half a cell off whole coordinates, where authored walls seldom stand.
    float centre(int column) const { return -HALF_SIDE + (static_cast<float>(column) + 0.5f) * CELL; }

    std::size_t cornerCount_{0};
    std::size_t flagCount_{0};
    std::vector<std::uint8_t> reachable_; // per cell, row by row (y), then column (x)
    std::vector<std::uint8_t> dropSpot_;
    std::size_t dropSpotCount_{0};
};
