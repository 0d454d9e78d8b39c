/*
 * Tests ShapeDrawOrder, which takes a kind for each shape and each shape's screen rectangle in
 * device coordinates, and groups the shapes into draws, each a run of one kind within order().
 * Shapes whose padded grid cells may overlap keep their submission order across kinds. Shapes
 * apart from each other join earlier draws of their kind. project turns a shape's points into such
 * a rectangle through a clip matrix, and the randomised test checks arrange against plainDraws, a
 * cell-by-cell reference of the same rule.
 */
#include "Graphics/ShapeDrawOrder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

using vexil::ShapeDrawOrder;
using Bounds = ShapeDrawOrder::Bounds;

namespace {

// A small square of the screen around (x, y), in device coordinates.
Bounds at(float x, float y) { return {x - 0.02f, y - 0.02f, x + 0.02f, y + 0.02f}; }

// The draws as text: kind letters (S, C, L) and the shapes of each, e.g. "S:0,2 L:1".
std::string drawsOf(const ShapeDrawOrder& order) {
    std::string text;
    // Each draw names its kind and a run of count entries of order() starting at first; the
    // entries are shape indices.
    for (const ShapeDrawOrder::Draw& draw : order.draws()) {
        if (!text.empty()) text += ' ';
        text += "SCL"[draw.kind];
        text += ':';
        for (std::size_t i = 0; i < draw.count; ++i) text += (i ? "," : "") + std::to_string(order.order()[draw.first + i]);
    }
    return text;
}

// The draws of the plain rule, cell by cell over the whole grid, for comparison with the
// arrangement's block summaries.
std::string plainDraws(const std::vector<std::uint8_t>& kinds, const std::vector<Bounds>& bounds, int kindCount) {
    // The reference keeps, for each grid cell, the highest layer written so far. Layer k draws
    // kind k % kindCount, and layers are emitted in ascending order, so a shape placed on a higher
    // layer draws after everything below it.
    constexpr int columns = ShapeDrawOrder::gridColumns, rows = ShapeDrawOrder::gridRows;
    auto cell = [](float ndc, int cells, int pad) {
        // Maps a coordinate in -1 to 1 to a cell, shifts it by pad and clamps it to the grid. With
        // 4 cells, 0 gives floor(2) = 2, which becomes 3 as a maximum with pad 1, so each shape
        // claims one extra cell on every side.
        return std::clamp(static_cast<int>(std::floor((ndc + 1.0f) * 0.5f * static_cast<float>(cells))) + pad, 0, cells - 1);
    };
    std::vector<int> cells(columns * rows, -1);
    std::vector<std::vector<std::size_t>> layers;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Bounds& b = bounds[i];
        // Empty shapes and those wholly off screen read and write no cell, so they land on the
        // lowest layer of their kind.
        const bool visible = !b.empty() && b.maxX >= -1.0f && b.minX <= 1.0f && b.maxY >= -1.0f && b.minY <= 1.0f;
        const int x0 = cell(b.minX, columns, -1), x1 = cell(b.maxX, columns, 1), y0 = cell(b.minY, rows, -1), y1 = cell(b.maxY, rows, 1);
        int below = 0;
        if (visible)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) below = std::max(below, cells[y * columns + x]);
        // The shape takes the lowest layer of its kind at or above everything under it. For kinds
        // 0, 2, 0 on one spot, shape 0 takes layer 0, shape 1 takes layer 2, and shape 2 steps
        // from 2 to 3, giving S:0 L:1 S:2.
        int layer = below;
        while (layer % kindCount != kinds[i]) ++layer;
        if (visible)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) cells[y * columns + x] = layer;
        if (layers.size() <= static_cast<std::size_t>(layer)) layers.resize(static_cast<std::size_t>(layer) + 1);
        layers[static_cast<std::size_t>(layer)].push_back(i);
    }
    std::string text;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        // Layers that no shape reached are skipped, so each printed group is one draw.
        if (layers[layer].empty()) continue;
        if (!text.empty()) text += ' ';
        text += "SCL"[layer % static_cast<std::size_t>(kindCount)];
        text += ':';
        for (std::size_t i = 0; i < layers[layer].size(); ++i) text += (i ? "," : "") + std::to_string(layers[layer][i]);
    }
    return text;
}

} // namespace

