#pragma once
// Conversions from Assimp's math types. Assimp stores matrices row-major, glm column-major:
// the same matrix, transposed in memory.

#include <assimp/matrix4x4.h>
#include <glm/mat4x4.hpp>

namespace vexil {

inline glm::mat4 toGlm(const aiMatrix4x4& m) {
    return glm::mat4{m.a1, m.b1, m.c1, m.d1,  // column 0
                     m.a2, m.b2, m.c2, m.d2,  // column 1
                     m.a3, m.b3, m.c3, m.d3,  // column 2
                     m.a4, m.b4, m.c4, m.d4}; // column 3
}

} // namespace vexil
