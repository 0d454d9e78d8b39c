/*
 * Advances a clip's time in ticks and turns its node hierarchy into per-bone skinning matrices.
 * updateAnimation wraps the time into the clip's length, then walks the hierarchy through
 * calculateBoneTransform using each node's pre-resolved track index and bone id; usedBoneMatrices
 * trims the result to the ids the bone map uses.
 */
#include "Graphics/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "Check.hpp"
#include "Graphics/Animation.hpp"

namespace vexil {

Animator::Animator(Animation* animation)
    : finalBoneMatrices(MAX_BONES, glm::mat4{1.0f}), currentAnimation{animation} {}

void Animator::updateAnimation(float dt) {
    if (currentAnimation == nullptr || !playing)
        return;
    // Ticks are seconds times ticksPerSecond: at 25 ticks/s, a time of 40 and a dt of 0.5 give
    // 52.5, which fmod wraps to 2.5 in a 50-tick clip.
    const double advanced = static_cast<double>(dt) * currentAnimation->ticksPerSecond + currentTime;
    const float duration = static_cast<float>(currentAnimation->duration);
    float wrapped = std::fmod(static_cast<float>(advanced), duration);
    if (wrapped < 0.0f) // played backwards: wrap into [0, duration) as well
        wrapped += duration;
    // fmod by a zero duration, or an infinite or NaN dt, gives NaN; the time restarts at 0 so the
    // NaN never reaches the matrices.
    currentTime = std::isfinite(wrapped) ? wrapped : 0.0f;
    calculateBoneTransform(&currentAnimation->rootNode, glm::mat4{1.0f});
}

std::span<const glm::mat4> Animator::usedBoneMatrices() const {
    if (currentAnimation == nullptr) return {};
    // Up to the highest id, not the map's size: a clip assembled in code may leave gaps.
    std::size_t used = 0;
    // Ids 0, 1 and 5 give 6 matrices; negative ids are skipped.
    for (const auto& [boneName, info] : currentAnimation->getBoneIDMap())
        if (info.id >= 0) used = std::max(used, static_cast<std::size_t>(info.id) + 1);
    return {finalBoneMatrices.data(), std::min(used, finalBoneMatrices.size())};
}

void Animator::playAnimation(Animation* animation) {
    if (animation == nullptr || animation == currentAnimation)
        return;
    // A default-constructed animator has no matrices, and they must exist before bone ids index
    // them.
    if (finalBoneMatrices.size() < static_cast<std::size_t>(MAX_BONES))
        finalBoneMatrices.resize(MAX_BONES, glm::mat4{1.0f});
    currentAnimation = animation;
    currentTime = 0.0f;
}

void Animator::calculateBoneTransform(const AssimpNodeData* node, const glm::mat4& parentTransform) {
    const std::vector<Bone>& tracks = currentAnimation->bones;
    const bool animated = node->trackIndex >= 0 && static_cast<std::size_t>(node->trackIndex) < tracks.size();
    const glm::mat4 nodeTransform = animated ? tracks[node->trackIndex].transformAt(currentTime) : node->transformation;
    const glm::mat4 globalTransform = parentTransform * nodeTransform;
    if (node->boneId >= 0)
        finalBoneMatrices[node->boneId] = globalTransform * node->boneOffset;
    for (const AssimpNodeData& child : node->children)
        calculateBoneTransform(&child, globalTransform);
}

int Animator::currentFrame() const {
    VEXIL_CHECK(currentAnimation != nullptr, "Animator::currentFrame needs a current clip");
    return static_cast<int>(static_cast<double>(currentTime) / currentAnimation->ticksPerSecond * 60.0) + 2;
}

} // namespace vexil
