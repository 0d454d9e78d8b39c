/*
 * Builds a square grid of cells over one environment mesh, marking which floor a knight can reach
 * from the start points and which of those cells lie far enough from walls to be drop spots. The
 * constructor samples the floor height at each cell centre, casts a ray one cell long from each
 * floored cell through each of its four sides to find walls, spreads outward from the start cells
 * through unblocked sides onto floor no higher than a step, and then removes drop spots near every
 * wall point found. The queries turn a world position into a cell and read the stored flags.
 */
#include "systems/ReachableFloor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "systems/EnvironmentIndex.hpp"
#include "systems/EnvironmentSYS.hpp"

namespace {

using vec3 = vexil::vec3D<float>;

// The four sides of a cell: step in columns, step in rows.
constexpr std::array<std::array<int, 2>, 4> SIDES{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

// The distance along the ray from `origin` (unit `direction`) to the nearest wall of the mesh
// within `length`; false when there is none.
bool wallAlong(EnvironmentMeshCMP& mesh, const vec3& origin, const vec3& direction, float length, float& distance) {
    const EnvironmentSYS& environment = EnvironmentSYS::instance();
    const vec3 end = origin + direction * length;
    constexpr float margin = 0.01f;
    bool hit = false;
    distance = length;
    const auto& corners = mesh.triangles;
    // The wall index is searched over the ray's ground-plane bounding box, widened by the margin.
    // Triangles whose height range misses the probe height by more than the margin are skipped.
    EnvironmentSYS::indexOf(mesh).walls().forEachIn(
        std::min(origin.x, end.x) - margin, std::min(origin.y, end.y) - margin, std::max(origin.x, end.x) + margin,
        std::max(origin.y, end.y) + margin, [&](std::uint32_t t, const TriangleGrid::Bounds& box) {
            if (box.maxZ < origin.z - margin || box.minZ > origin.z + margin) return;
            const std::size_t k = 3 * std::size_t{t};
            // distance is both the limit and the result, so each hit shortens the search and the
            // nearest wall is the one that remains.
            if (environment.checkTriangleIntersectionDist(origin, direction, corners[k], corners[k + 1], corners[k + 2],
                                                          distance, distance))
                hit = true;
        });
    return hit;
}

} // namespace

ReachableFloor::ReachableFloor(EnvironmentMeshCMP& mesh, const std::vector<Point>& starts)
    : cornerCount_{mesh.triangles.size()},
      flagCount_{mesh.isWall.size()},
      reachable_(static_cast<std::size_t>(SIDE) * SIDE, 0),
      dropSpot_(static_cast<std::size_t>(SIDE) * SIDE, 0) {
    const EnvironmentSYS& environment = EnvironmentSYS::instance();
    const std::vector<EnvironmentMeshCMP*> meshes{&mesh};
    const std::size_t cells = reachable_.size();
    // NaN marks a cell with no floor under DROP_CEILING. Every later test relies on NaN failing
    // comparisons.
    constexpr float none = std::numeric_limits<float>::quiet_NaN();

    std::vector<float> floorAt(cells, none);
    for (int row = 0; row < SIDE; ++row)
        for (int column = 0; column < SIDE; ++column) {
            const EnvironmentSYS::Ground ground = environment.groundAt(meshes, centre(column), centre(row), DROP_CEILING);
            if (ground.found) floorAt[static_cast<std::size_t>(row * SIDE + column)] = ground.height;
        }

    // blocked[4 * cell + side]: a wall stops a knight in the cell riding out through that side, at
    // one of the points `walls` (on the ground plane).
    std::vector<std::uint8_t> blocked(4 * cells, 0);
    std::vector<Point> walls;
    for (int row = 0; row < SIDE; ++row)
        for (int column = 0; column < SIDE; ++column) {
            const std::size_t cell = static_cast<std::size_t>(row * SIDE + column);
            if (std::isnan(floorAt[cell])) continue;
            const vec3 probe{centre(column), centre(row), floorAt[cell] + EnvironmentSYS::PROBE_HEIGHT};
            for (std::size_t side = 0; side < SIDES.size(); ++side) {
                const vec3 direction{static_cast<float>(SIDES[side][0]), static_cast<float>(SIDES[side][1]), 0.0f};
                float distance = 0.0f;
                // A ray of one CELL from a centre reaches the neighbouring centre, so only walls
                // between the two centres block. Blocking is one-way: the neighbour casts its own
                // ray back.
                if (!wallAlong(mesh, probe, direction, CELL, distance)) continue;
                blocked[4 * cell + side] = 1;
                walls.push_back({probe.x + direction.x * distance, probe.y + direction.y * distance});
            }
        }

    std::vector<std::size_t> frontier;
    // Starts outside the grid, over no floor, or on an already reached cell are skipped.
    for (const Point& start : starts) {
        const int cell = cellAt(start.x, start.y);
        if (cell < 0 || std::isnan(floorAt[static_cast<std::size_t>(cell)]) || reachable_[static_cast<std::size_t>(cell)])
            continue;
        reachable_[static_cast<std::size_t>(cell)] = 1;
        frontier.push_back(static_cast<std::size_t>(cell));
    }
    // Cells are taken from the back, depth first. The order does not change which cells end up
    // reachable.
    while (!frontier.empty()) {
        const std::size_t cell = frontier.back();
        frontier.pop_back();
        const int row = static_cast<int>(cell) / SIDE, column = static_cast<int>(cell) % SIDE;
        for (std::size_t side = 0; side < SIDES.size(); ++side) {
            const int nextColumn = column + SIDES[side][0], nextRow = row + SIDES[side][1];
            if (nextColumn < 0 || nextColumn >= SIDE || nextRow < 0 || nextRow >= SIDE || blocked[4 * cell + side])
                continue;
            const std::size_t next = static_cast<std::size_t>(nextRow * SIDE + nextColumn);
            // NaN (no floor there) fails the comparison too.
            if (reachable_[next] || !(floorAt[next] <= floorAt[cell] + EnvironmentSYS::STEP_REACH)) continue;
            reachable_[next] = 1;
            frontier.push_back(next);
        }
    }

    // Every reachable cell is a drop spot unless it comes within the clearance of a wall point. The
    // points sample the walls a cell apart, so a cell's whole square is kept a cell further off.
    for (std::size_t cell = 0; cell < cells; ++cell) dropSpot_[cell] = reachable_[cell];
    const float keepOff = WALL_CLEARANCE + CELL;
    // The extra cell covers the wall point lying anywhere within its own cell.
    const int reach = static_cast<int>(std::ceil(keepOff / CELL)) + 1;
    for (const Point& wall : walls) {
        // A wall point's cell may fall outside the grid; the loop bounds clamp it back in.
        const int wallColumn = static_cast<int>(std::floor((wall.x + HALF_SIDE) / CELL));
        const int wallRow = static_cast<int>(std::floor((wall.y + HALF_SIDE) / CELL));
        for (int row = std::max(0, wallRow - reach); row <= std::min(SIDE - 1, wallRow + reach); ++row)
            for (int column = std::max(0, wallColumn - reach); column <= std::min(SIDE - 1, wallColumn + reach); ++column)
                if (std::hypot(centre(column) - wall.x, centre(row) - wall.y) < keepOff)
                    dropSpot_[static_cast<std::size_t>(row * SIDE + column)] = 0;
    }
    // The count is taken once; it is the number of cells that stay drop spots.
    for (const std::uint8_t spot : dropSpot_) dropSpotCount_ += spot;
}

int ReachableFloor::cellAt(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return -1;
    // floor rather than truncation, so that x = -HALF_SIDE - 0.5 × CELL maps to -1 and is rejected
    // instead of being folded into column 0.
    const float column = std::floor((x + HALF_SIDE) / CELL), row = std::floor((y + HALF_SIDE) / CELL);
    if (column < 0.0f || row < 0.0f || column >= static_cast<float>(SIDE) || row >= static_cast<float>(SIDE)) return -1;
    return static_cast<int>(row) * SIDE + static_cast<int>(column);
}

bool ReachableFloor::reachable(float x, float y) const {
    const int cell = cellAt(x, y);
    return cell >= 0 && reachable_[static_cast<std::size_t>(cell)] != 0;
}

bool ReachableFloor::dropSpot(float x, float y) const {
    const int cell = cellAt(x, y);
    return cell >= 0 && dropSpot_[static_cast<std::size_t>(cell)] != 0;
}

bool ReachableFloor::nearestDropSpot(float x, float y, Point& spot) const {
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    // Every cell is scanned, so the cost grows with SIDE².
    for (int row = 0; row < SIDE; ++row)
        for (int column = 0; column < SIDE; ++column) {
            if (!dropSpot_[static_cast<std::size_t>(row * SIDE + column)]) continue;
            const float d = std::hypot(centre(column) - x, centre(row) - y);
            // Only a strictly closer spot replaces the best one, so ties go to the first cell in
            // row-major order.
            if (found && !(d < best)) continue;
            best = d;
            spot = {centre(column), centre(row)};
            found = true;
        }
    // With no drop spot anywhere the result is false and `spot` is left unchanged.
    return found;
}
