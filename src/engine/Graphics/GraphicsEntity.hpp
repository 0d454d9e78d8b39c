#pragma once

#include <glm/mat4x4.hpp>

namespace vexil {

// Something a scene-graph node can draw with the matrix accumulated down the tree.
class GraphicsEntity {
public:
    virtual ~GraphicsEntity() = default;
    virtual void draw(const glm::mat4& world) const = 0;
};

} // namespace vexil
