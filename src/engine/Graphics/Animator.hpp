#pragma once
// Plays one clip of a model: advances a time in ticks that wraps at the clip's end and computes
// each bone's skinning matrix. A plain value (kept inside components): copying it copies the
// matrices. The clip is not owned; it lives as long as its model stays in the resource cache.
//
// How the 3D pass drives it: pick a clip with ModelNew::getAnimation(name) and playAnimation()
// (same clip: nothing; another clip: restart at time 0), then per frame updateAnimation(dt)
// (the renderer's updateAnimations does this) and upload usedBoneMatrices().

#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Graphics/AssimpNodeData.hpp"
#include "Graphics/BoneInfo.hpp"

namespace vexil {

class Animation;

class Animator {
public:
    static constexpr int MAX_BONES = vexil::MAX_BONES; // matrices kept and uploaded

    Animator() = default;                    // no clip, no matrices
    explicit Animator(Animation* animation); // that clip, MAX_BONES identity matrices, time 0

    // Advances by dt seconds of clip time and recomputes the matrices; nothing without a clip
    // or while not playing.
    void updateAnimation(float dt);
    // Switches to `animation` at time 0; nothing when it is already the current clip or null.
    void playAnimation(Animation* animation);
    // Walks the clip's hierarchy from `node`, writing the matrices of the bones it reaches.
    void calculateBoneTransform(const AssimpNodeData* node, const glm::mat4& parentTransform);
    // Frames of clip time at 60 per second, plus 2. Needs a current clip.
    int currentFrame() const;

    const std::vector<glm::mat4>& getFinalBoneMatrices() const { return finalBoneMatrices; }
    // The matrices of the clip's bones (ids 0 to the highest in its bone map): every id a vertex
    // of the model can name. Empty without a clip. The rest of the MAX_BONES are never read.
    std::span<const glm::mat4> usedBoneMatrices() const;
    Animation* getCurrentAnimation() const { return currentAnimation; }
    bool hasClip() const { return currentAnimation != nullptr; }

    bool playing = true;                      // while false updateAnimation does nothing
    std::vector<glm::mat4> finalBoneMatrices; // skinning matrix per bone id; MAX_BONES once a clip is set
    Animation* currentAnimation = nullptr;    // not owned
    float currentTime = 0.0f;                 // ticks, 0 <= t < duration after an update
};

} // namespace vexil
