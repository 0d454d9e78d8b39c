/*
 * Checks the scene graph: building trees with addChild and removeChild, per-node translation,
 * rotation, scale and local transform, and iterate, which walks the tree and draws each entity
 * with its accumulated world matrix. LoggingEntity appends its label and world matrix to a shared
 * vector, so the tests can read the walk order and the matrices. Lights and meshes without a
 * resource serve as entities that draw nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/Light.hpp"
#include "Graphics/Mesh.hpp"
#include "Graphics/Node.hpp"

namespace {

using vexil::Node;

// Writes its label and the world matrix it was drawn with into a shared log.
struct Visit {
    std::string label;
    glm::mat4 world;
};
// Holds a reference to the log, so the vector must outlive the node; each test declares it before
// the root.
class LoggingEntity final : public vexil::GraphicsEntity {
public:
    LoggingEntity(std::string name, std::vector<Visit>& visits) : label{std::move(name)}, log{visits} {}
    void draw(const glm::mat4& world) const override { log.push_back({label, world}); }

private:
    std::string label;
    std::vector<Visit>& log;
};

// Wraps a LoggingEntity in a node that takes ownership of it.
std::unique_ptr<Node> loggingNode(const std::string& label, std::vector<Visit>& visits) {
    return std::make_unique<Node>(std::make_unique<LoggingEntity>(label, visits));
}

std::vector<std::string> labels(const std::vector<Visit>& visits) {
    std::vector<std::string> names;
    for (const Visit& visit : visits) names.push_back(visit.label);
    return names;
}

TEST(SceneGraph, WalksDepthFirstParentsBeforeChildrenWithAccumulatedMatrices) {
    std::vector<Visit> visits;
    Node root;
    root.setTranslation({1, 0, 0});
    // root carries no entity, so it draws nothing, but its translation still reaches its children.
    Node& arm = root.addChild(loggingNode("arm", visits));
    arm.setRotation({0, 0, glm::radians(90.0f)});
    arm.setScaling({2, 2, 2});
    arm.addChild(loggingNode("hand", visits)).setTranslation({1, 0, 0});
    root.addChild(loggingNode("leg", visits));
    EXPECT_EQ(arm.getParent(), &root);

    root.iterate(glm::mat4{1.0f});
    EXPECT_EQ(labels(visits), (std::vector<std::string>{"arm", "hand", "leg"}));
    // The hand's origin: one unit along the arm's x, turned to y and doubled, then moved by the root.
    const glm::vec4 handOrigin = visits[1].world * glm::vec4{0, 0, 0, 1};
    EXPECT_NEAR(handOrigin.x, 1.0f, 1e-6f);
    EXPECT_NEAR(handOrigin.y, 2.0f, 1e-6f);
    // leg has no transform of its own, so it is drawn with just the root's one-unit x shift.
    EXPECT_EQ(visits[2].world, glm::translate(glm::mat4{1.0f}, {1, 0, 0}));
}

TEST(SceneGraph, DisabledTransformPassesTheParentMatrixOn) {
    std::vector<Visit> visits;
    Node root;
    root.setTranslation({1, 0, 0});
    // With the transform disabled, the root's own translation is skipped.
    root.setTransformEnabled(false);
    root.addChild(loggingNode("child", visits));
    root.iterate(glm::mat4{1.0f});
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].world, glm::mat4{1.0f});
}

TEST(SceneGraph, RelativeChangesAddComponentWise) {
    Node node;
    node.translate({1, 0, 0});
    node.translate({1, 0, 0});
    // Scaling starts at one, so adding {1, 1, 1} gives 2 on each axis.
    node.scale({1, 1, 1});
    node.rotate({0, 0.5f, 0});
    EXPECT_EQ(node.getTranslation(), glm::vec3(2, 0, 0));
    EXPECT_EQ(node.getScaling(), glm::vec3(2, 2, 2));
    EXPECT_EQ(node.getRotation(), glm::vec3(0, 0.5f, 0));
    node.setRotation({0, 0, 0});
    node.setLocalTransform(glm::translate(glm::mat4{1.0f}, {0, 0, 3}));
    const glm::vec4 origin = node.calculateMatrix() * glm::vec4(0, 0, 0, 1);
    // The local (0, 0, 3) is doubled by the scale to z = 6, then the translation (2, 0, 0) is
    // added.
    EXPECT_EQ(origin, glm::vec4(2, 0, 6, 1)); // the local matrix applies before the scale
}

TEST(SceneGraph, RemovingAChildKeepsTheOthersInOrderAndIgnoresStrangers) {
    std::vector<Visit> visits;
    Node root;
    root.addChild(loggingNode("a", visits));
    Node& middle = root.addChild(loggingNode("b", visits));
    root.addChild(loggingNode("c", visits));
    Node stranger;
    // A node that is not a child is ignored, and all three children remain.
    root.removeChild(&stranger);
    EXPECT_EQ(root.getChildren().size(), 3u);
    root.removeChild(&middle);
    root.iterate(glm::mat4{1.0f});
    EXPECT_EQ(labels(visits), (std::vector<std::string>{"a", "c"}));
}

TEST(SceneGraph, LightsAndEmptyMeshesDrawNothingButTheWalkGoesOn) {
    std::vector<Visit> visits;
    int meshDraws = 0;
    // The root's entity is a light, which draws nothing during the walk.
    Node root{std::make_unique<vexil::Light>(vexil::vec3D<float>{1, 2, 3})};
    // A mesh with a null resource never calls its draw callback, yet the walk still reaches this
    // node's children.
    Node& holder = root.addChild(std::make_unique<Node>(std::make_unique<vexil::Mesh>(
        nullptr, [&](const vexil::MeshResource&, const glm::mat4&) { ++meshDraws; })));
    holder.addChild(loggingNode("below", visits));
    root.iterate(glm::mat4{1.0f});
    EXPECT_EQ(meshDraws, 0);
    EXPECT_EQ(labels(visits), (std::vector<std::string>{"below"}));
}

} // namespace
