/*
 * Holds the triangles shared by the drawn model and the collision mesh. addQuad and addWall feed
 * addTriangle, which drops degenerate pieces, and addWall cuts a steep surface into a grid of
 * quads. write() checks every collision rule before writing any file: the triangle budget, no
 * slivers, and no overlong edge on steep triangles. It then writes the .glb from a copy of the
 * drawn-only geometry plus the shared triangles, and the .obj after it. If the .obj write fails,
 * the .glb is already written.
 */
#include "ArenaShape.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include "Rig.hpp"

namespace content {
namespace {

// The same 1e-4 tolerance decides both triangle dropping and the quad split.
bool sameCorner(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

// Half the length of the cross product.
float area(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { return 0.5f * glm::length(glm::cross(b - a, c - a)); }

// Fixed decimals, "." separator whatever the locale, and never "-0.0000".
std::string decimal(float v) {
    char text[32];
    // A small negative value such as -0.00003 prints as "-0.0000" and is mapped to "0.0000".
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
    std::string s{text};
    if (s == "-0.0000") s = "0.0000";
    return s;
}

} // namespace

void ArenaShape::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& facing, int material) {
    // A triangle with two coinciding corners is dropped without error, which is how a collapsed
    // quad side leaves one triangle.
    if (sameCorner(a, b) || sameCorner(b, c) || sameCorner(c, a)) return;
    triangles_.push_back({a, b, c, facing, material});
}

void ArenaShape::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& facing,
                         int material) {
    // Split along the diagonal that keeps both halves whole when one side has collapsed.
    if (sameCorner(a, b) || sameCorner(c, d)) {
        addTriangle(a, c, d, facing, material);
        addTriangle(a, b, c, facing, material);
    } else {
        addTriangle(a, b, d, facing, material);
        addTriangle(b, c, d, facing, material);
    }
}

void ArenaShape::addWall(const glm::vec3& bottom0, const glm::vec3& bottom1, const glm::vec3& top0, const glm::vec3& top1,
                         const glm::vec3& facing, const WallMaterial& material) {
    const float along = std::max(glm::length(bottom1 - bottom0), glm::length(top1 - top0));
    // The 1e-4 keeps a length of exactly 8 at 2 columns when float error lifts it slightly. Each
    // piece is then at most 4 wide.
    const int columns = std::max(1, static_cast<int>(std::ceil(along / 4.0f - 1e-4f)));
    const float pieceWidth = along / static_cast<float>(columns);
    const float up = std::max(glm::length(top0 - bottom0), glm::length(top1 - bottom1));
    // Rows low enough that a piece's diagonal stays within the limit.
    const float maxRow = std::sqrt(kMaxWallEdge * kMaxWallEdge - pieceWidth * pieceWidth) - 0.05f;
    const int rows = std::max(1, static_cast<int>(std::ceil(up / maxRow - 1e-4f)));
    // Interpolates along first and then up, so a wall whose top edge is longer or offset, like the
    // stands, still tiles evenly.
    const auto at = [&](int column, int row) {
        const float s = static_cast<float>(column) / static_cast<float>(columns);
        const float t = static_cast<float>(row) / static_cast<float>(rows);
        return glm::mix(glm::mix(bottom0, bottom1, s), glm::mix(top0, top1, s), t);
    };
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            addQuad(at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row + 1), facing,
                    material(column, row));
}

void ArenaShape::write(GltfWriter& writer, const std::string& stem, const std::filesystem::path& glbPath,
                       const std::filesystem::path& objPath) const {
    const std::string name = objPath.filename().string();
    // The budget is checked first, so an oversized shape fails before any triangle is examined.
    if (triangleCount() > kMaxTriangles)
        throw std::runtime_error(name + ": " + std::to_string(triangleCount()) + " triangles, more than the collision budget");
    for (const Triangle& t : triangles_) {
        if (area(t.a, t.b, t.c) < kMinArea) throw std::runtime_error(name + ": a sliver triangle");
        // The sliver check above ensures a non-zero cross product before normalize. A cosine below
        // 0.7071, steeper than 45 degrees, marks a wall triangle.
        const float cosUp = std::abs(glm::normalize(glm::cross(t.b - t.a, t.c - t.a)).y);
        if (cosUp < 0.7071f)
            for (const auto& [p, q] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
                if (glm::length(q - p) > 6.0f) throw std::runtime_error(name + ": a wall triangle edge longer than 6");
    }

    // A copy, so this const method leaves drawnOnly_ unchanged and can be called again.
    MeshBuilder drawn = drawnOnly_;
    for (const Triangle& t : triangles_) {
        drawn.setMaterial(t.material);
        drawn.addFacet(t.a, t.b, t.c, t.facing);
    }
    writeStatic(writer, drawn, stem, glbPath);
    writeObj(objPath, stem);
}

void ArenaShape::writeObj(const std::filesystem::path& path, const std::string& stem) const {
    std::string text = "# " + stem + " collision mesh: y up, floors and walls told apart by slope\n";
    // Numbers start at 1 in first-seen order. Corners that round to the same text merge even if
    // their floats differ.
    std::map<std::string, int> numbers; // a vertex is its printed text, so equal corners share one line
    std::string faces;
    for (const Triangle& t : triangles_) {
        faces += "f";
        for (const glm::vec3* corner : {&t.a, &t.b, &t.c}) {
            const std::string vertex = decimal(corner->x) + " " + decimal(corner->y) + " " + decimal(corner->z);
            // When the text is already present, emplace keeps the existing number and returns its
            // slot.
            auto [slot, added] = numbers.emplace(vertex, static_cast<int>(numbers.size()) + 1);
            if (added) text += "v " + vertex + "\n";
            // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            faces += " " + std::to_string(slot->second);
#pragma GCC diagnostic pop
        }
        faces += "\n";
    }
    // All "v" lines come first and all "f" lines after them, so every face refers to vertices
    // already listed.
    text += faces;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out{path, std::ios::binary};
    out << text;
    // Checked once after the whole text is streamed, so a failed open or a failed write both end
    // here.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace content
