/*
 * Builds the vertex lists of 2D circles, rings, rectangles and textured quads as float vectors,
 * plus the pixel projection they are drawn with.
 */
#include "Graphics/Primitives2D.hpp"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>

namespace vexil::primitives2D {

// Passing height as bottom and 0 as top flips y, so y = 0 is the screen's top row.
glm::mat4 pixelProjection(float width, float height) { return glm::ortho(0.0f, width, height, 0.0f, -1.0f, 1.0f); }

std::vector<float> filledCircle(float x, float y, float radius) {
    std::vector<float> v{x, y};
    // The centre plus 37 rim points is 76 floats, reserved exactly.
    v.reserve(2 * (circleSegments + 2));
    for (int i = 0; i <= circleSegments; ++i) {
        const float a = 2.0f * static_cast<float>(i) * pi / static_cast<float>(circleSegments);
        v.push_back(x + radius * std::cos(a));
        v.push_back(y + radius * std::sin(a));
    }
    return v;
}

std::vector<float> circleOutline(float x, float y, float radius) {
    std::vector<float> v;
    v.reserve(3 * circleSegments);
    // Stops before circleSegments, so no rim point repeats; a line loop closes itself.
    for (int i = 0; i < circleSegments; ++i) {
        const float a = 2.0f * static_cast<float>(i) * pi / static_cast<float>(circleSegments);
        v.insert(v.end(), {x + radius * std::cos(a), y + radius * std::sin(a), 0.0f});
    }
    return v;
}

int ringSegmentCount(float span) {
    // A quarter turn (1.5708) gives 9 segments. A span of 0.1 gives 0.57, which truncates to 0 and
    // is raised to 1.
    const float segments = std::fabs(span) * static_cast<float>(circleSegments) / (2.0f * pi);
    if (!(segments < static_cast<float>(maxRingSegments))) // also catches NaN and infinity
        return maxRingSegments;
    return std::max(1, static_cast<int>(segments));
}

std::vector<float> ringStrip(float x, float y, float innerRadius, float outerRadius, float startAngle, float endAngle) {
    const float span = endAngle - startAngle;
    const int n = ringSegmentCount(span);
    std::vector<float> v;
    v.reserve(4 * (n + 1));
    for (int i = 0; i <= n; ++i) {
        // The sign of span is kept, so an end angle below the start walks backwards. Step i = n
        // reaches endAngle.
        const float a = startAngle + static_cast<float>(i) * span / static_cast<float>(n);
        const float c = std::cos(a), s = std::sin(a);
        v.insert(v.end(), {x + innerRadius * c, y + innerRadius * s, x + outerRadius * c, y + outerRadius * s});
    }
    return v;
}

std::vector<float> rectangle(float x, float y, float width, float height) {
    const float r = x + width, b = y + height;
    return {x, y, 0, r, y, 0, r, b, 0, x, y, 0, r, b, 0, x, b, 0};
}

std::vector<float> texturedQuad(float width, float height) {
    const float w = width, h = height;
    return {0, 0, 0, 0, w, 0, 1, 0, w, h, 1, 1, 0, 0, 0, 0, w, h, 1, 1, 0, h, 0, 1};
}

} // namespace vexil::primitives2D
