#pragma once
// The order in which a batch of shapes of a few kinds (each kind one instanced draw) can be drawn
// with far fewer draws than one per change of kind, and still give the very pixels of drawing
// them one by one in submission order.
//
// Two shapes can only affect each other's pixels (through blending or the depth test) where
// they overlap on screen. Each shape gets a layer: the earliest one, of its own kind, that is no
// earlier than the layer of any earlier shape whose screen rectangle meets its own. Layers are
// drawn in turn, the shapes of one layer in submission order, so every overlapping pair keeps its
// order while shapes that cannot touch are merged into the same draw. The rectangles are kept on
// a coarse grid of the screen, padded by a cell, which is conservative: two shapes in a shared
// cell count as overlapping. Plain data: testable headless.
//
// A cell's layer only ever rises, and a shape's layer is no lower than any cell it covers, so the
// grid is also summed up in blocks of cells: the highest layer anywhere in a block, and a layer
// every cell of the block has at least (set when a shape covers the whole block, without
// touching its cells). Large shapes, such as a particle right before the eye, then cost their
// block count rather than their cell count.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vexil {

class ShapeDrawOrder {
public:
    static constexpr int gridColumns = 160; // 8 pixels a cell at 1280 x 720
    static constexpr int gridRows = 90;
    static constexpr int blockSide = 8; // cells a block is wide and high
    static constexpr int blockColumns = (gridColumns + blockSide - 1) / blockSide;
    static constexpr int blockRows = (gridRows + blockSide - 1) / blockSide;

    // A screen rectangle in normalised device coordinates (-1 to 1, y up).
    struct Bounds {
        float minX{1}, minY{1}, maxX{-1}, maxY{-1}; // empty: the shape shows nowhere
        static Bounds everywhere() { return {-1, -1, 1, 1}; }
        bool empty() const { return minX > maxX || minY > maxY; }
    };
    // A rectangle of grid cells, first to last column and row.
    struct CellSpan {
        int x0, y0, x1, y1;
    };
    // One draw: `count` shapes of `kind`, at positions first.. of order().
    struct Draw {
        std::uint8_t kind;
        std::size_t first;
        std::size_t count;
    };

    // The screen rectangle of the points through the clip matrix (projection x view); every pixel
    // when one of them lies on or behind the eye's plane, where projecting stops being a bound.
    static Bounds project(const glm::mat4& clip, std::span<const glm::vec3> points);

    // Places the shapes, given in submission order with their kind (0 .. kindCount - 1) and rectangle.
    void arrange(std::span<const std::uint8_t> kinds, std::span<const Bounds> bounds, int kindCount);

    // Shape indices, draw after draw.
    const std::vector<std::uint32_t>& order() const { return order_; }
    const std::vector<Draw>& draws() const { return draws_; }

private:
    int highestLayerIn(const CellSpan& span) const;
    void raise(const CellSpan& span, int layer);

    std::vector<int> cells_;               // the latest layer drawn over each cell, -1 for none, unless
                                           // its block's floor is higher
    std::vector<int> blockTop_;            // the highest layer over any cell of each block
    std::vector<int> blockFloor_;          // a layer drawn over the whole of each block
    std::vector<int> layers_;              // each shape's layer
    std::vector<std::uint32_t> order_;
    std::vector<Draw> draws_;
};

} // namespace vexil
