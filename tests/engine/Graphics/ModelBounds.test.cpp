/*
 * Checks ModelBounds, which collects a model's vertices with add and answers mayShow for a
 * combined clip-and-model matrix plus an optional list of bone matrices. A plain bounds culls a
 * model only when its stored box lies wholly outside one frustum plane. A bounds built with true
 * instead places each weighted vertex by blending its bones' matrices, keeps unweighted vertices
 * where they were stored, and cannot cull without the draw's matrices. The last tests pin how
 * blended, negative and out-of-range weights are treated.
 */
#include "Graphics/ModelBounds.hpp"

#include <gtest/gtest.h>

#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

using vexil::ModelBounds;
using vexil::Vertex;

namespace {

// The eye at the origin looking down -z, 90 degrees wide and high, near 0.1, far 100.
const glm::mat4 clip = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);

// Only the position is set; the skinned tests rely on Vertex's defaults carrying no bone
// influence, since such vertices are expected to stay where they were stored.
Vertex at(glm::vec3 position) {
    Vertex vertex;
    vertex.position = position;
    return vertex;
}

// A vertex weighted by the given bones.
Vertex weighted(glm::vec3 position, std::initializer_list<std::pair<int, float>> influences) {
    Vertex vertex = at(position);
    // Influences fill the bone and weight slots from slot 0 in the order listed; the remaining
    // slots keep Vertex's defaults.
    int slot = 0;
    for (const auto& [bone, weight] : influences) {
        vertex.boneIDs[static_cast<std::size_t>(slot)] = bone;
        vertex.weights[static_cast<std::size_t>(slot++)] = weight;
    }
    return vertex;
}

glm::mat4 moved(glm::vec3 by) { return glm::translate(glm::mat4{1.0f}, by); }

} // namespace

// The 90-degree view reaches x = -depth on the left. Moved to x = -10.5, the cube spans x -11.5 to
// -9.5 at depths 9 to 11, so its corner at (-9.5, depth 11) is inside. At x = -20 it spans -21 to
// -19, wholly outside. At z = -100.5 it spans depths 99.5 to 101.5 and straddles the far plane.
TEST(ModelBounds, AModelDrawnAsStoredShowsUnlessWhollyOutsideOnePlane) {
    ModelBounds bounds;
    const std::vector<Vertex> cube{at({-1, -1, -1}), at({1, 1, 1})};
    bounds.add(cube);
    struct Case {
        const char* name;
        glm::vec3 place;
        bool shows;
    };
    const Case cases[] = {
        {"ahead", {0, 0, -10}, true},
        {"behind the eye", {0, 0, 10}, false},
        {"around the eye", {0, 0, 0}, true},
        {"off to the left", {-20, 0, -10}, false},
        {"across the left edge", {-10.5f, 0, -10}, true},
        {"above", {0, 20, -10}, false},
        {"beyond the far plane", {0, 0, -102}, false},
        {"across the far plane", {0, 0, -100.5f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(bounds.mayShow(clip * moved(c.place), {}), c.shows) << c.name;
}

TEST(ModelBounds, ASkinnedModelIsBoundWhereItsBonesMoveItsVertices) {
    ModelBounds bounds{true};
    // Stored off to the left; bone 1 weights the first two, the third has no weight at all.
    const std::vector<Vertex> mesh{weighted({-30, 0, -10}, {{1, 1.0f}}), weighted({-29, 1, -10}, {{1, 1.0f}}), at({-30, 0, -9})};
    bounds.add(mesh);
    const std::vector<glm::mat4> stay(2, glm::mat4{1.0f});
    const std::vector<glm::mat4> intoView{glm::mat4{1.0f}, moved({30, 0, 0})};
    EXPECT_FALSE(bounds.mayShow(clip, stay)) << "every vertex off to the left";
    // Bone 1 adds 30 to x, carrying the first two vertices to x = 0 and 1 at depth 10, inside the
    // view, while the unweighted third stays at -30.
    EXPECT_TRUE(bounds.mayShow(clip, intoView)) << "bone 1 moves its vertices into view";
    EXPECT_TRUE(bounds.mayShow(clip, {})) << "without the draw's matrices nothing can be ruled out";

    ModelBounds unweightedInView{true};
    const std::vector<Vertex> still{at({0, 0, -10}), weighted({-30, 0, -10}, {{0, 1.0f}})};
    unweightedInView.add(still);
    EXPECT_TRUE(unweightedInView.mayShow(clip, stay)) << "a vertex without weights is drawn where it was stored";
}

TEST(ModelBounds, AVertexBetweenTwoBonesOutsideOppositeEdgesCanShow) {
    // Half bone 0 (moved far left) and half bone 1 (moved far right): the vertex lands in the
    // middle of the view although each bone alone puts it outside.
    ModelBounds bounds{true};
    const std::vector<Vertex> mesh{weighted({0, 0, -10}, {{0, 0.5f}, {1, 0.5f}})};
    bounds.add(mesh);
    const std::vector<glm::mat4> apart{moved({-40, 0, 0}), moved({40, 0, 0})};
    // 0.5·(-40) + 0.5·40 puts the vertex at x = 0; with both bones moving left the blend is
    // 0.5·(-40) + 0.5·(-50) = -45, beyond the left edge at -10 for depth 10.
    EXPECT_TRUE(bounds.mayShow(clip, apart));
    const std::vector<glm::mat4> bothLeft{moved({-40, 0, 0}), moved({-50, 0, 0})};
    EXPECT_FALSE(bounds.mayShow(clip, bothLeft));
}

TEST(ModelBounds, WeightsTheSkinningProgramTakesAsTheyAreKeepTheModelDrawn) {
    ModelBounds negative{true};
    const std::vector<Vertex> mesh{weighted({-30, 0, -10}, {{0, 1.5f}, {1, -0.5f}})};
    negative.add(mesh);
    const std::vector<glm::mat4> stay(2, glm::mat4{1.0f});
    // With identity bones, 1.5 - 0.5 still leaves the vertex at (-30, 0, -10), off to the left,
    // yet the model must stay drawn when a weight lies outside 0 to 1.
    EXPECT_TRUE(negative.mayShow(clip, stay)) << "a negative weight mirrors the vertex past its bones";

    ModelBounds slotsSkipped{true};
    const std::vector<Vertex> outOfRange{weighted({-30, 0, -10}, {{vexil::MAX_BONES, 1.0f}}), at({-30, 0, -10})};
    slotsSkipped.add(outOfRange);
    // The id MAX_BONES has no matrix among the two given, so both vertices sit at (-30, 0, -10),
    // left of the view, and the model is culled.
    EXPECT_FALSE(slotsSkipped.mayShow(clip, stay)) << "a bone id past the matrices counts as no weight";
}
