#pragma once
#include <filesystem>
#include <optional>

// Where the game's content (assets/ and shaders/) lies. Every content path the game names is
// relative, so the game runs from that folder: the working directory when it holds the content,
// else the folder of the executable (a game started from elsewhere by its full path).
namespace ContentFolder {

// True when `folder` holds both assets/ and shaders/.
bool holdsContent(const std::filesystem::path& folder);
// The first of the two folders that holds the content; none when neither does.
std::optional<std::filesystem::path> find(const std::filesystem::path& workingDirectory,
                                          const std::filesystem::path& executableFolder);
// Makes the content folder the working directory; when there is none, prints one line saying
// where it looked and ends the process with status 1.
void enter(const std::filesystem::path& executableFolder);
// The folder of the running executable (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path executableFolder();

} // namespace ContentFolder
