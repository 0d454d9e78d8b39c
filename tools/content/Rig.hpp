#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "GltfWriter.hpp"
#include "MeshBuilder.hpp"

// A skeleton of joints authored by their rest positions in model space (no rest rotation),
// clips authored as functions of time, and the writing of a skinned or static model file.
namespace content {

struct JointPose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // local, on top of the rest pose
    glm::vec3 offset{0.0f};                     // added to the rest translation (the root's bob, hop...)
};
using Pose = std::vector<JointPose>; // one entry per joint

struct ClipSpec {
    std::string name;
    float seconds;
    // Fills the pose at time t (0 to seconds); the pose arrives at rest.
    std::function<void(float t, Pose& pose)> pose;
};

class Rig {
public:
    // parent -1 makes the skeleton's root; there must be exactly one.
    int addJoint(const std::string& name, int parent, const glm::vec3& restPosition);
    int size() const { return static_cast<int>(joints_.size()); }
    const glm::vec3& restPosition(int joint) const { return joints_.at(static_cast<std::size_t>(joint)).position; }

    // Writes `stem`.glb with the builder's geometry skinned to this rig and the clips, in order.
    void writeSkinned(GltfWriter& writer, const MeshBuilder& geometry, const std::vector<ClipSpec>& clips,
                      const std::string& stem, const std::filesystem::path& path) const;

private:
    struct Joint {
        std::string name;
        int parent;
        glm::vec3 position;
    };
    std::vector<Joint> joints_;
};

// Writes a model without skin or clips: one identity root node holding one mesh.
void writeStatic(GltfWriter& writer, const MeshBuilder& geometry, const std::string& stem, const std::filesystem::path& path);

// Rotation by Euler angles in degrees, about X, then Y, then Z of the joint's frame.
glm::quat euler(float xDegrees, float yDegrees = 0.0f, float zDegrees = 0.0f);
// 0 at or before a, 1 at or after b, smooth in between.
float ease(float a, float b, float t);

} // namespace content
