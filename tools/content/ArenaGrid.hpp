#pragma once
#include <functional>
#include <vector>
#include <glm/glm.hpp>
#include "ArenaShape.hpp"

// An arena's ground as a grid of cells over plan-view nodes (x, z): a polar grid for round arenas,
// a square one for the room. Each cell is floor at its own heights or absent. Raised cells (hedges,
// platforms, obstacles, ramps) replace the floor beneath them, and the steps between neighbouring
// cells become walls, so there is exactly one floor surface over every ground point and no overhang.
namespace content {

class ArenaGrid {
public:
    // Node (u, v) in plan view, u = 0..rows, v = 0..columns (columns wraps round when `wraps`).
    using Node = std::function<glm::vec2(int u, int v)>;

    struct Cell {
        bool present{true};
        // Heights at the nodes (u, v), (u + 1, v), (u + 1, v + 1), (u, v + 1).
        float height[4]{0.0f, 0.0f, 0.0f, 0.0f};
        int material{0};
    };

    ArenaGrid(int rows, int columns, bool wraps, Node node);
    // A polar grid: rings between the given radii (the first may be 0) and `sectors` equal sectors.
    static ArenaGrid polar(const std::vector<float>& radii, int sectors);
    // A square grid of `cells` x `cells` cells of side `size`, centred on the origin.
    static ArenaGrid square(int cells, float size);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    Cell& cell(int u, int v) { return cells_.at(static_cast<std::size_t>(u * columns_ + wrap(v))); }
    glm::vec3 point(int u, int v, float height) const;
    glm::vec2 cellCentre(int u, int v) const;

    // Raises the cells u0..u1-1, v0..v1-1 to a flat top.
    void raise(int u0, int u1, int v0, int v1, float height, int material);

    // Picks a step's material from the raised cell (u, v) and the wall piece's row, from 0 upward.
    using StepMaterial = std::function<int(int u, int v, int row)>;
    // Adds every present cell as floor and every step between neighbours as wall.
    void build(ArenaShape& shape, const StepMaterial& stepMaterial) const;

private:
    int wrap(int v) const { return wraps_ ? ((v % columns_) + columns_) % columns_ : v; }
    const Cell* find(int u, int v) const;
    // One cell's side of a shared edge p0 -> p1: its heights at both ends and its centre.
    struct Side {
        float at0, at1;
        int u, v;
    };
    void addStep(ArenaShape& shape, const Side& a, const Side& b, glm::vec2 p0, glm::vec2 p1, const StepMaterial& material) const;

    int rows_;
    int columns_;
    bool wraps_;
    Node node_;
    std::vector<Cell> cells_;
};

} // namespace content
