/*
 * Owns and walks the scene graph: addChild and removeChild keep each child's parent pointer in
 * step with the owning vector, and iterate composes matrices from the root down.
 */
#include "Graphics/Node.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "Check.hpp"

namespace vexil {

Node& Node::addChild(std::unique_ptr<Node> child) {
    // A null child fails the check before anything is changed.
    VEXIL_CHECK(child != nullptr, "Node::addChild needs a node");
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

void Node::removeChild(const Node* child) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [child](const std::unique_ptr<Node>& own) { return own.get() == child; });
    if (it == children.end())
        return;
    (*it)->parent = nullptr;
    children.erase(it);
}

glm::mat4 Node::calculateMatrix() const {
    const glm::mat4 identity{1.0f};
    // Applied to a point from right to left: localTransform first, then scale, then Rz, Ry, Rx,
    // then translation.
    return glm::translate(identity, translation) * glm::rotate(identity, rotation.x, glm::vec3{1, 0, 0}) *
           glm::rotate(identity, rotation.y, glm::vec3{0, 1, 0}) *
           glm::rotate(identity, rotation.z, glm::vec3{0, 0, 1}) * glm::scale(identity, scaling) * localTransform;
}

void Node::iterate(const glm::mat4& parentMatrix) const {
    // A disabled node passes its parent's matrix unchanged to its own entity and to all its
    // children.
    const glm::mat4 world = transformEnabled ? parentMatrix * calculateMatrix() : parentMatrix;
    if (entity != nullptr)
        entity->draw(world);
    for (const auto& child : children)
        child->iterate(world);
}

} // namespace vexil
