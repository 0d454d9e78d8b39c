/*
 * Builds a TriangleGrid as a two-pass counting sort. The first pass finds bounds, picks a cell
 * size from the mean triangle extent, counts the entries that fall in each cell and turns those
 * counts into start offsets. The second pass writes entry indices into cellEntries_ at those
 * offsets. cellsIn gives a rectangle query's cell count without walking the cells.
 */
#include "systems/TriangleGrid.hpp"

#include <limits>

namespace {

constexpr float SMALLEST_CELL = 0.5f;
// Bounds the grid's memory whatever the mesh: past this the cells grow instead.
constexpr double MOST_CELLS = 1 << 20;

bool finite(const vexil::vec3D<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

TriangleGrid::TriangleGrid(const std::vector<vexil::vec3D<float>>& corners, const std::vector<std::uint32_t>& selected) {
    entries_.reserve(selected.size());
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    double summedExtent = 0.0;
    for (const std::uint32_t t : selected) {
        const auto& a = corners[3 * std::size_t{t}];
        const auto& b = corners[3 * std::size_t{t} + 1];
        const auto& c = corners[3 * std::size_t{t} + 2];
        // A skipped triangle gets no entry; indices in cellEntries_ count only the kept ones.
        if (!finite(a) || !finite(b) || !finite(c)) continue;
        Entry e;
        e.triangle = t;
        e.bounds = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}),
                    std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
        minX = std::min(minX, e.bounds.minX);
        minY = std::min(minY, e.bounds.minY);
        maxX = std::max(maxX, e.bounds.maxX);
        maxY = std::max(maxY, e.bounds.maxY);
        summedExtent += std::max(e.bounds.maxX - e.bounds.minX, e.bounds.maxY - e.bounds.minY);
        entries_.push_back(e);
    }
    // With nothing filed, the grid keeps its defaults and empty cell arrays, and every query
    // checks entries_ first.
    if (entries_.empty()) return;

    // Cells about as wide as a typical triangle: each triangle lands in a few cells and each cell
    // holds a few triangles, whatever the mesh's size or density.
    const double width = std::max(double{maxX} - minX, 1e-3);
    const double depth = std::max(double{maxY} - minY, 1e-3);
    double cell = std::max(summedExtent / static_cast<double>(entries_.size()), double{SMALLEST_CELL});
    // Example: a 1000 by 1000 area with triangles 0.4 wide first gets 0.5, then sqrt(1e6 / 2^20) =
    // 0.977, which gives 1025 columns and 1025 rows.
    cell = std::max(cell, std::sqrt(width * depth / MOST_CELLS));
    originX_ = minX;
    originY_ = minY;
    inverseCell_ = static_cast<float>(1.0 / cell);
    columns_ = static_cast<std::int32_t>(std::min(width / cell + 1.0, MOST_CELLS));
    rows_ = static_cast<std::int32_t>(std::min(depth / cell + 1.0, MOST_CELLS));

    const std::size_t cellCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cellCount + 1, 0);
    for (Entry& e : entries_) {
        e.firstCellX = column(e.bounds.minX);
        e.firstCellY = row(e.bounds.minY);
        // Each covered cell's count goes into slot k + 1, so the prefix sum below turns slot k
        // into cell k's start.
        for (std::int32_t cy = e.firstCellY; cy <= row(e.bounds.maxY); ++cy)
            for (std::int32_t cx = e.firstCellX; cx <= column(e.bounds.maxX); ++cx)
                ++cellStart_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(cx) + 1];
    }
    for (std::size_t k = 1; k <= cellCount; ++k) cellStart_[k] += cellStart_[k - 1];
    cellEntries_.resize(cellStart_[cellCount]);
    // Write cursors start at each cell's offset; after the fill, each reaches the next cell's
    // start.
    std::vector<std::uint32_t> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t index = 0; index < entries_.size(); ++index) {
        const Entry& e = entries_[index];
        for (std::int32_t cy = e.firstCellY; cy <= row(e.bounds.maxY); ++cy)
            for (std::int32_t cx = e.firstCellX; cx <= column(e.bounds.maxX); ++cx)
                cellEntries_[filled[static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(cx)]++] = index;
    }
}

std::size_t TriangleGrid::cellsIn(float minX, float minY, float maxX, float maxY) const {
    if (entries_.empty() || std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY)) return 0;
    // Clamping keeps the count finite even for infinite bounds: it is the number of columns the
    // query spans times the number of rows.
    return static_cast<std::size_t>(column(maxX) - column(minX) + 1) * static_cast<std::size_t>(row(maxY) - row(minY) + 1);
}
