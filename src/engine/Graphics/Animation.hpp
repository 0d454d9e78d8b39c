#pragma once
// One animation clip of a model: a track per animated node, a copy of the node hierarchy and
// of the model's bone map. Clips belong to their model and never change after construction.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/AssimpNodeData.hpp"
#include "Graphics/Bone.hpp"
#include "Graphics/BoneInfo.hpp"

struct aiAnimation;
struct aiNode;

namespace vexil {

class ModelNew;

class Animation {
public:
    // Ticks per second for a clip whose file leaves it at 0 (Assimp's "unspecified").
    static constexpr double DEFAULT_TICKS_PER_SECOND = 25.0;

    Animation() = default;
    // Builds the clip; bones the model does not know yet are added to the model's bone map.
    Animation(const aiAnimation* animation, const aiNode* rootNode, ModelNew* model);
    // A clip assembled in code: resolves the hierarchy against the tracks and the bone map.
    Animation(std::string clipName, double durationTicks, double ticksPerSec, std::vector<Bone> tracks,
              AssimpNodeData hierarchy, std::map<std::string, BoneInfo> boneMap);

    // The first track whose node name equals `boneName`, or null.
    Bone* findBone(std::string_view boneName);
    const Bone* findBone(std::string_view boneName) const;

    const std::string& getName() const { return name; }
    double getDuration() const { return duration; }
    double getTicksPerSecond() const { return ticksPerSecond; }
    const AssimpNodeData& getRootNode() const { return rootNode; }
    const std::map<std::string, BoneInfo>& getBoneIDMap() const { return boneInfoMap; }
    // Length in seconds of clip time.
    double getSeconds() const { return duration / ticksPerSecond; }

    std::string name;
    double duration = 0.0;       // ticks; > 0 once built (an empty clip gets the length of its longest track, or 1 tick)
    double ticksPerSecond = 0.0; // > 0 once built
    std::vector<Bone> bones;     // one per animated node, in channel order
    AssimpNodeData rootNode;
    std::map<std::string, BoneInfo> boneInfoMap; // the model's bone map after this clip was built

    void readHeirarchyData(AssimpNodeData& dest, const aiNode* src);
    void readMissingBones(const aiAnimation* animation, ModelNew& model);

private:
    void sanitiseTiming();
    void resolveNodes(AssimpNodeData& node);
};

} // namespace vexil
