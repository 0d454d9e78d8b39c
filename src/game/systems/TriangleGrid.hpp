#pragma once
// A uniform grid over the ground plane (x, y) that files triangles by their bounding rectangles,
// so that a point or a small rectangle reaches only the triangles that can touch it. It only
// narrows the candidates: callers still run their exact test on every triangle handed to them,
// so a query gives the same answer as scanning every triangle.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "vec3D.hpp"

class TriangleGrid {
public:
    // Axis-aligned bounds of one filed triangle (x and y on the ground, z the height).
    struct Bounds {
        float minX{0.0f}, minY{0.0f}, minZ{0.0f};
        float maxX{0.0f}, maxY{0.0f}, maxZ{0.0f};
    };

    TriangleGrid() = default;
    // Files the triangles numbered in `selected` (triangle k has corners 3k .. 3k+2 of `corners`).
    // Triangles with a non-finite corner are left out: no finite query could ever meet them.
    TriangleGrid(const std::vector<vexil::vec3D<float>>& corners, const std::vector<std::uint32_t>& selected);

    std::size_t size() const { return entries_.size(); } // triangles filed

    // f(triangle, bounds) for every filed triangle whose rectangle may contain (x, y): all those
    // of the point's cell, some of which lie elsewhere. A non-finite point reaches none.
    template <class F>
    void forEachAt(float x, float y, F&& f) const;

    // f(triangle, bounds) once for every filed triangle whose rectangle may overlap the given one.
    template <class F>
    void forEachIn(float minX, float minY, float maxX, float maxY, F&& f) const;

    // f(triangle, bounds) once for every filed triangle.
    template <class F>
    void forEach(F&& f) const {
        for (const Entry& e : entries_) f(e.triangle, e.bounds);
    }

    // Cells a rectangle query visits: a caller compares it with size() to pick the cheaper way.
    std::size_t cellsIn(float minX, float minY, float maxX, float maxY) const;

private:
    struct Entry {
        std::uint32_t triangle{0};
        std::int32_t firstCellX{0}; // first column and row the triangle is filed in: a rectangle
        std::int32_t firstCellY{0}; // query hands it over only in the first cell both share
        Bounds bounds{};
    };

    // Column of x, clamped to the grid. Monotonic in x, so a point inside a triangle's rectangle
    // always falls in a cell the triangle is filed in.
    std::int32_t column(float x) const {
        const float c = std::floor((x - originX_) * inverseCell_);
        return static_cast<std::int32_t>(std::clamp(c, 0.0f, static_cast<float>(columns_ - 1)));
    }
    std::int32_t row(float y) const {
        const float r = std::floor((y - originY_) * inverseCell_);
        return static_cast<std::int32_t>(std::clamp(r, 0.0f, static_cast<float>(rows_ - 1)));
    }

    float originX_{0.0f};
    float originY_{0.0f};
    float inverseCell_{1.0f};
    std::int32_t columns_{1};
    std::int32_t rows_{1};
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> cellStart_;   // cell k holds cellEntries_[cellStart_[k] .. cellStart_[k+1])
    std::vector<std::uint32_t> cellEntries_; // indices into entries_
};

template <class F>
void TriangleGrid::forEachAt(float x, float y, F&& f) const {
    if (entries_.empty() || !std::isfinite(x) || !std::isfinite(y)) return;
    const std::size_t cell = static_cast<std::size_t>(row(y)) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column(x));
    for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const Entry& e = entries_[cellEntries_[k]];
        f(e.triangle, e.bounds);
    }
}

template <class F>
void TriangleGrid::forEachIn(float minX, float minY, float maxX, float maxY, F&& f) const {
    if (entries_.empty() || std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY)) return;
    const std::int32_t x0 = column(minX), x1 = column(maxX);
    const std::int32_t y0 = row(minY), y1 = row(maxY);
    for (std::int32_t cy = y0; cy <= y1; ++cy) {
        for (std::int32_t cx = x0; cx <= x1; ++cx) {
            const std::size_t cell = static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_) +
                                     static_cast<std::size_t>(cx);
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const Entry& e = entries_[cellEntries_[k]];
                // A triangle spanning several cells of the query is handed over in the first of them only.
                if (cx != std::max(e.firstCellX, x0) || cy != std::max(e.firstCellY, y0)) continue;
                f(e.triangle, e.bounds);
            }
        }
    }
}
