#pragma once
// The collision meshes of the five arenas, read once when the server starts and copied into each
// room whose match begins (their ground grids are shared between the copies).
#include <array>
#include <string>
#include <string_view>

#include "components/EnvironmentMeshCMP.hpp"

struct ArenaMeshes {
    static constexpr int ARENAS = 5;

    std::array<EnvironmentMeshCMP, ARENAS> meshes{};

    // The files load() reads, relative to the content folder.
    static std::array<std::string_view, ARENAS> files();

    // Reads every arena's mesh from the working directory's content. False, with the file that
    // failed in `error`, when one is missing or holds no triangle.
    bool load(std::string& error);
};
