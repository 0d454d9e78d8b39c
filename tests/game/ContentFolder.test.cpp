/*
 * Checks how the game finds the folder holding its content, one that has both assets/ and
 * shaders/. find tries the working directory first and then the executable's folder. enter changes
 * into the folder found, or else exits with status 1 after a one-line message. Each test runs
 * inside its own temporary working directory.
 */
#include "ContentFolder.hpp"

#include <gtest/gtest.h>

#include "support/TemporaryWorkingDirectory.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ContentFolder, TheWorkingDirectoryFirstThenTheExecutablesFolder) {
    TemporaryWorkingDirectory scratch;
    const fs::path empty = scratch.path() / "empty";
    const fs::path half = scratch.path() / "half"; // assets/ without shaders/
    const fs::path full = scratch.path() / "full";
    fs::create_directories(empty);
    fs::create_directories(half / "assets");
    fs::create_directories(full / "assets");
    fs::create_directories(full / "shaders");

    EXPECT_EQ(ContentFolder::find(full, empty), full);
    EXPECT_EQ(ContentFolder::find(empty, full), full);
    // A folder holding only assets/ does not count, so the search falls through to the second
    // folder.
    EXPECT_EQ(ContentFolder::find(half, full), full);
    EXPECT_EQ(ContentFolder::find(empty, half), std::nullopt);
    // An empty executable path with an empty working directory finds nothing.
    EXPECT_EQ(ContentFolder::find(empty, fs::path{}), std::nullopt);
}

TEST(ContentFolder, StartedFromAFolderWithoutContentTheGameRunsFromItsOwnFolder) {
    TemporaryWorkingDirectory scratch;
    const fs::path game = scratch.path() / "game";
    fs::create_directories(game / "assets");
    fs::create_directories(game / "shaders");
    // The scratch working directory has no content, so enter must change into the given executable
    // folder.
    ContentFolder::enter(game);
    EXPECT_EQ(fs::current_path(), game);
}

TEST(ContentFolderDeathTest, WithoutContentAnywhereOneLineSaysWhereItLookedAndTheStatusIsOne) {
    TemporaryWorkingDirectory scratch;
    const fs::path elsewhere = scratch.path() / "bin";
    fs::create_directories(elsewhere);
    // The single line must name both places searched: the scratch working directory and the folder
    // ending in /bin.
    EXPECT_EXIT(ContentFolder::enter(elsewhere), testing::ExitedWithCode(1),
                "^torvane: no game content \\(assets/ and shaders/\\) in the working directory .*torvane-test-.* nor in "
                "the executable's folder .*/bin\n$");
}

} // namespace
