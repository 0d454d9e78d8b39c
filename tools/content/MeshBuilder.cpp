/*
 * Turns simple solids into indexed triangle meshes grouped by material. Each add method computes
 * corners in local coordinates and passes them, as triangles or quads, to addTriangle. addTriangle
 * applies the current frame, drops collapsed triangles, orders the corners to agree with their
 * normals and merges identical vertices within the current material's part. Material, joint and
 * frame are read when each triangle is added, so they must be set before the solid they apply to.
 * primitives copies the finished parts out in ascending material number.
 */
#include "MeshBuilder.hpp"
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace content {
namespace {

// Crosses d with +Y, or with +X when |d.y| ≥ 0.9, so the cross product never nears zero. For
// example, d = (0, 1, 0) takes +X and gives (0, 0, 1).
glm::vec3 anyPerpendicular(const glm::vec3& d) {
    const glm::vec3 helper = std::abs(d.y) < 0.9f ? glm::vec3{0.0f, 1.0f, 0.0f} : glm::vec3{1.0f, 0.0f, 0.0f};
    return glm::normalize(glm::cross(helper, d));
}

} // namespace

// The matrix columns hold a right-handed orthonormal basis x, y, z and then the origin. x is up ×
// z, with a fallback when up and forward are parallel. y = z × x is unit length without
// normalising. With forward +Z and up +Y the rotation part is the identity.
glm::mat4 frameAlong(const glm::vec3& origin, const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 z = glm::normalize(forward);
    glm::vec3 x = glm::cross(up, z);
    x = glm::length(x) < 1e-6f ? anyPerpendicular(z) : glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 m{1.0f};
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

void MeshBuilder::addTriangle(Corner a, Corner b, Corner c) {
    const glm::mat3 turn{frame_};
    for (Corner* k : {&a, &b, &c}) {
        k->position = glm::vec3(frame_ * glm::vec4(k->position, 1.0f));
        k->normal = glm::normalize(turn * k->normal);
    }
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-9f) return; // a collapsed corner of a cone or a pole
    // Swapping b and c reverses the winding when it opposes the summed corner normals, so callers
    // may list corners in either direction. For example, addBox's −X face lists corners whose
    // cross product points along +X, and they are swapped here.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(b, c);

    Part& part = parts_[material_];
    MeshPrimitive& p = part.primitive;
    p.material = material_;
    for (const Corner* k : {&a, &b, &c}) {
        // Corners shared by neighbouring triangles are stored once.
        const VertexKey key{k->position.x, k->position.y, k->position.z, k->normal.x, k->normal.y, k->normal.z,
                            k->uv.x,       k->uv.y,       static_cast<float>(joint_)};
        // The index offered is the next vertex slot, and it is used only if the key is new. Keys
        // compare floats exactly, so only corners computed to identical values merge. The joint in
        // the key keeps equal corners under different joints apart.
        const auto [slot, added] = part.index.emplace(key, static_cast<std::uint32_t>(p.positions.size()));
        p.indices.push_back(slot->second);
        if (!added) continue;
        p.positions.push_back(k->position);
        p.normals.push_back(k->normal);
        p.texCoords.push_back(k->uv);
        p.joints.emplace_back(static_cast<std::uint8_t>(joint_), 0, 0, 0);
        p.weights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

void MeshBuilder::addQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

// Each face's centre lies half the size out along one axis. The face is spanned by u and v, the
// half sizes on the other two axes in cyclic order: for example, axis 2 with side +1 gives normal
// +Z, u on X and v on Y. Faces share no vertices because their normals differ.
void MeshBuilder::addBox(const glm::vec3& centre, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            glm::vec3 n{0.0f};
            n[axis] = side;
            glm::vec3 u{0.0f}, v{0.0f};
            u[(axis + 1) % 3] = h[(axis + 1) % 3];
            v[(axis + 2) % 3] = h[(axis + 2) % 3];
            const glm::vec3 c = centre + n * h[axis];
            addQuad({c - u - v, n, {0, 1}}, {c + u - v, n, {1, 1}}, {c + u + v, n, {1, 0}}, {c - u + v, n, {0, 0}});
        }
    }
}

// Side normals tilt by ra − rb per unit length, which keeps them perpendicular to the slanted
// wall: ra = 1, rb = 0 and length 1 give normals at 45 degrees. Where a radius is zero, a quad's
// two corners coincide and addTriangle drops one of its triangles. The last segment ends at u = 1,
// so the seam keeps separate vertices.
void MeshBuilder::addCylinder(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides) {
    const glm::vec3 axis = b - a;
    const float length = glm::length(axis);
    const glm::vec3 d = axis / length;
    const glm::vec3 e1 = anyPerpendicular(d);
    const glm::vec3 e2 = glm::cross(d, e1);
    for (int i = 0; i < sides; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 r0 = e1 * std::cos(a0) + e2 * std::sin(a0);
        const glm::vec3 r1 = e1 * std::cos(a1) + e2 * std::sin(a1);
        const glm::vec3 n0 = glm::normalize(r0 * length + d * (ra - rb));
        const glm::vec3 n1 = glm::normalize(r1 * length + d * (ra - rb));
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        addQuad({a + r0 * ra, n0, {u0, 1}}, {a + r1 * ra, n1, {u1, 1}}, {b + r1 * rb, n1, {u1, 0}}, {b + r0 * rb, n0, {u0, 0}});
    }
    if (ra > 0.0f) addDisc(a, ra, -d, sides);
    if (rb > 0.0f) addDisc(b, rb, d, sides);
}

void MeshBuilder::addFacet(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& facing) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(n, facing) < 0.0f) n = -n;
    addTriangle({a, n, {0, 0}}, {b, n, {0, 0}}, {c, n, {0, 0}});
}

