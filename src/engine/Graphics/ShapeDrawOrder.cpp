#include "Graphics/ShapeDrawOrder.hpp"

#include <algorithm>
#include <cmath>

#include "Check.hpp"

namespace vexil {

namespace {

// The cell span of a rectangle, padded by one cell on each side (lines and edge pixels reach a
// little past the projected corners).
struct CellSpan {
    int x0, y0, x1, y1;
};

int cellOf(float ndc, int cells) {
    const float scaled = (ndc + 1.0f) * 0.5f * static_cast<float>(cells);
    return static_cast<int>(std::floor(scaled));
}

CellSpan spanOf(const ShapeDrawOrder::Bounds& b) {
    using Order = ShapeDrawOrder;
    return {std::clamp(cellOf(b.minX, Order::gridColumns) - 1, 0, Order::gridColumns - 1),
            std::clamp(cellOf(b.minY, Order::gridRows) - 1, 0, Order::gridRows - 1),
            std::clamp(cellOf(b.maxX, Order::gridColumns) + 1, 0, Order::gridColumns - 1),
            std::clamp(cellOf(b.maxY, Order::gridRows) + 1, 0, Order::gridRows - 1)};
}

bool offScreen(const ShapeDrawOrder::Bounds& b) { return b.empty() || b.maxX < -1.0f || b.minX > 1.0f || b.maxY < -1.0f || b.minY > 1.0f; }

} // namespace

ShapeDrawOrder::Bounds ShapeDrawOrder::project(const glm::mat4& clip, std::span<const glm::vec3> points) {
    constexpr float nearest = 1e-5f;
    Bounds bounds;
    for (const glm::vec3& point : points) {
        const glm::vec4 c = clip * glm::vec4{point, 1.0f};
        if (!(c.w > nearest)) return Bounds::everywhere(); // also a NaN
        const float x = c.x / c.w, y = c.y / c.w;
        bounds.minX = std::min(bounds.minX, x);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.minY = std::min(bounds.minY, y);
        bounds.maxY = std::max(bounds.maxY, y);
    }
    if (!std::isfinite(bounds.minX) || !std::isfinite(bounds.maxX) || !std::isfinite(bounds.minY) || !std::isfinite(bounds.maxY))
        return Bounds::everywhere();
    return bounds;
}

void ShapeDrawOrder::arrange(std::span<const std::uint8_t> kinds, std::span<const Bounds> bounds, int kindCount) {
    VEXIL_CHECK(kinds.size() == bounds.size(), "every shape needs its kind and its rectangle");
    VEXIL_CHECK(kindCount > 0, "a batch has at least one kind of shape");
    cells_.assign(static_cast<std::size_t>(gridColumns) * gridRows, -1);
    layers_.resize(kinds.size());
    int lastLayer = -1;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int kind = kinds[i];
        VEXIL_CHECK(kind < kindCount, "a shape of a kind the batch does not have");
        int below = -1; // the latest layer already drawn where this shape lands
        const bool visible = !offScreen(bounds[i]);
        CellSpan span{};
        if (visible) {
            span = spanOf(bounds[i]);
            for (int y = span.y0; y <= span.y1; ++y)
                for (int x = span.x0; x <= span.x1; ++x) below = std::max(below, cells_[static_cast<std::size_t>(y) * gridColumns + x]);
        }
        // Layers take the kinds in turn: the first layer of this kind at or after `below`.
        const int from = std::max(below, 0);
        const int layer = from + (kind - from % kindCount + kindCount) % kindCount;
        layers_[i] = layer;
        lastLayer = std::max(lastLayer, layer);
        if (visible)
            for (int y = span.y0; y <= span.y1; ++y)
                for (int x = span.x0; x <= span.x1; ++x) cells_[static_cast<std::size_t>(y) * gridColumns + x] = layer;
    }

    // Shapes grouped by layer, each group in submission order (a counting sort).
    std::vector<std::size_t> starts(static_cast<std::size_t>(lastLayer + 2), 0);
    for (const int layer : layers_) ++starts[static_cast<std::size_t>(layer) + 1];
    for (std::size_t l = 1; l < starts.size(); ++l) starts[l] += starts[l - 1];
    draws_.clear();
    for (std::size_t l = 0; l + 1 < starts.size(); ++l)
        if (starts[l + 1] > starts[l])
            draws_.push_back({static_cast<std::uint8_t>(l % static_cast<std::size_t>(kindCount)), starts[l], starts[l + 1] - starts[l]});
    order_.assign(kinds.size(), 0);
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < layers_.size(); ++i) order_[next[static_cast<std::size_t>(layers_[i])]++] = static_cast<std::uint32_t>(i);
}

} // namespace vexil
