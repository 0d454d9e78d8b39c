// libFuzzer target for the arena collision-mesh reader: any bytes as an arena's OBJ file. The
// reader must keep one wall flag per triangle and only finite corners, and the ground-plane grids
// built over whatever it read must answer every query exactly as a scan of all the triangles does.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "components/EnvironmentMeshCMP.hpp"
#include "systems/EnvironmentSYS.hpp"

namespace {

using vec3 = vexil::vec3D<float>;
using Search = EnvironmentSYS::Search;

std::string meshPath;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "collision mesh reader broken: %s\n", what);
    std::abort();
}

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool sameGround(EnvironmentSYS::Ground a, EnvironmentSYS::Ground b) {
    return a.found == b.found && (!a.found || a.height == b.height);
}

// The points worth asking about: every corner read (capped) and the middle of every triangle,
// where the grids' cell edges and the exact tests meet.
std::vector<vec3> queryPoints(const EnvironmentMeshCMP& mesh) {
    std::vector<vec3> points;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size() && points.size() < 64; t += 3) {
        points.push_back(mesh.triangles[t]);
        points.push_back(mesh.triangles[t] / 3.0f + mesh.triangles[t + 1] / 3.0f + mesh.triangles[t + 2] / 3.0f);
    }
    points.push_back({0.0f, 0.0f, 0.0f});
    return points;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/torvane-mesh-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) broken("no temporary folder");
    meshPath = std::string{folder} + "/arena_collisions.obj";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(meshPath.c_str(), "wb");
    if (file == nullptr) broken("cannot write the input file");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const EnvironmentSYS& environment = EnvironmentSYS::instance();
    EnvironmentMeshCMP mesh;
    environment.loadEnvironmentOBJ(meshPath, mesh);
    if (mesh.triangles.size() != 3 * mesh.isWall.size()) broken("wall flags out of step with the triangles");
    for (const vec3& corner : mesh.triangles)
        if (!finite(corner)) broken("a triangle with a corner that is not finite");
    if (mesh.triangles.empty()) return 0;

    const std::vector<EnvironmentMeshCMP*> meshes{&mesh};
    for (const vec3& p : queryPoints(mesh)) {
        for (const float feet : {p.z, p.z - 1.0f, p.z + 10.0f}) {
            const auto indexed = environment.groundAt(meshes, p.x, p.y, feet, Search::Indexed);
            const auto full = environment.groundAt(meshes, p.x, p.y, feet, Search::Full);
            if (!sameGround(indexed, full)) broken("the indexed ground search differs from the full scan");
        }
        std::array<bool, EnvironmentProbeCMP::DIRECTIONS> indexedWalls{}, fullWalls{};
        environment.probeWalls(meshes, p, indexedWalls, Search::Indexed);
        environment.probeWalls(meshes, p, fullWalls, Search::Full);
        if (indexedWalls != fullWalls) broken("the indexed wall probes differ from the full scan");
    }
    return 0;
}
