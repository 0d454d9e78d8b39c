/*
 * Builds skeletal animation clips and prepares them for playback. A clip comes either from an
 * Assimp animation plus the model's node tree, or from tracks and a hierarchy that were already
 * built. The Assimp path copies the node tree, creates one bone track per animated channel while
 * registering ids in the model, and copies the model's bone map. Both constructors then repair
 * unset timing and resolve each node's track index, bone id and offset once. Resolution must come
 * last because it reads the final bones and boneInfoMap, and it spares playback any name lookups.
 */
#include "Graphics/Animation.hpp"

#include <algorithm>

#include <assimp/anim.h>
#include <assimp/scene.h>

#include "Check.hpp"
#include "Graphics/AssimpMath.hpp"
#include "types/Model.hpp"

namespace vexil {

Animation::Animation(const aiAnimation* animation, const aiNode* root, ModelNew* model) {
    VEXIL_CHECK(animation != nullptr, "cannot build an animation clip: no animation data");
    VEXIL_CHECK(root != nullptr, "cannot build animation clip '" + std::string{animation->mName.C_Str()} +
                                     "': the model has no root node");
    VEXIL_CHECK(model != nullptr, "cannot build animation clip '" + std::string{animation->mName.C_Str()} +
                                      "': no model to register its bones in");
    name = animation->mName.C_Str();
    duration = animation->mDuration;
    ticksPerSecond = animation->mTicksPerSecond;
    readHeirarchyData(rootNode, root);
    readMissingBones(animation, *model);
    // Timing is repaired only after the tracks exist, because an unset duration is taken from
    // their last keyframes.
    sanitiseTiming();
    resolveNodes(rootNode);
}

Animation::Animation(std::string clipName, double durationTicks, double ticksPerSec, std::vector<Bone> tracks,
                     AssimpNodeData hierarchy, std::map<std::string, BoneInfo> boneMap)
    : name{std::move(clipName)}, duration{durationTicks}, ticksPerSecond{ticksPerSec}, bones{std::move(tracks)},
      rootNode{std::move(hierarchy)}, boneInfoMap{std::move(boneMap)} {
    sanitiseTiming();
    resolveNodes(rootNode);
}

Bone* Animation::findBone(std::string_view boneName) {
    const auto it = std::find_if(bones.begin(), bones.end(), [&](const Bone& bone) { return bone.name == boneName; });
    return it == bones.end() ? nullptr : &*it;
}

const Bone* Animation::findBone(std::string_view boneName) const {
    // The const overload reuses the mutable search and hands the result back as a pointer to
    // const.
    return const_cast<Animation*>(this)->findBone(boneName);
}

void Animation::readHeirarchyData(AssimpNodeData& dest, const aiNode* src) {
    VEXIL_CHECK(src != nullptr, "animation clip '" + name + "': the node hierarchy has a missing node");
    dest.name = src->mName.C_Str();
    dest.transformation = toGlm(src->mTransformation);
    dest.childrenCount = static_cast<int>(src->mNumChildren);
    // The children are cleared first, so a reused node never keeps children from an earlier read.
    dest.children.clear();
    dest.children.reserve(src->mNumChildren);
    for (unsigned i = 0; i < src->mNumChildren; ++i) {
        AssimpNodeData child;
        readHeirarchyData(child, src->mChildren[i]);
        dest.children.push_back(std::move(child));
    }
}

void Animation::readMissingBones(const aiAnimation* animation, ModelNew& model) {
    bones.reserve(animation->mNumChannels);
    for (unsigned i = 0; i < animation->mNumChannels; ++i) {
        const aiNodeAnim* channel = animation->mChannels[i];
        const std::string nodeName = channel->mNodeName.C_Str();
        // A node animated but weighting no vertex still needs an id for its children's walk.
        const int id = model.registerBone(nodeName, glm::mat4{0.0f});
        bones.emplace_back(nodeName, id, channel);
    }
    // The whole map is copied after registration, so it also holds bones this clip does not
    // animate.
    boneInfoMap = model.boneInfoMap;
}

// Files may leave the rate or the length at 0 (Assimp's "unspecified"); playback divides by both.
void Animation::sanitiseTiming() {
    // The negated comparison also catches NaN, which a plain `<= 0` test would let through.
    if (!(ticksPerSecond > 0.0))
        ticksPerSecond = DEFAULT_TICKS_PER_SECOND;
    if (!(duration > 0.0)) {
        float lastKey = 0.0f;
        for (const Bone& bone : bones) {
            if (!bone.positions.empty()) lastKey = std::max(lastKey, bone.positions.back().timeStamp);
            if (!bone.rotations.empty()) lastKey = std::max(lastKey, bone.rotations.back().timeStamp);
            if (!bone.scales.empty()) lastKey = std::max(lastKey, bone.scales.back().timeStamp);
        }
        // For example, with last keys at 12, 30 and 24 ticks the duration becomes 30; a clip with
        // no keys at all gets 1.0.
        duration = lastKey > 0.0f ? lastKey : 1.0;
    }
}

void Animation::resolveNodes(AssimpNodeData& node) {
    const auto track = std::find_if(bones.begin(), bones.end(), [&](const Bone& bone) { return bone.name == node.name; });
    // -1 marks a node that no track animates.
    node.trackIndex = track == bones.end() ? -1 : static_cast<int>(track - bones.begin());
    const auto info = boneInfoMap.find(node.name);
    node.boneId = info == boneInfoMap.end() ? -1 : info->second.id;
    // A node with no bone info has id -1, which passes this check.
    VEXIL_CHECK(node.boneId < MAX_BONES, "animation clip '" + name + "': bone '" + node.name + "' has id " +
                                             std::to_string(node.boneId) + ", but at most " +
                                             std::to_string(MAX_BONES) + " bones can be animated");
    // A node without bone info gets a zero offset matrix.
    node.boneOffset = info == boneInfoMap.end() ? glm::mat4{0.0f} : info->second.offset;
    for (AssimpNodeData& child : node.children)
        resolveNodes(child);
}

} // namespace vexil
