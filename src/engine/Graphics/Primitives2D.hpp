#pragma once
// Vertices of the renderer's 2D primitives, in pixels from the top-left corner (y down; growing
// angles turn clockwise on screen). Plain functions so counts and shapes are testable headless.

#include <vector>

#include <glm/mat4x4.hpp>

namespace vexil::primitives2D {

inline constexpr float pi = 3.14159f;      // the circle and ring arithmetic's pi: a full turn is 6.28318
inline constexpr int circleSegments = 36;  // segments of a circle, and of a ring's full turn
inline constexpr int maxRingSegments = 36 * 64; // a ring of absurd span (many turns, inf, NaN) is capped here

// Orthographic pixel projection: x 0..width left to right, y 0..height top to bottom, z -1..1.
glm::mat4 pixelProjection(float width, float height);

// Triangle fan: the centre, then 37 rim points (the last repeats the first): 38 (x, y) pairs.
std::vector<float> filledCircle(float x, float y, float radius);
// Line loop of 36 rim points, (x, y, 0) each.
std::vector<float> circleOutline(float x, float y, float radius);
// Segments of a ring sector spanning `span` radians: 36 per full turn, truncated, at least 1.
int ringSegmentCount(float span);
// Triangle strip of a ring sector: inner and outer point per step, 2·n + 2 (x, y) pairs.
std::vector<float> ringStrip(float x, float y, float innerRadius, float outerRadius, float startAngle, float endAngle);
// Two triangles covering the rectangle from (x, y) to (x + w, y + h), (x, y, 0) each.
std::vector<float> rectangle(float x, float y, float width, float height);
// Two triangles covering (0, 0)..(w, h), (x, y, u, v) each; v = 0 is the image's top row.
std::vector<float> texturedQuad(float width, float height);

} // namespace vexil::primitives2D
