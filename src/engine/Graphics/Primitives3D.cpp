/*
 * Computes the camera's projection and view matrices, projects world points to pixels, and builds
 * 3-float vertex lists for the grid, horizontal circles and wire-frame boxes, all without OpenGL
 * calls.
 */
#include "Graphics/Primitives3D.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace vexil::primitives3D {

glm::mat4 cameraProjection(float fovyDegrees, float aspect, float pi) {
    // f is the cotangent of half the field of view, about 1 at 90 degrees. The caller supplies pi,
    // so the degree conversion matches its own constant.
    const float f = 1.0f / std::tan(fovyDegrees * pi / 180.0f * 0.5f);
    glm::mat4 p{0.0f};
    p[0][0] = f / aspect;
    p[1][1] = f;
    p[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    // glm is column-major, so [2][3] is row 3 of column 2: clip w becomes -z of the view-space
    // point.
    p[2][3] = -1.0f;
    p[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return p;
}

glm::mat4 lookAt(const vec3D<float>& eye, const vec3D<float>& target, const vec3D<float>& up) {
    // A camera looking at its own position, or along its up vector, has no defined view; rather than
    // fill every matrix (and every projected pixel) with NaN it looks down -Z, or picks another up.
    constexpr float tiny = 1e-12f;
    const glm::vec3 e{eye.x, eye.y, eye.z};
    glm::vec3 fw = glm::vec3{target.x, target.y, target.z} - e;
    fw = glm::dot(fw, fw) > tiny ? glm::normalize(fw) : glm::vec3{0.0f, 0.0f, -1.0f};
    glm::vec3 side = glm::cross(fw, glm::vec3{up.x, up.y, up.z});
    // Falls back to world y as up, or to z when the view is nearly vertical (|fw.y| of 0.9 or
    // more).
    if (glm::dot(side, side) <= tiny) side = glm::cross(fw, std::abs(fw.y) < 0.9f ? glm::vec3{0, 1, 0} : glm::vec3{0, 0, 1});
    const glm::vec3 s = glm::normalize(side);
    const glm::vec3 u = glm::cross(s, fw);
    glm::mat4 m{1.0f};
    for (int i = 0; i < 3; ++i) {
        m[i][0] = s[i];
        m[i][1] = u[i];
        m[i][2] = -fw[i];
    }
    m[3][0] = -glm::dot(s, e);
    m[3][1] = -glm::dot(u, e);
    // Positive because the third row holds -fw.
    m[3][2] = glm::dot(fw, e);
    return m;
}

vec2D<float> worldToScreen(const vec3D<float>& point, const glm::mat4& projection, const glm::mat4& view, float width, float height) {
    const glm::vec4 clip = projection * view * glm::vec4{point.x, point.y, point.z, 1.0f};
    float x = clip.x;
    float y = clip.y;
    // w is 0 for points in the camera's plane, and the division is skipped there to avoid
    // infinities.
    if (clip.w != 0.0f) {
        x /= clip.w;
        y /= clip.w;
    }
    // NDC -1..1 maps to 0..width, and y is flipped so NDC y = 1 is the top row. The NDC centre
    // lands at (width/2, height/2).
    return {(x + 1.0f) * 0.5f * width, (1.0f - y) * 0.5f * height};
}

std::vector<float> grid(int slices, float spacing) {
    // slices 4 gives half 2: lines at -2..2 spacings that reach t = 2 spacings. slices 5 also
    // gives half 2 but t = 2.5, so the lines overrun the outermost one by half a spacing.
    const int half = slices / 2;
    const float t = static_cast<float>(slices) * spacing * 0.5f;
    std::vector<float> v;
    for (int i = -half; i <= half; ++i) {
        const float u = spacing * static_cast<float>(i);
        v.insert(v.end(), {-t, u, 0.0f, t, u, 0.0f, u, -t, 0.0f, u, t, 0.0f});
    }
    return v;
}

std::vector<float> circle3D(const vec3D<float>& centre, float radius) {
    std::vector<float> v;
    for (int k = 0; k <= circleSegments; ++k) {
        const float a = 2.0f * static_cast<float>(k) * modePi / static_cast<float>(circleSegments);
        // Height stays at centre.y, so the circle lies in the x-z plane. The angle uses modePi,
        // not a passed pi.
        v.insert(v.end(), {centre.x + radius * std::cos(a), centre.y, centre.z + radius * std::sin(a)});
    }
    return v;
}

std::vector<float> cubeWireFrame(const vec3D<float>& position, const vec3D<float>& offset, float angle, float width, float height,
                                 float depth) {
    const float w = width * 0.5f;
    const float d = depth * 0.5f;
    const float ring[4][2] = {{-w, -d}, {w, -d}, {w, d}, {-w, d}};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    glm::vec3 corner[8];
    for (int k = 0; k < 8; ++k) {
        const float gx = ring[k % 4][0] + offset.x;
        const float gy = ring[k % 4][1] + offset.y;
        const float lh = k < 4 ? 0.0f : height;
        // Ring-plus-offset x and y are rotated by angle and shifted by position x and y into
        // render x and z. Render y is 0 or height, plus offset.z and position.z. Corners 0 to 3
        // form the bottom face and 4 to 7 the top.
        corner[k] = {c * gx - s * gy + position.x, lh + offset.z + position.z, s * gx + c * gy + position.y};
    }
    // Four bottom edges, four top edges, then four uprights joining corner k to k + 4.
    constexpr int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<float> v;
    for (const auto& [a, b] : edges)
        for (const glm::vec3& p : {corner[a], corner[b]}) v.insert(v.end(), {p.x, p.y, p.z});
    return v;
}

} // namespace vexil::primitives3D
