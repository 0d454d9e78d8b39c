#pragma once
// The vertex record every mesh sends to the GPU: 64 bytes, no gaps, one interleaved buffer.
// Attribute locations: 0 position, 1 normal, 2 texCoords, 3 boneIDs (integer), 4 weights.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vexil {

struct Vertex {
    static constexpr int MAX_BONE_INFLUENCE = 4;
    static constexpr std::int32_t FREE_SLOT = -1;

    glm::vec3 position{0.0f};                                // model space
    glm::vec3 normal{0.0f};                                  // as imported; zero when the mesh has none
    glm::vec2 texCoords{0.0f};                               // first UV set; (0, 0) when the mesh has none
    std::array<std::int32_t, MAX_BONE_INFLUENCE> boneIDs{FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT}; // -1: free slot
    std::array<float, MAX_BONE_INFLUENCE> weights{};         // 0.0: free slot
};

static_assert(sizeof(Vertex) == 64, "the GPU vertex layout is 64 bytes");
static_assert(offsetof(Vertex, position) == 0);
static_assert(offsetof(Vertex, normal) == 12);
static_assert(offsetof(Vertex, texCoords) == 24);
static_assert(offsetof(Vertex, boneIDs) == 32);
static_assert(offsetof(Vertex, weights) == 48);

} // namespace vexil
