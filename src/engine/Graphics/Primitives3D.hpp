#pragma once
// The arithmetic of the renderer's 3D drawing, kept free of OpenGL so that it can be tested
// headless: the camera's matrices, the projection of a point to pixels, and the vertex lists
// (3 floats a vertex) of the 3D line primitives.

#include <vector>

#include <glm/mat4x4.hpp>

#include "vec2D.hpp"
#include "vec3D.hpp"

namespace vexil::primitives3D {

inline constexpr float nearPlane = 0.1f;
inline constexpr float farPlane = 1000.0f;
inline constexpr float modePi = 3.14159f;      // the degree conversion of beginMode3D
inline constexpr float projectionPi = 3.1415927f; // the degree conversion of getWorldToScreen
inline constexpr int circleSegments = 36;

// Right-handed OpenGL perspective (near 0.1, far 1000) for a vertical field of view in degrees.
glm::mat4 cameraProjection(float fovyDegrees, float aspect, float pi);
// View matrix looking from eye at target; up need not be normalised.
glm::mat4 lookAt(const vec3D<float>& eye, const vec3D<float>& target, const vec3D<float>& up);
// Pixels from the top-left corner of a width x height screen; points behind the camera come out mirrored.
vec2D<float> worldToScreen(const vec3D<float>& point, const glm::mat4& projection, const glm::mat4& view, float width, float height);

// Grey grid in the render plane z = 0: 4 vertices for each i from -slices/2 to slices/2.
std::vector<float> grid(int slices, float spacing);
// Horizontal circle at the centre's height, 37 vertices (the last repeats the first).
std::vector<float> circle3D(const vec3D<float>& centre, float radius);
// The 12 edges (24 vertices) of a box given in world terms (z up), drawn in render space (y up).
std::vector<float> cubeWireFrame(const vec3D<float>& position, const vec3D<float>& offset, float angle, float width, float height,
                                 float depth);

} // namespace vexil::primitives3D
