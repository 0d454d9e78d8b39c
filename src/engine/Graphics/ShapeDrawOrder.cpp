/*
 * Gives each shape of a batch a layer and turns the layers into draws. arrange resets the grid and
 * the block summaries, then, shape by shape in submission order, gets from highestLayerIn the
 * latest layer under the shape's padded span, picks the first layer of its kind at or after it,
 * and has raise record it. A counting sort then groups shapes by layer. project only builds the
 * rectangles arrange takes.
 */
#include "Graphics/ShapeDrawOrder.hpp"

#include <algorithm>
#include <cmath>

#include "Check.hpp"

namespace vexil {

namespace {

// With 160 columns, -1 gives cell 0, 0 gives 80 and 1 gives 160, one past the last; spanOf clamps
// it.
int cellOf(float ndc, int cells) {
    const float scaled = (ndc + 1.0f) * 0.5f * static_cast<float>(cells);
    return static_cast<int>(std::floor(scaled));
}

// The cell span of a rectangle, padded by one cell on each side (lines and edge pixels reach a
// little past the projected corners).
ShapeDrawOrder::CellSpan spanOf(const ShapeDrawOrder::Bounds& b) {
    using Order = ShapeDrawOrder;
    return {std::clamp(cellOf(b.minX, Order::gridColumns) - 1, 0, Order::gridColumns - 1),
            std::clamp(cellOf(b.minY, Order::gridRows) - 1, 0, Order::gridRows - 1),
            std::clamp(cellOf(b.maxX, Order::gridColumns) + 1, 0, Order::gridColumns - 1),
            std::clamp(cellOf(b.maxY, Order::gridRows) + 1, 0, Order::gridRows - 1)};
}

// The cells a span shares with one block, and whether that is the whole block.
struct BlockPart {
    ShapeDrawOrder::CellSpan cells;
    bool whole;
};

BlockPart partOf(const ShapeDrawOrder::CellSpan& span, int blockX, int blockY) {
    using Order = ShapeDrawOrder;
    // The block's cells, cut at the grid edge: with 90 rows and blocks of 8, the bottom block row
    // holds rows 88 and 89 only, so whole can still be true there.
    const int left = blockX * Order::blockSide, top = blockY * Order::blockSide;
    const int right = std::min(left + Order::blockSide, Order::gridColumns) - 1;
    const int bottom = std::min(top + Order::blockSide, Order::gridRows) - 1;
    const ShapeDrawOrder::CellSpan cells{std::max(span.x0, left), std::max(span.y0, top), std::min(span.x1, right), std::min(span.y1, bottom)};
    return {cells, cells.x0 == left && cells.y0 == top && cells.x1 == right && cells.y1 == bottom};
}

bool offScreen(const ShapeDrawOrder::Bounds& b) { return b.empty() || b.maxX < -1.0f || b.minX > 1.0f || b.maxY < -1.0f || b.minY > 1.0f; }

} // namespace

int ShapeDrawOrder::highestLayerIn(const CellSpan& span) const {
    int highest = -1;
    for (int by = span.y0 / blockSide; by <= span.y1 / blockSide; ++by)
        for (int bx = span.x0 / blockSide; bx <= span.x1 / blockSide; ++bx) {
            const std::size_t block = static_cast<std::size_t>(by) * blockColumns + bx;
            // A block whose top is no higher than the answer so far cannot raise it, so its cells
            // are not read.
            if (blockTop_[block] <= highest) continue;
            const BlockPart part = partOf(span, bx, by);
            if (part.whole) {
                highest = blockTop_[block];
                continue;
            }
            // Cells under the floor may hold older, lower values, so the floor is a lower bound
            // for every cell of the part.
            highest = std::max(highest, blockFloor_[block]);
            for (int y = part.cells.y0; y <= part.cells.y1; ++y) {
                const auto row = cells_.begin() + static_cast<std::ptrdiff_t>(y) * gridColumns;
                highest = std::max(highest, *std::max_element(row + part.cells.x0, row + part.cells.x1 + 1));
            }
        }
    return highest;
}

// `layer` is at least highestLayerIn(span): every covered cell ends exactly at `layer`.
void ShapeDrawOrder::raise(const CellSpan& span, int layer) {
    for (int by = span.y0 / blockSide; by <= span.y1 / blockSide; ++by)
        for (int bx = span.x0 / blockSide; bx <= span.x1 / blockSide; ++bx) {
            const std::size_t block = static_cast<std::size_t>(by) * blockColumns + bx;
            const BlockPart part = partOf(span, bx, by);
            // The top rises even for a partial cover, so it stays an upper bound for every cell of
            // the block.
            blockTop_[block] = std::max(blockTop_[block], layer);
            if (part.whole) {
                // A whole cover sets only the floor; the stale cell values stay below it, and
                // highestLayerIn reads both.
                blockFloor_[block] = layer;
                continue;
            }
            for (int y = part.cells.y0; y <= part.cells.y1; ++y) {
                const auto row = cells_.begin() + static_cast<std::ptrdiff_t>(y) * gridColumns;
                std::fill(row + part.cells.x0, row + part.cells.x1 + 1, layer);
            }
        }
}

ShapeDrawOrder::Bounds ShapeDrawOrder::project(const glm::mat4& clip, std::span<const glm::vec3> points) {
    constexpr float nearest = 1e-5f;
    Bounds bounds;
    for (const glm::vec3& point : points) {
        const glm::vec4 c = clip * glm::vec4{point, 1.0f};
        // Points at or behind the eye's plane project to the wrong side or to infinity, so the
        // shape is taken to cover the screen.
        if (!(c.w > nearest)) return Bounds::everywhere(); // also a NaN
        const float x = c.x / c.w, y = c.y / c.w;
        bounds.minX = std::min(bounds.minX, x);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.minY = std::min(bounds.minY, y);
        bounds.maxY = std::max(bounds.maxY, y);
    }
    // Huge finite clip values can still divide to infinity. With no points the default, empty
    // rectangle comes back.
    if (!std::isfinite(bounds.minX) || !std::isfinite(bounds.maxX) || !std::isfinite(bounds.minY) || !std::isfinite(bounds.maxY))
        return Bounds::everywhere();
    return bounds;
}

void ShapeDrawOrder::arrange(std::span<const std::uint8_t> kinds, std::span<const Bounds> bounds, int kindCount) {
    VEXIL_CHECK(kinds.size() == bounds.size(), "every shape needs its kind and its rectangle");
    VEXIL_CHECK(kindCount > 0, "a batch has at least one kind of shape");
    cells_.assign(static_cast<std::size_t>(gridColumns) * gridRows, -1);
    blockTop_.assign(static_cast<std::size_t>(blockColumns) * blockRows, -1);
    blockFloor_.assign(static_cast<std::size_t>(blockColumns) * blockRows, -1);
    layers_.resize(kinds.size());
    int lastLayer = -1;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int kind = kinds[i];
        VEXIL_CHECK(kind < kindCount, "a shape of a kind the batch does not have");
        const bool visible = !offScreen(bounds[i]);
        const CellSpan span = visible ? spanOf(bounds[i]) : CellSpan{};
        const int below = visible ? highestLayerIn(span) : -1; // the latest layer already drawn where this shape lands
        // Layers take the kinds in turn: the first layer of this kind at or after `below`.
        const int from = std::max(below, 0);
        // Layer l draws kind l % kindCount. With 3 kinds, below 4 and kind 0: from % 3 is 1, (0 -
        // 1 + 3) % 3 is 2, layer 6. A shape of the layer-below's kind shares that layer, which
        // keeps submission order. Off-screen shapes take layer kind.
        const int layer = from + (kind - from % kindCount + kindCount) % kindCount;
        layers_[i] = layer;
        lastLayer = std::max(lastLayer, layer);
        if (visible) raise(span, layer);
    }

    // Shapes grouped by layer, each group in submission order (a counting sort).
    std::vector<std::size_t> starts(static_cast<std::size_t>(lastLayer + 2), 0);
    // starts[l + 1] counts layer l; after the prefix sums starts[l] is where layer l begins in
    // order_. An empty batch leaves one entry: no draws, empty order.
    for (const int layer : layers_) ++starts[static_cast<std::size_t>(layer) + 1];
    for (std::size_t l = 1; l < starts.size(); ++l) starts[l] += starts[l - 1];
    draws_.clear();
    for (std::size_t l = 0; l + 1 < starts.size(); ++l)
        if (starts[l + 1] > starts[l])
            draws_.push_back({static_cast<std::uint8_t>(l % static_cast<std::size_t>(kindCount)), starts[l], starts[l + 1] - starts[l]});
    order_.assign(kinds.size(), 0);
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    // Visiting shapes in index order keeps each layer in submission order.
    for (std::size_t i = 0; i < layers_.size(); ++i) order_[next[static_cast<std::size_t>(layers_[i])]++] = static_cast<std::uint32_t>(i);
}

} // namespace vexil
