#include <filesystem>
#include <stdexcept>

#include "Content.hpp"

namespace content {

namespace {
// DejaVu Sans from Debian's fonts-dejavu-core (a build dependency): free to redistribute, and it
// covers ASCII and the Latin-1 letters of every Spanish text the game shows.
constexpr const char* gameFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* gameFontPath = "assets/fonts/Acme9Regular.ttf"; // the name the renderer opens
} // namespace

void writeFonts(const std::filesystem::path& runDir) {
    const std::filesystem::path target = runDir / gameFontPath;
    std::filesystem::create_directories(target.parent_path());
    std::error_code error;
    std::filesystem::copy_file(gameFontSource, target, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw std::runtime_error{std::string{"cannot copy the game font "} + gameFontSource + " to " + target.string() +
                                 ": " + error.message() + " (install fonts-dejavu-core)"};
}

} // namespace content
