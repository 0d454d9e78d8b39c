#pragma once
#include <array>
#include <map>
#include <vector>
#include <glm/glm.hpp>
#include "GltfWriter.hpp"

// Builds a model's geometry from simple solids. Each solid goes into the primitive of the
// current material (the game reads no vertex colours, so every colour is its own primitive),
// and, for a skinned model, is bound rigidly to the current joint with weight 1.
// Solids are authored in the current frame (setFrame); triangles always face the way their
// normals point, so a solid's winding never depends on how it was placed.
namespace content {

class MeshBuilder {
public:
    void setMaterial(int material) { material_ = material; }
    void setJoint(int joint) { joint_ = joint; }
    // Everything added afterwards is transformed by `frame` (rotation and translation; no mirroring).
    void setFrame(const glm::mat4& frame) { frame_ = frame; }
    void resetFrame() { frame_ = glm::mat4{1.0f}; }

    // An axis-aligned box (in the current frame) with flat faces.
    void addBox(const glm::vec3& centre, const glm::vec3& size);
    // A tube from a to b with radii ra and rb (either may be 0 for a cone), closed at both ends.
    void addCylinder(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides);
    // An ellipsoid with smooth normals; `inward` turns its faces and normals inside (a sky dome).
    void addEllipsoid(const glm::vec3& centre, const glm::vec3& radii, int slices, int stacks, bool inward = false);
    // A surface of revolution about +Y through the current frame's origin: rings of (radius, height),
    // from bottom to top, each of `sides` segments; open at both ends. Only the segments from
    // firstSide up to (not including) endSide are built, so that neighbouring staves may differ.
    void addLathe(const std::vector<glm::vec2>& profile, int sides, int firstSide = 0, int endSide = -1);
    void addDisc(const glm::vec3& centre, float radius, const glm::vec3& normal, int sides);
    // One flat triangle (in the current frame) facing the side `facing` points to.
    void addFacet(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& facing);

    // One primitive per material, in material order. Skinned primitives carry JOINTS_0/WEIGHTS_0.
    std::vector<MeshPrimitive> primitives(bool skinned) const;

private:
    struct Corner {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };
    // Adds one triangle in the current frame, ordered counter-clockwise about its normals.
    void addTriangle(Corner a, Corner b, Corner c);
    void addQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);

    using VertexKey = std::array<float, 9>; // position, normal, uv, joint
    struct Part {
        MeshPrimitive primitive;
        std::map<VertexKey, std::uint32_t> index;
    };
    std::map<int, Part> parts_;
    int material_{0};
    int joint_{0};
    glm::mat4 frame_{1.0f};
};

// A frame at `origin` whose +Z points along `forward` (up kept as close to `up` as possible).
glm::mat4 frameAlong(const glm::vec3& origin, const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

} // namespace content
