/*
 * Tests how the game finds its content. find picks the working directory or the executable's
 * folder by whether it holds any needed file, and enter changes the working directory to the
 * folder found. With no folder found, enter exits with status 1 and writes one line. Each test
 * builds its folders under a temporary working directory.
 */
#include "content/ContentFolder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string_view>

#include "support/TemporaryWorkingDirectory.hpp"

namespace {

namespace fs = std::filesystem;

// Two relative paths serve as the needed files; find and enter take the list as a parameter.
constexpr std::array<std::string_view, 2> NEEDED{"assets/collisions/arena.obj", "shaders/plain.glsl"};

void write(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // A one-byte file, so each needed path exists as a regular file.
    std::ofstream{file} << "x";
}

// A folder holds the content when it holds any file needed: empty assets/ and shaders/ folders
// (another project's) are not content, while a damaged copy is, so its missing file gets named.
TEST(ContentFolder, TheWorkingDirectoryFirstThenTheExecutablesFolderWhicheverHoldsTheFiles) {
    TemporaryWorkingDirectory scratch;
    const fs::path empty = scratch.path() / "empty";
    const fs::path folders = scratch.path() / "folders"; // assets/ and shaders/, nothing in them
    const fs::path half = scratch.path() / "half";       // one of the two files
    const fs::path full = scratch.path() / "full";
    fs::create_directories(empty);
    fs::create_directories(folders / "assets" / "collisions");
    fs::create_directories(folders / "shaders");
    write(half / NEEDED[0]);
    fs::create_directories(half / "shaders");
    for (const std::string_view file : NEEDED) write(full / file);
    // A folder bearing the first file's name does not count, but the second file beside it does,
    // so this folder holds content.
    fs::create_directories(scratch.path() / "dir" / NEEDED[0]); // a folder by the file's name
    write(scratch.path() / "dir" / NEEDED[1]);

    // The working directory wins whenever it holds any needed file, even one of two; otherwise the
    // executable's folder is tried. An empty executable path, or no match anywhere, gives nullopt.
    const struct {
        const char* what;
        fs::path working, executable;
        std::optional<fs::path> found;
    } cases[] = {
        {"content in the working directory", full, empty, full},
        {"content beside the executable", empty, full, full},
        {"empty folders in the working directory", folders, full, full},
        {"a file missing in the working directory: named there", half, full, half},
        {"a folder where a file should be, the other file there", scratch.path() / "dir", full, scratch.path() / "dir"},
        {"the content in both: the working directory", full, full, full},
        {"a damaged copy beside the executable", folders, half, half},
        {"nowhere", folders, empty, std::nullopt},
        {"the executable's folder unknown", empty, fs::path{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ContentFolder::find(c.working, c.executable, NEEDED), c.found);
    }
}

TEST(ContentFolder, StartedFromAFolderWithoutContentTheGameRunsFromItsOwnFolder) {
    TemporaryWorkingDirectory scratch;
    const fs::path game = scratch.path() / "game";
    for (const std::string_view file : ContentFolder::gameFiles()) write(game / file);
    // The scratch root, which is the working directory here, holds only empty assets and shaders
    // folders, so enter must pick the game folder.
    fs::create_directories(scratch.path() / "assets");
    fs::create_directories(scratch.path() / "shaders");
    ContentFolder::enter(game, ContentFolder::gameFiles());
    EXPECT_EQ(fs::current_path(), game);
}

TEST(ContentFolderDeathTest, WithoutContentAnywhereOneLineSaysWhereItLookedAndTheStatusIsOne) {
    TemporaryWorkingDirectory scratch;
    const fs::path elsewhere = scratch.path() / "bin";
    fs::create_directories(elsewhere);
    // The single expected line names the temporary working directory by its test prefix and the
    // executable's folder ending in /bin, then a newline and nothing more.
    EXPECT_EXIT(ContentFolder::enter(elsewhere, NEEDED), testing::ExitedWithCode(1),
                "^torvane: no game content \\(assets/collisions/arena.obj and the rest\\) in the working directory "
                ".*torvane-test-.* nor in the executable's folder .*/bin\n$");
}

} // namespace
