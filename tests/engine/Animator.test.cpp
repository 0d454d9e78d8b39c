#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/Animation.hpp"
#include "Graphics/Animator.hpp"

namespace {

using vexil::Animation;
using vexil::Animator;

// A one-bone clip of 100 ticks at 25 ticks per second, moving from x = 0 to x = 10.
Animation makeSlideClip() {
    vexil::Bone track{"root", 0, {{{0, 0, 0}, 0.0f}, {{10, 0, 0}, 100.0f}}, {}, {}};
    vexil::AssimpNodeData node;
    node.name = "root";
    return Animation{"Slide", 100.0, 25.0, {track}, node, {{"root", vexil::BoneInfo{0, glm::mat4{1.0f}}}}};
}

TEST(Animator, StartsWithoutClip) {
    Animator animator;
    EXPECT_TRUE(animator.playing);
    EXPECT_EQ(animator.currentAnimation, nullptr);
    EXPECT_TRUE(animator.finalBoneMatrices.empty());
    animator.updateAnimation(1.0f);
    EXPECT_EQ(animator.currentTime, 0.0f);
}

TEST(Animator, WrapsTimeAtTheClipEnd) {
    Animation clip = makeSlideClip();
    Animator animator{&clip};
    ASSERT_EQ(animator.finalBoneMatrices.size(), 128u);
    animator.currentTime = 90.0f;
    animator.updateAnimation(0.5f);
    EXPECT_FLOAT_EQ(animator.currentTime, 2.5f);
    EXPECT_FLOAT_EQ(animator.finalBoneMatrices[0][3][0], 0.25f);
}

} // namespace
