#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "Graphics/Animation.hpp"
#include "Graphics/Animator.hpp"
#include "ServiceSeam.hpp"
#include "support/RecordingGpuUploader.hpp"
#include "types/Model.hpp"

namespace {

using vexil::Animation;
using vexil::Animator;
using vexil::Bone;

const glm::mat4 IDENTITY{1.0f};
const glm::vec3 Z_AXIS{0.0f, 0.0f, 1.0f};

void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-3f) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], tolerance) << "element [" << column << "][" << row << "]";
}

vexil::AssimpNodeData node(const std::string& name, std::vector<vexil::AssimpNodeData> children = {},
                           const glm::mat4& transformation = IDENTITY) {
    vexil::AssimpNodeData data;
    data.name = name;
    data.transformation = transformation;
    data.childrenCount = static_cast<int>(children.size());
    data.children = std::move(children);
    return data;
}

// A one-bone clip of 100 ticks at 25 ticks per second, moving from x = 0 to x = 10.
Animation makeSlideClip(std::string name = "Slide") {
    Bone track{"root", 0, {{{0, 0, 0}, 0.0f}, {{10, 0, 0}, 100.0f}}, {}, {}};
    return Animation{std::move(name), 100.0, 25.0, {track}, node("root"), {{"root", vexil::BoneInfo{0, IDENTITY}}}};
}

float slideX(const Animator& animator) { return animator.finalBoneMatrices[0][3][0]; }

// The glTF sample's strip: joint nodes[1] at (0, 1, 0) with child nodes[2], which the clip turns
// about z through 0, 45, 90, 90, 45, 0, 0, -45, -90, -90, -45, 0 degrees at every 0.5 s.
class SimpleSkin : public ::testing::Test {
protected:
    RecordingGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
    vexil::ModelNew model{"/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf"};
    Animator animator{model.animations.at(0).get()};

    glm::mat4 expectedUpperJoint(float degrees) const {
        const glm::mat4 inverseBind = glm::translate(IDENTITY, {-0.5f, -1.0f, 0.0f});
        return glm::translate(IDENTITY, {0, 1, 0}) * glm::rotate(IDENTITY, glm::radians(degrees), Z_AXIS) * inverseBind;
    }
};

TEST_F(SimpleSkin, PoseMatchesTheClipAtChosenTimes) {
    struct Step { float advanceSeconds; float expectedDegrees; };
    // Cumulative times 0.25, 1.25, 3.75 and 5.75 s (past the 5.5 s end: wraps to 0.25 s).
    const Step steps[] = {{0.25f, 22.5f}, {1.0f, 90.0f}, {2.5f, -67.5f}, {2.0f, 22.5f}};
    for (const Step& step : steps) {
        animator.updateAnimation(step.advanceSeconds);
        SCOPED_TRACE("clip time " + std::to_string(animator.currentTime));
        // The lower joint has no track: its static lift and its inverse bind leave the file's x shift.
        expectMatrixNear(animator.finalBoneMatrices[0], glm::translate(IDENTITY, {-0.5f, 0.0f, 0.0f}));
        expectMatrixNear(animator.finalBoneMatrices[1], expectedUpperJoint(step.expectedDegrees));
    }
    EXPECT_NEAR(animator.currentTime, 250.0f, 1e-2f);
}

TEST_F(SimpleSkin, SkinsTheStripTipAroundTheUpperJoint) {
    animator.updateAnimation(1.25f); // 90 degrees
    const glm::vec4 tip{0, 2, 0, 1}; // vertex 8, weighted 1 to the upper joint
    const glm::vec4 posed = animator.finalBoneMatrices[1] * tip;
    EXPECT_NEAR(posed.x, -1.0f, 1e-3f);
    EXPECT_NEAR(posed.y, 0.5f, 1e-3f);
}

