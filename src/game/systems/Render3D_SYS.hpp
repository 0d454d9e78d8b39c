#pragma once
// The 3D drawing pass of a match: draws every model of the store once per frame through the
// renderer and, while doing so, picks the clips of the mounts and of the local player's rider and
// advances every animator. Call it inside the renderer's 3D mode. Stateless: the clip state
// lives in Model3D_CMP and MountCMP.

#include "color.hpp"
#include "components/Components.hpp"
#include "vec3D.hpp"

namespace vexil {
struct Camera;
class ModelNew;
} // namespace vexil

class Render3D_SYS {
public:
    static const Render3D_SYS& instance();

    // Draws mounts, plain models and items, riders, particles, then plain models again. Writes the clip-state
    // flags and advances the animators of the store's components. The camera is not used: the
    // caller has already begun the 3D mode with it.
    void update(vexil::EntityManager& em, const vexil::Camera* camera) const;

    // The component's model at a render-space position, turned by `degrees` about the render up
    // axis, scaled by Model3D_CMP::scale; nothing when the component has no model.
    void draw3DModels(const Model3D_CMP& model, const vexil::vec3D<float>& position, float degrees,
                      const vexil::color& colour) const;
    // The same for a model given directly, with its own uniform scale.
    void draw3DOwnedModel(const vexil::ModelNew& model, const vexil::vec3D<float>& position, float degrees,
                          const vexil::color& colour, float scale) const;

    // Debugging views: the active collision boxes in red (and lance hit points in yellow), the
    // arena's collision triangles in green and each knight's 20 wall probes (green blocked, blue free).
    void debugDrawCollisions(const vexil::EntityManager& em) const;
    void debugDrawEnvironment(const vexil::EntityManager& em) const;

private:
    Render3D_SYS() = default;

    void drawMounts(vexil::EntityManager& em) const;
    void drawPlainModels(vexil::EntityManager& em) const;
    void drawRiders(vexil::EntityManager& em) const;
    void redrawPlainModels(vexil::EntityManager& em) const;
};
