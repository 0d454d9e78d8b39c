#pragma once
// A small scene graph: each node has its own translation, rotation (Euler radians about x, y, z)
// and scaling, an extra local matrix, an optional drawable and owned children. iterate() walks
// depth-first, each node drawn before its children, siblings in insertion order.

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "Graphics/GraphicsEntity.hpp"

namespace vexil {

class Node {
public:
    Node() = default;
    explicit Node(std::unique_ptr<GraphicsEntity> drawable) : entity{std::move(drawable)} {}

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Takes ownership of `child` and becomes its parent. Returns the child for further set-up.
    Node& addChild(std::unique_ptr<Node> child);
    // Destroys `child` with its subtree when it is a child of this node; otherwise nothing.
    void removeChild(const Node* child);

    GraphicsEntity* getEntity() const { return entity.get(); } // still owned by the node
    void setEntity(std::unique_ptr<GraphicsEntity> drawable) { entity = std::move(drawable); }
    Node* getParent() const { return parent; }
    const std::vector<std::unique_ptr<Node>>& getChildren() const { return children; }

    // Add component-wise (scaling too is changed by addition).
    void translate(const glm::vec3& delta) { translation += delta; }
    void rotate(const glm::vec3& delta) { rotation += delta; }
    void scale(const glm::vec3& delta) { scaling += delta; }

    void setTranslation(const glm::vec3& value) { translation = value; }
    void setRotation(const glm::vec3& value) { rotation = value; }
    void setScaling(const glm::vec3& value) { scaling = value; }
    void setLocalTransform(const glm::mat4& value) { localTransform = value; }
    void setTransformEnabled(bool enabled) { transformEnabled = enabled; }

    glm::vec3 getTranslation() const { return translation; }
    glm::vec3 getRotation() const { return rotation; }
    glm::vec3 getScaling() const { return scaling; }
    glm::mat4 getLocalTransform() const { return localTransform; }
    bool isTransformEnabled() const { return transformEnabled; }

    // T x Rx x Ry x Rz x S x localTransform.
    glm::mat4 calculateMatrix() const;
    // Draws this node with parentMatrix x its own matrix (or parentMatrix alone when its transform
    // is disabled), then its children with that matrix.
    void iterate(const glm::mat4& parentMatrix) const;

private:
    std::unique_ptr<GraphicsEntity> entity;     // may be null
    Node* parent = nullptr;                     // null for a root; not owned
    std::vector<std::unique_ptr<Node>> children;
    glm::vec3 translation{0.0f};
    glm::vec3 rotation{0.0f};   // radians
    glm::vec3 scaling{1.0f};
    glm::mat4 localTransform{1.0f};
    bool transformEnabled = true;
};

} // namespace vexil