// The renderer uploads only these matrices, so every bone a vertex names must be among them.
TEST_F(SimpleSkin, UsedMatricesCoverEveryBoneAVertexNames) {
    const std::span<const glm::mat4> used = animator.usedBoneMatrices();
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used.data(), animator.finalBoneMatrices.data());
    int named = 0;
    for (const auto& mesh : model.meshes)
        for (const vexil::Vertex& vertex : mesh->vertices)
            for (const std::int32_t id : vertex.boneIDs)
                if (id >= 0) {
                    EXPECT_LT(static_cast<std::size_t>(id), used.size());
                    ++named;
                }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(Animator{}.usedBoneMatrices().empty()) << "without a clip there is nothing to upload";

    // A clip assembled in code with a gap in its ids: the upload reaches its highest id.
    Animation gapped{"Gap", 10.0, 25.0, {}, node("root"), {{"root", vexil::BoneInfo{3, IDENTITY}}}};
    EXPECT_EQ(Animator{&gapped}.usedBoneMatrices().size(), 4u);
}

TEST(Animator, StartsWithoutClipAndIgnoresUpdates) {
    Animator animator;
    EXPECT_TRUE(animator.playing);
    EXPECT_FALSE(animator.hasClip());
    EXPECT_TRUE(animator.finalBoneMatrices.empty());
    animator.updateAnimation(1.0f);
    EXPECT_EQ(animator.currentTime, 0.0f);
    EXPECT_TRUE(animator.finalBoneMatrices.empty());
}

TEST(Animator, WrapsTimeAtTheClipEnd) {
    Animation clip = makeSlideClip();
    Animator animator{&clip};
    ASSERT_EQ(animator.finalBoneMatrices.size(), 128u);
    animator.currentTime = 90.0f;
    animator.updateAnimation(0.5f); // 90 + 12.5 ticks = 102.5, past the 100-tick end
    EXPECT_FLOAT_EQ(animator.currentTime, 2.5f);
    EXPECT_FLOAT_EQ(slideX(animator), 0.25f);
}

TEST(Animator, PlayAnimationRestartsOnlyForAnotherClip) {
    Animation slide = makeSlideClip();
    Animation other = makeSlideClip("Other");
    Animator animator;
    animator.playAnimation(&slide);
    ASSERT_EQ(animator.finalBoneMatrices.size(), 128u);
    animator.updateAnimation(2.0f); // 50 ticks: x = 5
    animator.playAnimation(&slide);
    EXPECT_FLOAT_EQ(animator.currentTime, 50.0f);

    animator.playAnimation(&other);
    EXPECT_EQ(animator.currentAnimation, &other);
    EXPECT_EQ(animator.currentTime, 0.0f);
    EXPECT_FLOAT_EQ(slideX(animator), 5.0f); // the old pose stays until the next update

    animator.playAnimation(nullptr); // a missing clip leaves the animator as it was
    EXPECT_EQ(animator.currentAnimation, &other);
}

TEST(Animator, StoppedAnimatorKeepsTimeAndPose) {
    Animation clip = makeSlideClip();
    Animator animator{&clip};
    animator.updateAnimation(1.0f);
    animator.playing = false;
    const Animator before = animator; // a plain value: copies its matrices
    animator.updateAnimation(1.0f);
    EXPECT_EQ(animator.currentTime, before.currentTime);
    EXPECT_EQ(animator.finalBoneMatrices, before.finalBoneMatrices);
}

TEST(Animator, CurrentFrameCountsSixtyPerSecondPlusTwo) {
    Animation clip = makeSlideClip();
    Animator animator{&clip};
    EXPECT_EQ(animator.currentFrame(), 2);
    animator.updateAnimation(0.5f);
    EXPECT_EQ(animator.currentFrame(), 32);
}

TEST(AnimatorDeathTest, CurrentFrameNeedsAClip) {
    const Animator animator;
    EXPECT_DEATH(animator.currentFrame(), "Animator::currentFrame needs a current clip");
}

TEST(Animator, NodesWithoutTrackUseTheirStaticTransform) {
    const glm::mat4 lift = glm::translate(IDENTITY, {0, 3, 0});
    Bone track{"hip", 0, {{{1, 0, 0}, 0.0f}}, {}, {}};
    Animation clip{"Stand", 10.0, 10.0, {track}, node("hip", {node("knee", {}, lift)}),
                   {{"hip", {0, IDENTITY}}, {"knee", {1, IDENTITY}}}};
    Animator animator{&clip};
    animator.updateAnimation(0.1f);
    expectMatrixNear(animator.finalBoneMatrices[1], glm::translate(IDENTITY, {1, 3, 0}));
}

