#pragma once

#include "Graphics/GraphicsEntity.hpp"
#include "vec3D.hpp"

namespace vexil {

// A point light in the scene graph. It draws nothing; it only holds a place in the tree.
class Light final : public GraphicsEntity {
public:
    explicit Light(const vec3D<float>& lightPosition) : position{lightPosition} {}
    void draw(const glm::mat4& /*world*/) const override {}

    vec3D<float> position;
};

} // namespace vexil
