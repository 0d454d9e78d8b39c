#pragma once
// The key-framed tracks of one animated node in one clip. Times are in ticks.

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct aiNodeAnim;

namespace vexil {

struct PositionKey {
    glm::vec3 position{0.0f};
    float timeStamp = 0.0f; // ticks
};

struct RotationKey {
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f}; // unit quaternion
    float timeStamp = 0.0f;                        // ticks
};

struct ScaleKey {
    glm::vec3 scale{1.0f};
    float timeStamp = 0.0f; // ticks
};

class Bone {
public:
    // Copies the channel's three key arrays. A channel without keys of some kind keeps the
    // identity for it.
    Bone(std::string_view name, int id, const aiNodeAnim* channel);
    // Tracks built directly (tests, generated clips); each vector in increasing time.
    Bone(std::string_view name, int id, std::vector<PositionKey> positions,
         std::vector<RotationKey> rotations, std::vector<ScaleKey> scales);

    // localTransform := transformAt(t).
    void update(float t);
    // Translation x rotation x scale at time t (ticks): scale first, then rotate, then translate.
    glm::mat4 transformAt(float t) const;

    // Index i of the key pair (i, i + 1) to interpolate at t. Clamped: before the first key
    // and at or after the last key the pair at that end is used. 0 for a track of one key.
    int getPositionIndex(float t) const;
    int getRotationIndex(float t) const;
    int getScaleIndex(float t) const;
    // Where t lies between two key times, clamped to [0, 1]; 0 when both times are equal.
    float getScaleFactor(float lastTimeStamp, float nextTimeStamp, float t) const;

    glm::mat4 interpolatePosition(float t) const;
    glm::mat4 interpolateRotation(float t) const;
    glm::mat4 interpolateScaling(float t) const;

    const glm::mat4& getLocalTransform() const { return localTransform; }
    const std::string& getName() const { return name; }
    int getBoneID() const { return id; }

    std::vector<PositionKey> positions; // increasing time
    std::vector<RotationKey> rotations;
    std::vector<ScaleKey> scales;
    int numPositions = 0;
    int numRotations = 0;
    int numScalings = 0;
    glm::mat4 localTransform{1.0f}; // the node's transform at the last update; identity until then
    std::string name;               // the animated node's name
    int id = 0;                     // the bone's id in the model's bone map
};

} // namespace vexil
