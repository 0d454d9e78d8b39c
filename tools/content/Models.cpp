#include "Content.hpp"
#include "ModelWriters.hpp"

namespace content {

// Every model but the arenas, whose files come with their collision meshes.
void writeModels(const std::filesystem::path& runDir) {
    const std::filesystem::path glbDir = runDir / "assets" / "glb";
    std::filesystem::create_directories(glbDir);
    writeRiders(glbDir);
    writeMount(glbDir);
    writeProps(glbDir);
}

} // namespace content
