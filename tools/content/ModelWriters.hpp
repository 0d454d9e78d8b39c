#pragma once
#include <filesystem>

// The model files, by family; each writes its .glb files into glbDir.
namespace content {

void writeRiders(const std::filesystem::path& glbDir); // k_* (mounted, lance) and nl_* (standing) of the 8 skins
void writeMount(const std::filesystem::path& glbDir);  // m_pollo
void writeProps(const std::filesystem::path& glbDir);  // lanza, scarecrow, barrel, skybox, sphere, cube

} // namespace content
