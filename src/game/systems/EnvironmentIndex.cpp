#include "systems/EnvironmentIndex.hpp"

#include <cstdint>

namespace {

// Triangle numbers of the complete triangles whose wall flag equals `wall`; a triangle without a
// flag is neither (queries skip it too).
std::vector<std::uint32_t> trianglesWhere(const std::vector<vexil::vec3D<float>>& triangles,
                                          const std::vector<bool>& isWall, bool wall) {
    std::vector<std::uint32_t> chosen;
    const std::size_t count = triangles.size() / 3;
    for (std::size_t t = 0; t < count && t < isWall.size(); ++t)
        if (isWall[t] == wall) chosen.push_back(static_cast<std::uint32_t>(t));
    return chosen;
}

} // namespace

EnvironmentIndex::EnvironmentIndex(const std::vector<vexil::vec3D<float>>& triangles, const std::vector<bool>& isWall)
    : cornerCount_{triangles.size()},
      flagCount_{isWall.size()},
      floors_{triangles, trianglesWhere(triangles, isWall, false)},
      walls_{triangles, trianglesWhere(triangles, isWall, true)} {}
