#pragma once
#include <filesystem>

// Each writer fills its part of the run directory. All output is deterministic:
// the same generator writes the same bytes on every run.
namespace content {

void writeImages(const std::filesystem::path& runDir);     // assets/imgs/**, cursor, loading image
void writeFonts(const std::filesystem::path& runDir);      // assets/fonts/
void writeModels(const std::filesystem::path& runDir);     // assets/glb/
void writeArenas(const std::filesystem::path& runDir);     // the arenas' models (assets/glb/) and collision meshes (assets/collisions/)
void writeSoundBanks(const std::filesystem::path& runDir); // assets/fmod/Desktop/
void writeTexts(const std::filesystem::path& runDir);      // LibLicenses.txt

} // namespace content
