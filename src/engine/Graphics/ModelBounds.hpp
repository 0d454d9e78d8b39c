#pragma once
// Where a model's vertices can end up, so that the renderer can skip a model that lies wholly
// outside the view without running its vertices through the pipeline (without a GPU that is the
// largest cost of a frame).
//
// A model drawn as stored has one box around all its vertices. A skinned model's vertex is moved
// by up to four weighted bone matrices: it lands at the weighted sum of the vertex moved by each
// of its bones, or where it was stored when its weights add up to nothing (as the skinning
// program does). So each bone keeps the box of the stored vertices it weights, and the vertex
// lands in the non-negative span of its bones' moved boxes. A plane of the view's clip volume
// is linear in clip coordinates: when every corner of every moved box lies outside one plane,
// so does every vertex, and the model cannot show. Plain data: testable headless.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "Graphics/BoneInfo.hpp"
#include "Graphics/Vertex.hpp"

namespace vexil {

class ModelBounds {
public:
    // An empty box: grows with every point added.
    struct Box {
        glm::vec3 min{1e30f};
        glm::vec3 max{-1e30f};
        bool empty() const { return min.x > max.x; }
        void add(const glm::vec3& point);
    };

    // `skinned`: drawn by the skinning program with bone matrices; otherwise drawn as stored.
    explicit ModelBounds(bool skinned = false) : skinned_(skinned) {}

    // Takes in the vertices of one more mesh of the model.
    void add(std::span<const Vertex> vertices);

    // False only when no vertex can show: every one lies outside the clip volume of `clip`
    // (projection x view x model). `bones` are the skinning matrices the draw uses; with none a
    // skinned model is taken as possibly showing.
    bool mayShow(const glm::mat4& clip, std::span<const glm::mat4> bones) const;

private:
    bool skinned_;
    bool unbounded_{false};  // a weight the skinning program would take that no box can bound
    Box stored_;             // vertices drawn where they were stored
    std::vector<Box> bones_; // by bone id: the stored vertices each bone weights
};

} // namespace vexil
