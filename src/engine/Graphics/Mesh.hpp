#pragma once

#include <functional>
#include <utility>

#include "Graphics/GraphicsEntity.hpp"

namespace vexil {

class MeshResource;

// A model mesh placed in the scene graph. The graph does not own a renderer: whoever builds the
// graph passes how a mesh is drawn (program, uniforms), and gets the world matrix of the walk.
class Mesh final : public GraphicsEntity {
public:
    using DrawFunction = std::function<void(const MeshResource&, const glm::mat4& world)>;

    Mesh(const MeshResource* meshResource, DrawFunction drawFunction)
        : mesh{meshResource}, drawMesh{std::move(drawFunction)} {}

    // Draws the mesh with `world`; nothing without a mesh or a draw function.
    void draw(const glm::mat4& world) const override {
        if (mesh != nullptr && drawMesh)
            drawMesh(*mesh, world);
    }

    const MeshResource* mesh; // not owned (its model owns it); may be null
    DrawFunction drawMesh;
};

} // namespace vexil
