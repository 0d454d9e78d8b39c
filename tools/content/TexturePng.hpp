#pragma once
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

// Small images embedded in models, encoded as PNG (deterministic bytes).
namespace content {

std::vector<std::uint8_t> heraldicPng(const glm::vec3& field, const glm::vec3& stripe); // 16 x 16, diagonal bands
std::vector<std::uint8_t> skyGradientPng();                                             // 4 x 64, zenith at the top row

} // namespace content
