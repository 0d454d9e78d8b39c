#include "net/server/ArenaMeshes.hpp"

#include "HeadlessMatch.hpp"
#include "systems/EnvironmentSYS.hpp"

bool ArenaMeshes::load(std::string& error) {
    for (int arena = 0; arena < ARENAS; ++arena) {
        const char* path = HeadlessMatch::collisionPath(arena);
        EnvironmentMeshCMP& mesh = meshes[static_cast<std::size_t>(arena)];
        EnvironmentSYS::instance().loadEnvironmentOBJ(path, mesh);
        if (mesh.triangles.empty()) {
            error = std::string{"cannot load "} + path + ": no collision triangles (is the content folder the working directory?)";
            return false;
        }
    }
    return true;
}
