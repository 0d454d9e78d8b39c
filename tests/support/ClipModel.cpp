/*
 * Builds a mesh-less model from a scene that holds only a root node, then gives it one bone-less
 * Animation per ClipSpec at 60 ticks per second, in the given order.
 */
#include "support/ClipModel.hpp"

#include <map>
#include <string>

#include <assimp/scene.h>

#include "Graphics/Animation.hpp"

std::unique_ptr<vexil::ModelNew> makeClipModel(const std::vector<ClipSpec>& clips) {
    aiScene scene;
    scene.mRootNode = new aiNode{"root"};
    auto model = std::make_unique<vexil::ModelNew>("knight-under-test", scene);
    // Drops any animations the constructor left, so the model holds exactly the clips asked for.
    model->animations.clear();
    for (const ClipSpec& clip : clips) {
        vexil::AssimpNodeData root;
        root.name = "root";
        model->animations.push_back(std::make_unique<vexil::Animation>(std::string{clip.name}, clip.frames, 60.0,
                                                                       std::vector<vexil::Bone>{}, root,
                                                                       std::map<std::string, vexil::BoneInfo>{}));
    }
    return model;
}