TEST(Bone, ClampsKeyLookupAtBothEndsOfATrack) {
    // Keys from 10 to 20 ticks: times outside hold the end values, never extrapolate or stop.
    Bone track{"arm", 0, {{{0, 0, 0}, 10.0f}, {{4, 0, 0}, 15.0f}, {{8, 0, 0}, 20.0f}}, {}, {}};
    struct Case { float time; int index; float x; };
    const Case cases[] = {{-5.0f, 0, 0.0f}, {10.0f, 0, 0.0f}, {12.5f, 0, 2.0f}, {15.0f, 1, 4.0f},
                          {20.0f, 1, 8.0f}, {1000.0f, 1, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        EXPECT_EQ(track.getPositionIndex(c.time), c.index);
        track.update(c.time);
        EXPECT_FLOAT_EQ(track.localTransform[3][0], c.x);
    }
}

TEST(Bone, SingleKeysHoldAndAZeroQuaternionIsNoRotation) {
    Bone track{"head", 0, {{{1, 2, 3}, 0.0f}}, {{glm::quat{0, 0, 0, 0}, 0.0f}}, {{{2, 2, 2}, 0.0f}}};
    for (const float t : {0.0f, 7.0f, 1e6f}) {
        track.update(t);
        expectMatrixNear(track.localTransform, glm::scale(glm::translate(IDENTITY, {1, 2, 3}), glm::vec3{2.0f}), 1e-6f);
    }
}

TEST(Bone, RotationTakesTheShorterArc) {
    // +170 degrees and -170 degrees about z: the short way passes through 180, not through 0.
    const glm::quat from = glm::angleAxis(glm::radians(170.0f), Z_AXIS);
    const glm::quat to = glm::angleAxis(glm::radians(-170.0f), Z_AXIS);
    Bone track{"spin", 0, {}, {{from, 0.0f}, {to, 10.0f}}, {}};
    expectMatrixNear(track.interpolateRotation(5.0f), glm::rotate(IDENTITY, glm::radians(180.0f), Z_AXIS));
}

TEST(Animation, ZeroDurationOrRateGetSaneDefaults) {
    Bone track{"root", 0, {{{0, 0, 0}, 0.0f}, {{10, 0, 0}, 40.0f}}, {}, {}};
    struct Case { double duration; double ticksPerSecond; double expectedDuration; double expectedRate; };
    const Case cases[] = {{0.0, 30.0, 40.0, 30.0}, // length of the longest track
                          {100.0, 0.0, 100.0, Animation::DEFAULT_TICKS_PER_SECOND},
                          {0.0, 0.0, 40.0, Animation::DEFAULT_TICKS_PER_SECOND}};
    for (const Case& c : cases) {
        Animation clip{"Odd", c.duration, c.ticksPerSecond, {track}, node("root"), {{"root", {0, IDENTITY}}}};
        EXPECT_DOUBLE_EQ(clip.duration, c.expectedDuration);
        EXPECT_DOUBLE_EQ(clip.ticksPerSecond, c.expectedRate);
        Animator animator{&clip};
        animator.updateAnimation(1.0f);
        EXPECT_TRUE(std::isfinite(animator.currentTime));
        EXPECT_LT(animator.currentTime, clip.duration);
    }
    // A clip with no keyed time at all still plays (as a still pose) instead of dividing by zero.
    Animation still{"Still", 0.0, 0.0, {}, node("root"), {{"root", {0, IDENTITY}}}};
    EXPECT_DOUBLE_EQ(still.duration, 1.0);
    Animator animator{&still};
    animator.updateAnimation(0.5f);
    EXPECT_TRUE(std::isfinite(animator.currentTime));
    expectMatrixNear(animator.finalBoneMatrices[0], IDENTITY);
}

TEST(AnimationDeathTest, RefusesABoneIdWithoutAMatrix) {
    EXPECT_DEATH((Animation{"Big", 1.0, 1.0, {}, node("root"), {{"root", {128, IDENTITY}}}}),
                 "bone 'root' has id 128, but at most 128 bones can be animated");
}

} // namespace
