#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

namespace vexil {

// One node of a clip's own copy of the model's node hierarchy.
struct AssimpNodeData {
    glm::mat4 transformation{1.0f}; // relative to the parent
    std::string name;
    int childrenCount = 0;
    std::vector<AssimpNodeData> children; // owned, in the file's order

    // Resolved once when the clip is built, so that playback does no name lookups.
    int trackIndex = -1;           // index into Animation::bones of this node's track, or -1
    int boneId = -1;               // id in the clip's bone map, or -1 when the node is not a bone
    glm::mat4 boneOffset{0.0f};    // that bone's offset matrix
};

} // namespace vexil
