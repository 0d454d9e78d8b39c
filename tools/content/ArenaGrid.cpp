/*
 * Builds arena ground from a grid whose plan-view nodes come from a supplied function: polar()
 * makes wrapping rings and sectors, square() a flat, non-wrapping square. build() runs two passes.
 * It first adds every present cell as an upward floor quad, then visits each cell's outward and
 * along edges and lets addStep add a wall wherever neighbouring heights differ. find() is the one
 * gate for neighbours: it returns null for a row out of range, a column out of range on a
 * non-wrapping grid, or an absent cell.
 */
#include "ArenaGrid.hpp"
#include <cmath>
#include <stdexcept>
#include <glm/gtc/constants.hpp>

namespace content {

// Every cell starts present, flat at height 0, with material 0.
ArenaGrid::ArenaGrid(int rows, int columns, bool wraps, Node node)
    : rows_{rows}, columns_{columns}, wraps_{wraps}, node_{std::move(node)}, cells_(static_cast<std::size_t>(rows * columns)) {}

// Rows are rings between consecutive radii, so radii {0, 4, 8} give 2 rows. radii.at throws for a
// node row past the list, and the lambda holds its own copy of the radii.
ArenaGrid ArenaGrid::polar(const std::vector<float>& radii, int sectors) {
    return ArenaGrid{static_cast<int>(radii.size()) - 1, sectors, true, [radii, sectors](int u, int v) {
                         const float angle = glm::two_pi<float>() * static_cast<float>(v) / static_cast<float>(sectors);
                         return radii.at(static_cast<std::size_t>(u)) * glm::vec2{std::cos(angle), std::sin(angle)};
                     }};
}

// v runs along x and u along z; for 30 cells of 4, half is 60, so nodes run from -60 to 60.
ArenaGrid ArenaGrid::square(int cells, float size) {
    const float half = static_cast<float>(cells) * size * 0.5f;
    return ArenaGrid{cells, cells, false, [half, size](int u, int v) {
                         return glm::vec2{static_cast<float>(v) * size - half, static_cast<float>(u) * size - half};
                     }};
}

glm::vec3 ArenaGrid::point(int u, int v, float height) const {
    // Only v is wrapped; u must lie within 0..rows for the node function.
    const glm::vec2 p = node_(u, wrap(v));
    return {p.x, height, p.y};
}

glm::vec2 ArenaGrid::cellCentre(int u, int v) const {
    // The plain average of the four corner nodes, in plan view only.
    return 0.25f * (node_(u, wrap(v)) + node_(u + 1, wrap(v)) + node_(u + 1, wrap(v + 1)) + node_(u, wrap(v + 1)));
}

// The ranges are half-open; cell() wraps v but throws when u is past the rows.
void ArenaGrid::raise(int u0, int u1, int v0, int v1, float height, int material) {
    for (int u = u0; u < u1; ++u)
        for (int v = v0; v < v1; ++v) cell(u, v) = {true, {height, height, height, height}, material};
}

const ArenaGrid::Cell* ArenaGrid::find(int u, int v) const {
    // On a wrapping grid any v is accepted. u + 1 == rows gives null, so the outermost edge never
    // gets a step here.
    if (u < 0 || u >= rows_ || (!wraps_ && (v < 0 || v >= columns_))) return nullptr;
    const Cell& c = cells_[static_cast<std::size_t>(u * columns_ + wrap(v))];
    return c.present ? &c : nullptr;
}

void ArenaGrid::addStep(ArenaShape& shape, const Side& a, const Side& b, glm::vec2 p0, glm::vec2 p1,
                        const StepMaterial& material) const {
    if (a.at0 == b.at0 && a.at1 == b.at1) return;
    // A negative product means one side is higher at one end and lower at the other. A zero
    // product, equal at one end, passes and gives a triangular wall.
    if ((a.at0 - b.at0) * (a.at1 - b.at1) < 0.0f) throw std::runtime_error("arena grid: neighbouring cells cross each other's height");
    // The wall faces the lower cell, where knights run into it.
    const bool aIsLower = a.at0 + a.at1 < b.at0 + b.at1;
    const Side& lower = aIsLower ? a : b;
    const Side& higher = aIsLower ? b : a;
    // Points from the edge's midpoint toward the lower cell's centre, in plan view.
    const glm::vec2 toLower = cellCentre(lower.u, lower.v) - 0.5f * (p0 + p1);
    // The material lambda ignores the column and asks with the higher cell's indices.
    shape.addWall({p0.x, std::min(a.at0, b.at0), p0.y}, {p1.x, std::min(a.at1, b.at1), p1.y}, {p0.x, std::max(a.at0, b.at0), p0.y},
                  {p1.x, std::max(a.at1, b.at1), p1.y}, {toLower.x, 0.0f, toLower.y},
                  [&](int, int row) { return material(higher.u, wrap(higher.v), row); });
}

void ArenaGrid::build(ArenaShape& shape, const StepMaterial& stepMaterial) const {
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Floors are all added before any step, so in the shape every floor triangle comes before
    // every wall triangle.
    for (int u = 0; u < rows_; ++u)
        for (int v = 0; v < columns_; ++v) {
            const Cell* c = find(u, v);
            if (c == nullptr) continue;
            shape.addQuad(point(u, v, c->height[0]), point(u + 1, v, c->height[1]), point(u + 1, v + 1, c->height[2]),
                          point(u, v + 1, c->height[3]), up, c->material);
        }
    for (int u = 0; u < rows_; ++u)
        for (int v = 0; v < columns_; ++v) {
            const Cell* c = find(u, v);
            if (c == nullptr) continue;
            // The edge shared with the next cell outward: nodes (u + 1, v) and (u + 1, v + 1).
            if (const Cell* next = find(u + 1, v))
                addStep(shape, {c->height[1], c->height[2], u, v}, {next->height[0], next->height[3], u + 1, v},
                        node_(u + 1, wrap(v)), node_(u + 1, wrap(v + 1)), stepMaterial);
            // The edge shared with the next cell along: nodes (u, v + 1) and (u + 1, v + 1).
            const glm::vec2 p0 = node_(u, wrap(v + 1)), p1 = node_(u + 1, wrap(v + 1));
            // Skips an along edge whose two nodes coincide, as when two consecutive radii are
            // equal.
            if (glm::length(p1 - p0) < 1e-4f) continue;
            // On a polar grid the last column's v + 1 wraps to 0, so the seam gets its step. On a
            // square grid it falls outside, and the room's border gets no step.
            if (const Cell* next = find(u, v + 1))
                addStep(shape, {c->height[3], c->height[2], u, v}, {next->height[0], next->height[1], u, v + 1},
                        p0, p1, stepMaterial);
        }
}

} // namespace content
