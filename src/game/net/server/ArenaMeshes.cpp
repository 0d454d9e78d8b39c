/*
 * Loads each arena's collision mesh from the path HeadlessMatch gives for its index, and stops
 * with a message at the first arena whose file is missing or yields no triangles. After each mesh
 * loads, ItemSpawnSYS::floorOf is called on it.
 */
#include "net/server/ArenaMeshes.hpp"

#include <filesystem>
#include <system_error>

#include "match/HeadlessMatch.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/ItemSpawnSYS.hpp"

std::array<std::string_view, ArenaMeshes::ARENAS> ArenaMeshes::files() {
    std::array<std::string_view, ARENAS> paths{};
    for (int arena = 0; arena < ARENAS; ++arena) paths[static_cast<std::size_t>(arena)] = HeadlessMatch::collisionPath(arena);
    return paths;
}

bool ArenaMeshes::load(std::string& error) {
    for (int arena = 0; arena < ARENAS; ++arena) {
        const char* path = HeadlessMatch::collisionPath(arena);
        std::error_code ignored;
        // The error_code keeps filesystem failures from throwing, so an unreadable path is
        // reported as not found.
        if (!std::filesystem::is_regular_file(path, ignored)) {
            error = std::string{"cannot load "} + path + ": file not found in " +
                    std::filesystem::current_path(ignored).string();
            return false;
        }
        EnvironmentMeshCMP& mesh = meshes[static_cast<std::size_t>(arena)];
        EnvironmentSYS::instance().loadEnvironmentOBJ(path, mesh);
        // The load call gives no result of its own, so an empty triangle list is the only sign
        // that it failed.
        if (mesh.triangles.empty()) {
            error = std::string{"cannot load "} + path + ": it holds no collision triangles";
            return false;
        }
        // Worked out once here, so that the rooms' copies share it.
        ItemSpawnSYS::floorOf(mesh);
    }
    return true;
}
