#pragma once

#include <glm/mat4x4.hpp>

namespace vexil {

// Bone matrices an animator keeps and the renderer uploads; every bone id of a model stays below it.
inline constexpr int MAX_BONES = 128;

// One bone of a model's skeleton.
struct BoneInfo {
    int id = 0;              // index into Animator::finalBoneMatrices; 0, 1, 2... in order of first appearance
    glm::mat4 offset{0.0f};  // inverse bind matrix from the file; all zeros for a bone that exists only in a clip
};

} // namespace vexil
