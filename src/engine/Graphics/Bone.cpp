/*
 * Samples one node's key-framed tracks at a time in ticks. Each channel is interpolated on its
 * own: keyPairIndex picks the enclosing key pair by binary search, getScaleFactor turns t into a
 * clamped blend factor, positions and scales are mixed linearly and rotations are slerped, and
 * transformAt multiplies the three. A track with no keys gives the identity for its part, and a
 * single key is held for every t.
 */
#include "Graphics/Bone.hpp"

#include <algorithm>

#include <assimp/anim.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "Check.hpp"

namespace vexil {

namespace {

// Index i of the pair (i, i + 1) that encloses t, clamped to the track's first and last pair.
template <class Key>
int keyPairIndex(const std::vector<Key>& keys, float t) {
    if (keys.size() < 2)
        return 0;
    // First key strictly after t; the pair starts one before it.
    const auto next = std::upper_bound(keys.begin() + 1, keys.end() - 1, t,
                                       [](float time, const Key& key) { return time < key.timeStamp; });
    return static_cast<int>(next - keys.begin()) - 1;
}

template <class Key>
float pairFactor(const Bone& bone, const std::vector<Key>& keys, int index, float t) {
    return bone.getScaleFactor(keys[index].timeStamp, keys[index + 1].timeStamp, t);
}

// A position or scale track at t: its single key, or the blend of the pair around t.
template <class Key>
glm::vec3 sampleVectorTrack(const Bone& bone, const std::vector<Key>& keys, glm::vec3 Key::*value, glm::vec3 whenEmpty,
                            float t) {
    if (keys.empty())
        return whenEmpty;
    // One key holds its value for every t; there is no pair to blend.
    if (keys.size() == 1)
        return keys.front().*value;
    const int i = keyPairIndex(keys, t);
    return glm::mix(keys[i].*value, keys[i + 1].*value, pairFactor(bone, keys, i, t));
}

} // namespace

Bone::Bone(std::string_view boneName, int boneId, const aiNodeAnim* channel) : name{boneName}, id{boneId} {
    VEXIL_CHECK(channel != nullptr, "animation track '" + name + "' has no channel data");
    positions.reserve(channel->mNumPositionKeys);
    for (unsigned i = 0; i < channel->mNumPositionKeys; ++i) {
        const aiVectorKey& key = channel->mPositionKeys[i];
        // Assimp's double tick times are stored as float.
        positions.push_back({{key.mValue.x, key.mValue.y, key.mValue.z}, static_cast<float>(key.mTime)});
    }
    rotations.reserve(channel->mNumRotationKeys);
    for (unsigned i = 0; i < channel->mNumRotationKeys; ++i) {
        const aiQuatKey& key = channel->mRotationKeys[i];
        // glm::quat takes w first, matching Assimp's w, x, y, z order.
        rotations.push_back({glm::quat{key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z},
                             static_cast<float>(key.mTime)});
    }
    scales.reserve(channel->mNumScalingKeys);
    for (unsigned i = 0; i < channel->mNumScalingKeys; ++i) {
        const aiVectorKey& key = channel->mScalingKeys[i];
        scales.push_back({{key.mValue.x, key.mValue.y, key.mValue.z}, static_cast<float>(key.mTime)});
    }
    numPositions = static_cast<int>(positions.size());
    numRotations = static_cast<int>(rotations.size());
    numScalings = static_cast<int>(scales.size());
}

Bone::Bone(std::string_view boneName, int boneId, std::vector<PositionKey> positionKeys,
           std::vector<RotationKey> rotationKeys, std::vector<ScaleKey> scaleKeys)
    : positions{std::move(positionKeys)}, rotations{std::move(rotationKeys)}, scales{std::move(scaleKeys)},
      numPositions{static_cast<int>(positions.size())}, numRotations{static_cast<int>(rotations.size())},
      numScalings{static_cast<int>(scales.size())}, name{boneName}, id{boneId} {}

void Bone::update(float t) { localTransform = transformAt(t); }

glm::mat4 Bone::transformAt(float t) const {
    return interpolatePosition(t) * interpolateRotation(t) * interpolateScaling(t);
}

int Bone::getPositionIndex(float t) const { return keyPairIndex(positions, t); }
int Bone::getRotationIndex(float t) const { return keyPairIndex(rotations, t); }
int Bone::getScaleIndex(float t) const { return keyPairIndex(scales, t); }

float Bone::getScaleFactor(float lastTimeStamp, float nextTimeStamp, float t) const {
    const float span = nextTimeStamp - lastTimeStamp;
    // The negated test also catches a NaN span, and keys out of order give a negative span; both
    // yield 0, holding the earlier key.
    if (!(span > 0.0f))
        return 0.0f;
    // Keys at 10 and 20 with t = 12.5 give 0.25; t outside the pair clamps, so the pairs at a
    // track's ends hold the end key rather than extrapolate.
    return std::clamp((t - lastTimeStamp) / span, 0.0f, 1.0f);
}

glm::mat4 Bone::interpolatePosition(float t) const {
    return glm::translate(glm::mat4{1.0f}, sampleVectorTrack(*this, positions, &PositionKey::position, glm::vec3{0.0f}, t));
}

glm::mat4 Bone::interpolateRotation(float t) const {
    if (rotations.empty())
        return glm::mat4{1.0f};
    if (rotations.size() == 1) {
        const glm::quat q = rotations.front().orientation;
        // A zero quaternion cannot be normalised; it is treated as no rotation.
        if (glm::dot(q, q) == 0.0f)
            return glm::mat4{1.0f};
        // Normalising covers a stored key that is not of unit length.
        return glm::toMat4(glm::normalize(q));
    }
    const int i = getRotationIndex(t);
    const float f = pairFactor(*this, rotations, i, t);
    // Pairs are slerped without normalising, so their keys are taken to be unit quaternions.
    return glm::toMat4(glm::slerp(rotations[i].orientation, rotations[i + 1].orientation, f));
}

glm::mat4 Bone::interpolateScaling(float t) const {
    return glm::scale(glm::mat4{1.0f}, sampleVectorTrack(*this, scales, &ScaleKey::scale, glm::vec3{1.0f}, t));
}

} // namespace vexil
