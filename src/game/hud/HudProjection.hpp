#pragma once
// World positions seen through a camera. The world is z up and the cameras y up, so a world
// point (x, y, z) lifted by `lift` is the render point (x, z + lift, y). The renderer's
// projection mirrors points behind the camera onto the screen, so every marker asks
// isInFront first.

#include <cmath>

#include "Camera.hpp"
#include "components/TransformCMP.hpp"
#include "vec3D.hpp"

namespace hudProjection {

inline vexil::vec3D<float> renderPoint(const TransformCMP& t, float lift) { return {t.x, t.z + lift, t.y}; }

// (target - position) . (point - position) > 0: the point lies in the half-space the camera faces.
inline bool isInFront(const vexil::Camera& camera, const vexil::vec3D<float>& point) {
    const vexil::vec3D<float> view = camera.target - camera.position;
    const vexil::vec3D<float> to = point - camera.position;
    return view.x * to.x + view.y * to.y + view.z * to.z > 0.0f;
}

inline float distance(const vexil::Camera& camera, const vexil::vec3D<float>& point) { return (point - camera.position).length(); }

} // namespace hudProjection
