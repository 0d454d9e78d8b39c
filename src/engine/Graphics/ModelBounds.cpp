#include "Graphics/ModelBounds.hpp"

#include <algorithm>
#include <array>

namespace vexil {

namespace {

// The skinning program's rule: a slot counts when its id names a matrix and its weight is not 0;
// a vertex whose counted weights add up to less than this is drawn as stored.
constexpr float unweighted = 1e-4f;

// Which of the clip volume's six planes every point so far lies outside of.
struct OutsidePlanes {
    std::array<bool, 6> all{true, true, true, true, true, true};

    // False once the point is inside or on every plane some point was inside of.
    void take(const glm::vec4& c) {
        all[0] = all[0] && c.x < -c.w;
        all[1] = all[1] && c.x > c.w;
        all[2] = all[2] && c.y < -c.w;
        all[3] = all[3] && c.y > c.w;
        all[4] = all[4] && c.z < -c.w;
        all[5] = all[5] && c.z > c.w;
    }
    bool any() const { return std::find(all.begin(), all.end(), true) != all.end(); }
};

void takeCorners(OutsidePlanes& planes, const glm::mat4& clip, const ModelBounds::Box& box) {
    for (int corner = 0; corner < 8; ++corner)
        planes.take(clip * glm::vec4{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                     (corner & 4) ? box.max.z : box.min.z, 1.0f});
}

} // namespace

void ModelBounds::Box::add(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void ModelBounds::add(std::span<const Vertex> vertices) {
    for (const Vertex& vertex : vertices) {
        if (!skinned_) {
            stored_.add(vertex.position);
            continue;
        }
        float total = 0.0f;
        for (int slot = 0; slot < Vertex::MAX_BONE_INFLUENCE; ++slot) {
            const std::int32_t id = vertex.boneIDs[slot];
            const float weight = vertex.weights[slot];
            if (id < 0 || id >= MAX_BONES || weight == 0.0f) continue;
            // A negative weight would mirror the vertex beyond its bones' boxes.
            if (!(weight > 0.0f)) unbounded_ = true;
            if (bones_.size() <= static_cast<std::size_t>(id)) bones_.resize(static_cast<std::size_t>(id) + 1);
            bones_[static_cast<std::size_t>(id)].add(vertex.position);
            total += weight;
        }
        if (total < unweighted) stored_.add(vertex.position);
    }
}

bool ModelBounds::mayShow(const glm::mat4& clip, std::span<const glm::mat4> bones) const {
    if (unbounded_) return true;
    OutsidePlanes planes;
    if (!stored_.empty()) takeCorners(planes, clip, stored_);
    if (skinned_) {
        if (bones.size() < bones_.size()) return true; // matrices the draw does not have
        for (std::size_t id = 0; id < bones_.size() && planes.any(); ++id)
            if (!bones_[id].empty()) takeCorners(planes, clip * bones[id], bones_[id]);
    }
    return !planes.any();
}

} // namespace vexil
