/*
 * Rig.cpp provides euler and ease, which clip functions use to build poses, along with joint
 * registration and file writing. writeSkinned turns the rest-position skeleton into glTF joint
 * nodes under a root, plus a skin with pure-translation inverse binds. It then samples each clip
 * at a fixed key rate into one translation and rotation track per joint. writeStatic writes the
 * geometry as a single mesh node without any of this.
 */
#include "Rig.hpp"
#include <cmath>
#include <stdexcept>
#include <glm/gtc/matrix_transform.hpp>

namespace content {

namespace {
// Short clips still get at least 8 key intervals: Charge at 0.5 s gets ceil(10) = 10 intervals, or
// 11 samples.
constexpr float kKeysPerSecond = 20.0f;
}

glm::quat euler(float xDegrees, float yDegrees, float zDegrees) {
    // The rightmost factor applies first, so a vector is turned about X, then Y, then Z.
    return glm::angleAxis(glm::radians(zDegrees), glm::vec3{0, 0, 1}) * glm::angleAxis(glm::radians(yDegrees), glm::vec3{0, 1, 0}) *
           glm::angleAxis(glm::radians(xDegrees), glm::vec3{1, 0, 0});
}

float ease(float a, float b, float t) {
    // This is smoothstep. For example, a = 0, b = 0.45, t = 0.225 gives x = 0.5 and a result of
    // 0.5 * 0.5 * 2 = 0.5.
    const float x = glm::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

int Rig::addJoint(const std::string& name, int parent, const glm::vec3& restPosition) {
    // A parent must already exist, and -1 is accepted only while the rig is empty. The root is
    // therefore index 0, and every parent comes before its children.
    if (parent >= size() || (parent < 0 && !joints_.empty())) throw std::invalid_argument("joint " + name + ": bad parent");
    for (const auto& j : joints_)
        if (j.name == name) throw std::invalid_argument("joint " + name + " named twice");
    joints_.push_back({name, parent, restPosition});
    return size() - 1;
}

void Rig::writeSkinned(GltfWriter& writer, const MeshBuilder& geometry, const std::vector<ClipSpec>& clips,
                       const std::string& stem, const std::filesystem::path& path) const {
    const int mesh = writer.addMesh(stem, geometry.primitives(true));
    const int root = writer.addNode({.name = stem});
    const int meshNode = writer.addNode({.name = stem + "_mesh", .mesh = mesh});
    writer.node(root).children.push_back(meshNode);

    // Joint nodes carry their rest translation relative to the parent; the inverse bind matrix of a
    // joint undoes its global rest translation, so the rest pose skins to the authored geometry.
    std::vector<int> jointNodes;
    std::vector<glm::mat4> inverseBind;
    for (const auto& joint : joints_) {
        const glm::vec3 parentPosition = joint.parent < 0 ? glm::vec3{0.0f} : joints_[static_cast<std::size_t>(joint.parent)].position;
        const int node = writer.addNode({.name = joint.name, .translation = joint.position - parentPosition});
        jointNodes.push_back(node);
        // Joints have no rest rotation, so undoing a joint's global rest pose is just a
        // translation by minus its model-space position.
        inverseBind.push_back(glm::translate(glm::mat4{1.0f}, -joint.position));
        // Parents come before children, so the parent's node already exists. The root joint goes
        // under the same root node as the mesh node.
        writer.node(joint.parent < 0 ? root : jointNodes[static_cast<std::size_t>(joint.parent)]).children.push_back(node);
    }
    writer.node(meshNode).skin = writer.addSkin(jointNodes, inverseBind);

    for (const auto& clip : clips) {
        AnimationClip animation{.name = clip.name};
        // The key count comes from the clip length and kKeysPerSecond, never less than 8.
        const int keys = std::max(8, static_cast<int>(std::ceil(clip.seconds * kKeysPerSecond)));
        for (int k = 0; k <= keys; ++k) animation.times.push_back(clip.seconds * static_cast<float>(k) / static_cast<float>(keys));
        // The division can round short of clip.seconds, so the last time is set exactly.
        animation.times.back() = clip.seconds; // every track ends exactly at the clip's end

        std::vector<NodeTrack> tracks(joints_.size());
        for (std::size_t j = 0; j < joints_.size(); ++j) tracks[j].node = jointNodes[j];
        for (const float t : animation.times) {
            // A new rest Pose for each sample keeps values from the previous sample from carrying
            // over.
            Pose pose(joints_.size());
            clip.pose(t, pose);
            for (std::size_t j = 0; j < joints_.size(); ++j) {
                const glm::vec3 parentPosition =
                    joints_[j].parent < 0 ? glm::vec3{0.0f} : joints_[static_cast<std::size_t>(joints_[j].parent)].position;
                // Each sample stores the local rest translation plus the clip's offset. A zero
                // offset reproduces the rest pose.
                tracks[j].translations.push_back(joints_[j].position - parentPosition + pose[j].offset);
                tracks[j].rotations.push_back(glm::normalize(pose[j].rotation));
            }
        }
        animation.tracks = std::move(tracks);
        writer.addAnimation(std::move(animation));
    }
    writer.writeFile(path, root);
}

void writeStatic(GltfWriter& writer, const MeshBuilder& geometry, const std::string& stem, const std::filesystem::path& path) {
    const int mesh = writer.addMesh(stem, geometry.primitives(false));
    writer.writeFile(path, writer.addNode({.name = stem, .mesh = mesh}));
}

} // namespace content