void MeshBuilder::addDisc(const glm::vec3& centre, float radius, const glm::vec3& normal, int sides) {
    const glm::vec3 n = glm::normalize(normal);
    const glm::vec3 e1 = anyPerpendicular(n);
    const glm::vec3 e2 = glm::cross(n, e1);
    for (int i = 0; i < sides; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec2 c0{std::cos(a0), std::sin(a0)}, c1{std::cos(a1), std::sin(a1)};
        addTriangle({centre, n, {0.5f, 0.5f}}, {centre + (e1 * c0.x + e2 * c0.y) * radius, n, 0.5f + 0.5f * c0},
                    {centre + (e1 * c1.x + e2 * c1.y) * radius, n, 0.5f + 0.5f * c1});
    }
}

// theta runs from 0 at +Y to π at −Y, so v grows downward from 0 at the top. unit / radii points
// along the surface gradient there, and inward negates it so that addTriangle reverses the
// winding. Each pole-row quad loses one collapsed triangle: 16 slices by 8 stacks give 256 − 32 =
// 224 triangles.
void MeshBuilder::addEllipsoid(const glm::vec3& centre, const glm::vec3& radii, int slices, int stacks, bool inward) {
    const float facing = inward ? -1.0f : 1.0f;
    auto corner = [&](int stack, int slice) {
        const float theta = glm::pi<float>() * static_cast<float>(stack) / static_cast<float>(stacks);
        const float phi = glm::two_pi<float>() * static_cast<float>(slice) / static_cast<float>(slices);
        const glm::vec3 unit{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        const glm::vec3 normal = glm::normalize(unit / radii) * facing;
        return Corner{centre + unit * radii, normal,
                      {static_cast<float>(slice) / static_cast<float>(slices), static_cast<float>(stack) / static_cast<float>(stacks)}};
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) addQuad(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
}

void MeshBuilder::addLathe(const std::vector<glm::vec2>& profile, int sides, int firstSide, int endSide) {
    if (endSide < 0) endSide = sides;
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 p0 = profile[k], p1 = profile[k + 1];
        // Turning the segment direction (dr, dy) a quarter turn gives (dy, −dr). The barrel's
        // lowest segment, (0.035, 0.15), gets a normal mostly outward and slightly down. Normals
        // are flat along each segment, so bands with different slopes keep separate ring vertices.
        const glm::vec2 slope = glm::normalize(glm::vec2{p1.y - p0.y, -(p1.x - p0.x)}); // (radial, up)
        for (int i = firstSide; i < endSide; ++i) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
            const glm::vec3 r0{std::cos(a0), 0.0f, std::sin(a0)}, r1{std::cos(a1), 0.0f, std::sin(a1)};
            const glm::vec3 n0 = r0 * slope.x + glm::vec3{0, slope.y, 0};
            const glm::vec3 n1 = r1 * slope.x + glm::vec3{0, slope.y, 0};
            const float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
            addQuad({r0 * p0.x + glm::vec3{0, p0.y, 0}, n0, {u0, 1}}, {r1 * p0.x + glm::vec3{0, p0.y, 0}, n1, {u1, 1}},
                    {r1 * p1.x + glm::vec3{0, p1.y, 0}, n1, {u1, 0}}, {r0 * p1.x + glm::vec3{0, p1.y, 0}, n0, {u0, 0}});
        }
    }
}

// Each part is copied without its index map, and unskinned output drops the joint and weight
// arrays. The result is empty if no solid was added.
std::vector<MeshPrimitive> MeshBuilder::primitives(bool skinned) const {
    std::vector<MeshPrimitive> out;
    for (const auto& [material, part] : parts_) {
        MeshPrimitive p = part.primitive;
        if (!skinned) {
            p.joints.clear();
            p.weights.clear();
        }
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace content
