/*
 * Finds the folder that holds both assets/ and shaders/, trying the working directory before the
 * executable's folder, and makes it the working directory so that relative content paths resolve.
 * Filesystem errors are caught in error codes and count as "no content" rather than throwing.
 * enter stops through the content check when neither folder qualifies.
 */
#include "ContentFolder.hpp"

#include <system_error>

#include "Check.hpp"

namespace fs = std::filesystem;

bool ContentFolder::holdsContent(const fs::path& folder) {
    std::error_code error;
    // The empty check matters because an empty path joined with "assets" tests the working
    // directory instead, which would make an unknown executable folder look valid.
    return !folder.empty() && fs::is_directory(folder / "assets", error) && fs::is_directory(folder / "shaders", error);
}

std::optional<fs::path> ContentFolder::find(const fs::path& workingDirectory, const fs::path& executableFolder) {
    for (const fs::path& folder : {workingDirectory, executableFolder})
        if (holdsContent(folder))
            return folder;
    return std::nullopt;
}

void ContentFolder::enter(const fs::path& executableFolder) {
    std::error_code error;
    // If the current directory cannot be read, this is empty and holdsContent rejects it, leaving
    // only the executable's folder.
    const fs::path workingDirectory = fs::current_path(error);
    const std::optional<fs::path> folder = find(workingDirectory, executableFolder);
    VEXIL_CONTENT_CHECK(folder.has_value(), "no game content (assets/ and shaders/) in the working directory " +
                                                workingDirectory.string() + " nor in the executable's folder " +
                                                (executableFolder.empty() ? std::string{"(unknown)"} : executableFolder.string()));
    if (*folder != workingDirectory) {
        fs::current_path(*folder, error);
        VEXIL_CONTENT_CHECK(!error, "cannot run from the content folder " + folder->string() + ": " + error.message());
    }
}

fs::path ContentFolder::executableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // An empty result is rejected by holdsContent, so find then never picks it.
    return error ? fs::path{} : executable.parent_path();
}
