#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

// Where the game's content (assets/ and shaders/) lies. Every content path the game names is
// relative, so a program runs from that folder: the working directory when it holds the content,
// else the folder of the executable (a program started from elsewhere by its full path). Each
// program names the files it cannot start without, and a folder holds its content when it holds
// any of them: empty assets/ and shaders/ folders of some other project do not count, while a
// damaged copy of the content does, so the program stops naming the file that is missing there
// instead of quietly running from another folder.
namespace ContentFolder {

// Files the game cannot start without (relative to the content folder).
std::span<const std::string_view> gameFiles();
// True when `folder` holds any of `needed` as a regular file.
bool holdsContent(const std::filesystem::path& folder, std::span<const std::string_view> needed);
// The first of the two folders that holds the content; none when neither does.
std::optional<std::filesystem::path> find(const std::filesystem::path& workingDirectory,
                                          const std::filesystem::path& executableFolder,
                                          std::span<const std::string_view> needed);
// Makes the content folder the working directory; when there is none, prints one line saying
// where it looked (naming the first file needed) and ends the process with status 1.
void enter(const std::filesystem::path& executableFolder, std::span<const std::string_view> needed);
// The folder of the running executable (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path executableFolder();

} // namespace ContentFolder
