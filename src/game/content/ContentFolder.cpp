/*
 * Finds the folder that holds the game's content and makes it the working directory. find tries
 * the working directory first, then the executable's folder, and takes the first one where
 * holdsContent sees any needed file as a regular file. enter runs find and stops the process
 * through the content check when neither folder matches; otherwise it changes directory only when
 * the match is not already the working directory. executableFolder supplies the second candidate,
 * read from /proc/self/exe.
 */
#include "content/ContentFolder.hpp"

#include <array>
#include <string>
#include <system_error>

#include "Check.hpp"
#include "content/GameContent.hpp"

namespace fs = std::filesystem;

namespace {

// The font and the first program the renderer builds: the game shows nothing without them.
constexpr std::array<std::string_view, 3> GAME_FILES{GameContent::fontPath, "shaders/texture2DVertex.glsl",
                                                     "shaders/texture2DFragment.glsl"};

} // namespace

std::span<const std::string_view> ContentFolder::gameFiles() { return GAME_FILES; }

bool ContentFolder::holdsContent(const fs::path& folder, std::span<const std::string_view> needed) {
    // An empty path must not match: folder / file would then be a relative path resolved against
    // the working directory, so an unknown executable folder would wrongly match the working
    // directory's files.
    if (folder.empty()) return false;
    for (const std::string_view file : needed) {
        // The error_code overload makes an unreadable or missing path count as absent instead of
        // throwing.
        std::error_code error;
        if (fs::is_regular_file(folder / file, error)) return true;
    }
    return false;
}

std::optional<fs::path> ContentFolder::find(const fs::path& workingDirectory, const fs::path& executableFolder,
                                            std::span<const std::string_view> needed) {
    // The working directory is tried first, so it wins when both folders hold the content.
    for (const fs::path& folder : {workingDirectory, executableFolder})
        if (holdsContent(folder, needed))
            return folder;
    return std::nullopt;
}

void ContentFolder::enter(const fs::path& executableFolder, std::span<const std::string_view> needed) {
    std::error_code error;
    // If the working directory cannot be read, the path stays empty and holdsContent rejects it,
    // so only the executable's folder can match.
    const fs::path workingDirectory = fs::current_path(error);
    const std::optional<fs::path> folder = find(workingDirectory, executableFolder, needed);
    VEXIL_CONTENT_CHECK(folder.has_value(), "no game content (" + std::string{needed.empty() ? "" : needed.front()} +
                                                " and the rest) in the working directory " + workingDirectory.string() +
                                                " nor in the executable's folder " +
                                                (executableFolder.empty() ? std::string{"(unknown)"} : executableFolder.string()));
    // Compared as paths: when the working directory already holds the content, it is left
    // unchanged.
    if (*folder != workingDirectory) {
        fs::current_path(*folder, error);
        VEXIL_CONTENT_CHECK(!error, "cannot run from the content folder " + folder->string() + ": " + error.message());
    }
}

fs::path ContentFolder::executableFolder() {
    std::error_code error;
    // The link names the running binary, so its parent is the executable's folder; any error gives
    // the empty path that holdsContent rejects.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path{} : executable.parent_path();
}
