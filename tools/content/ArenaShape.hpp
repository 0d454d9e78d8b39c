#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <glm/glm.hpp>
#include "GltfWriter.hpp"
#include "MeshBuilder.hpp"

// One arena's solid shape, built once and written twice: as the drawn model (.glb) and as the
// collision mesh (.obj), so that what players see and what knights stand on cannot drift apart.
// Everything is in file coordinates (y up), which are also render coordinates.
// The drawn model may add what knights never touch (thickness, undersides) through drawnOnly().
namespace content {

class ArenaShape {
public:
    // Picks a wall piece's material from its column (along the wall) and row (upward), both from 0.
    using WallMaterial = std::function<int(int column, int row)>;

    // A triangle of both files, drawn on the side `facing` points to.
    void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& facing, int material);
    // Corners in order around the quad; two coinciding corners leave a triangle.
    void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& facing,
                 int material);
    // A steep surface whose bottom edge runs bottom0 -> bottom1 and top edge top0 -> top1, cut into
    // pieces small enough that every triangle edge stays within kMaxWallEdge: the wall probes only
    // test wall triangles with a corner near the knight.
    void addWall(const glm::vec3& bottom0, const glm::vec3& bottom1, const glm::vec3& top0, const glm::vec3& top1,
                 const glm::vec3& facing, const WallMaterial& material);

    MeshBuilder& drawnOnly() { return drawnOnly_; }
    int triangleCount() const { return static_cast<int>(triangles_.size()); }

    // Writes `stem`.glb (the shared triangles plus the drawn-only geometry) and the collision mesh
    // as plain "v"/"f" lines. Throws when the shape breaks a rule the game's collision code relies on.
    void write(GltfWriter& writer, const std::string& stem, const std::filesystem::path& glbPath,
               const std::filesystem::path& objPath) const;

    static constexpr float kMaxWallEdge = 5.8f;   // the probes reach wall triangles with a corner within 10
    static constexpr float kMinArea = 0.02f;      // slivers give no ground height
    static constexpr int kMaxTriangles = 5000;    // every triangle is scanned for every knight each frame

private:
    struct Triangle {
        glm::vec3 a, b, c;
        glm::vec3 facing;
        int material;
    };
    void writeObj(const std::filesystem::path& path, const std::string& stem) const;

    std::vector<Triangle> triangles_;
    MeshBuilder drawnOnly_;
};

} // namespace content
