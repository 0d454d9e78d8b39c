#pragma once
// Everything the game knows about the solid shape of an arena: reads the arena's collision mesh
// (a small Wavefront OBJ, authored y-up) into an EnvironmentMeshCMP, marks each triangle floor or
// wall, refreshes the knights' wall probes once a frame, finds the ground under a point and
// answers ray casts. Stateless: everything lives in the store's components.
//
// The queries reach the triangles through ground-plane grids (EnvironmentIndex, kept in the mesh
// component) so that their cost follows the triangles near the query rather than the size of the
// mesh. Every query also has a full-scan form (Search::Full) that tests every triangle; both give
// the same results, which the tests hold them to.
#include <cstddef>
#include <string>
#include <vector>
#include "components/Components.hpp"
#include "vec3D.hpp"

class EnvironmentSYS {
public:
    // How a query reaches the triangles; the answer is the same either way.
    enum class Search { Indexed, Full };

    // The ground found under a point.
    struct Ground {
        bool found{false};   // some floor triangle lies under (or over) the point
        float height{0.0f};  // its surface height there; meaningful only when found
    };

    static constexpr float WALL_ANGLE = 45.0f;        // degrees: a steeper triangle is a wall
    static constexpr float PROBE_REACH = 3.0f;        // a wall this close in a probe direction blocks it
    static constexpr float PROBE_HEIGHT = 1.0f;       // probes start this far above the knight's feet
    static constexpr float PROBE_CORNER_RANGE = 10.0f; // only walls with a corner this close are probed
    static constexpr float STEP_REACH = 2.0f;         // a floor up to this far above the feet is stood on

    static const EnvironmentSYS& instance();

    // Reads an OBJ file into `target`: vertices converted to z-up, triangle corners appended to
    // `triangles` and one wall flag per triangle to `isWall`. A bad face line is skipped with a
    // warning naming the file and line, so triangles and flags stay aligned. Returns what makes
    // the file unusable as an arena ("file not found", "cannot be opened", "holds no triangles"),
    // empty when it gave triangles; the caller reports it (a file that cannot be opened leaves the
    // target as it was).
    std::string loadEnvironmentOBJ(std::string path, EnvironmentMeshCMP& target) const;

    // Refreshes the wall probes of every entity with a TransformCMP and an EnvironmentProbeCMP.
    // Without a mesh in the store the probes are left as they were.
    void update(vexil::EntityManager& store, Search search = Search::Indexed) const;

    // Whether the triangle's normal is tilted more than `angle` degrees from the vertical.
    // A degenerate triangle is not a wall.
    bool isWall(const vexil::vec3D<float>& a, const vexil::vec3D<float>& b, const vexil::vec3D<float>& c,
                float angle) const;

    // Möller–Trumbore: whether the ray meets the triangle (either face) at a distance in
    // (1e-7, maxDistance), measured in lengths of `direction`.
    bool checkTriangleIntersection(const vexil::vec3D<float>& origin, const vexil::vec3D<float>& direction,
                                   const vexil::vec3D<float>& a, const vexil::vec3D<float>& b,
                                   const vexil::vec3D<float>& c, float maxDistance) const;
    // The same; writes the distance to `distance` only on a hit.
    bool checkTriangleIntersectionDist(const vexil::vec3D<float>& origin, const vexil::vec3D<float>& direction,
                                       const vexil::vec3D<float>& a, const vexil::vec3D<float>& b,
                                       const vexil::vec3D<float>& c, float maxDistance, float& distance) const;

    // The nearest triangle (wall or floor) of every mesh in the store along the ray within
    // `maxDistance`; writes its distance to `distance` only on a hit.
    bool raycast(vexil::EntityManager& store, const vexil::vec3D<float>& origin, const vexil::vec3D<float>& direction,
                 float maxDistance, float& distance, Search search = Search::Indexed) const;

    // The meshes of the store that take part in queries (at least one triangle), in store order.
    // The pointers last until a mesh component is removed.
    std::vector<EnvironmentMeshCMP*> meshes(vexil::EntityManager& store) const;

    // The ground under (x, y) for feet at height `feetZ`: the highest floor surface there that is
    // at most STEP_REACH above the feet; when every floor surface there lies higher, the lowest of
    // them. A floor overhead (a bridge, a ledge) is thus not mistaken for the ground the knight
    // stands under; a mesh without overhangs has one surface per point and this is simply it.
    Ground groundAt(const std::vector<EnvironmentMeshCMP*>& meshes, float x, float y, float feetZ,
                    Search search = Search::Indexed) const;

    // Sets blocked[i] for every probe direction i in which a wall of the meshes lies within
    // PROBE_REACH of `origin` (flags already set stay set).
    void probeWalls(const std::vector<EnvironmentMeshCMP*>& meshes, const vexil::vec3D<float>& origin,
                    std::array<bool, EnvironmentProbeCMP::DIRECTIONS>& blocked, Search search = Search::Indexed) const;

    // Unit direction of probe i: at i * 18 degrees, measured like a heading; direction 0 is (1, 0, 0).
    static const vexil::vec3D<float>& probeDirection(std::size_t i);

    // The mesh's grids, built now if it has none or they describe other triangles.
    static const EnvironmentIndex& indexOf(EnvironmentMeshCMP& mesh);

private:
    EnvironmentSYS() = default;
};