TEST(ShapeDrawOrder, MergesWhatCannotOverlapAndKeepsTheOrderOfWhatMay) {
    const Bounds left = at(-0.5f, 0.0f), right = at(0.5f, 0.0f), top = at(0.0f, 0.8f);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> kinds;
        std::vector<Bounds> bounds;
        const char* draws;
    };
    // In the everywhere case, shape 0 (kind 2) takes layer 2 over every cell, so shape 1 rises to
    // layer 3 and draws after shape 2, which joins layer 2.
    const Case cases[] = {
        {"apart: one draw a kind", {0, 2, 0, 2, 1}, {left, left, right, right, top}, "S:0,2 C:4 L:1,3"},
        {"a line over a sphere, then a sphere over the line", {0, 2, 0}, {left, left, left}, "S:0 L:1 S:2"},
        {"a later shape elsewhere joins the first draw", {0, 2, 0, 0}, {left, left, right, left}, "S:0,2 L:1 S:3"},
        {"same kind on one spot stays one draw", {1, 1, 1}, {left, left, left}, "C:0,1,2"},
        {"off screen touches nothing", {0, 2, 0}, {left, Bounds{2.0f, 2.0f, 3.0f, 3.0f}, left}, "S:0,2 L:1"},
        {"behind the eye overlaps everything", {2, 0, 2}, {Bounds::everywhere(), right, top}, "L:0,2 S:1"},
        {"nothing", {}, {}, ""},
    };
    for (const Case& c : cases) {
        ShapeDrawOrder order;
        // The last argument is the number of kinds, as kindCount in plainDraws.
        order.arrange(c.kinds, c.bounds, 3);
        EXPECT_EQ(drawsOf(order), c.draws) << c.name;
    }
}

TEST(ShapeDrawOrder, NeighboursWithinACellCountAsOverlapping) {
    // 8 pixels a cell at 1280 wide: two squares 1 pixel apart are never taken as apart.
    const float pixel = 2.0f / 1280.0f;
    const Bounds a{0.0f, 0.0f, 10 * pixel, 10 * pixel};
    const Bounds b{11 * pixel, 0.0f, 20 * pixel, 10 * pixel};
    ShapeDrawOrder order;
    const std::vector<std::uint8_t> kinds{0, 2, 0};
    const std::vector<Bounds> bounds{a, b, a};
    order.arrange(kinds, bounds, 3);
    // Because a and b count as overlapping, the second sphere cannot join the first draw and must
    // follow the line.
    EXPECT_EQ(drawsOf(order), "S:0 L:1 S:2");
}

TEST(ShapeDrawOrder, ProjectsPointsToTheirScreenRectangleOrEverywhereWhenBehindTheEye) {
    const glm::mat4 clip = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) *
                           glm::lookAt(glm::vec3{0, 0, 0}, glm::vec3{0, 0, -1}, glm::vec3{0, 1, 0});
    const glm::vec3 ahead[] = {{-1, -1, -2}, {1, 0.5f, -2}};
    // With the eye at the origin looking down -z, w = 2 for both points, so (-1, -1) and (1, 0.5)
    // divide to (-0.5, -0.5) and (0.5, 0.25).
    const Bounds b = ShapeDrawOrder::project(clip, ahead);
    EXPECT_FLOAT_EQ(b.minX, -0.5f);
    EXPECT_FLOAT_EQ(b.maxX, 0.5f);
    EXPECT_FLOAT_EQ(b.minY, -0.5f);
    EXPECT_FLOAT_EQ(b.maxY, 0.25f);
    const glm::vec3 across[] = {{0, 0, -2}, {0, 0, 1}};
    // (0, 0, 1) lies behind the eye, so the rectangle covers the whole screen from -1 to 1.
    const Bounds all = ShapeDrawOrder::project(clip, across);
    EXPECT_EQ(all.minX, -1.0f);
    EXPECT_EQ(all.maxY, 1.0f);
}

// Shapes from dots to the whole screen, some half off it, some behind the eye or nowhere: the
// arrangement gives the draws of the plain cell-by-cell rule in every batch.
TEST(ShapeDrawOrder, LargeAndSmallShapesGetTheDrawsOfThePlainCellRule) {
    // A fixed seed makes the 200 batches the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> centre(-1.3f, 1.3f), unit(0.0f, 1.0f);
    for (int batch = 0; batch < 200; ++batch) {
        const int count = 1 + batch % 60;
        std::vector<std::uint8_t> kinds;
        std::vector<Bounds> bounds;
        for (int i = 0; i < count; ++i) {
            kinds.push_back(static_cast<std::uint8_t>(random() % 3));
            const float roll = unit(random);
            const float x = centre(random), y = centre(random);
            // Six in ten shapes are dots with half-sizes up to 0.05, and the rest reach up to 1.2;
            // centres up to 1.3 put some shapes partly or wholly off screen.
            const float halfWidth = roll < 0.6f ? 0.05f * unit(random) : 1.2f * unit(random);
            const float halfHeight = roll < 0.6f ? 0.05f * unit(random) : 1.2f * unit(random);
            // Rolls above 0.97 give an everywhere rectangle, and rolls from 0.95 to 0.97 give the
            // nowhere rectangle Bounds{}.
            if (roll > 0.97f)
                bounds.push_back(Bounds::everywhere());
            else if (roll > 0.95f)
                bounds.push_back(Bounds{});
            else
                bounds.push_back({x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight});
        }
        ShapeDrawOrder order;
        order.arrange(kinds, bounds, 3);
        ASSERT_EQ(drawsOf(order), plainDraws(kinds, bounds, 3)) << "batch " << batch;
    }
}
