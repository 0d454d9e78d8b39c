// torvane-sim as the people who balance the game run it: its arguments, its lines and its exit
// status, and a content problem reported the way the game reports it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TemporaryWorkingDirectory.hpp"
#include "TestPaths.hpp"

namespace {

struct SimRun {
    int status;
    std::string output; // standard output and error together
};

// Runs the simulator from `folder` (its content paths resolve against the working directory).
SimRun runSim(const std::string& arguments, const std::filesystem::path& folder = TORVANE_RUN_DIR) {
    const std::string command =
        "cd '" + folder.string() + "' && '" + std::string{TORVANE_SIM_TOOL} + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    SimRun run{-1, ""};
    if (pipe == nullptr) return run;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool says(const SimRun& run, const std::string& words) { return run.output.find(words) != std::string::npos; }

TEST(SimTool, HelpPrintsTheUsageAndSucceeds) {
    for (const char* arguments : {"--help", "-h", "--arena 9 --help", "--seed --help"}) {
        SCOPED_TRACE(arguments);
        const SimRun run = runSim(arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.output.starts_with("usage: torvane-sim")) << run.output;
        EXPECT_TRUE(says(run, "--player")) << run.output;
        EXPECT_TRUE(says(run, "0.5 to 3.0")) << run.output;
    }
}

// Started by its full path from a folder without the game's content, it plays from the content
// beside it, as the game and the server do; the last seed is still a seed it plays.
TEST(SimTool, StartedFromAnotherFolderItPlaysFromTheContentBesideIt) {
    TemporaryWorkingDirectory elsewhere;
    const SimRun run = runSim("--arena 1 --seed 4294967295 --max-seconds 2 --player idle", elsewhere.path());
    EXPECT_EQ(run.status, 1) << run.output; // not ended within its bound
    EXPECT_TRUE(says(run, "arena 1 seed 4294967295 winner none (not ended) seconds 2.00 frames 120 ")) << run.output;
    EXPECT_FALSE(says(run, "torvane:")) << run.output;
}

// Nothing is played with an argument the simulator cannot honour: it says which argument and what
// it takes, and fails.
TEST(SimTool, RefusesAValueOutOfRangeOrNotANumberNamingTheArgumentAndItsRange) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--level 3.5", "--level '3.5': not a number from 0.5 to 3.0"},
        {"--level 0.4", "--level '0.4': not a number from 0.5 to 3.0"},
        {"--level abc", "--level 'abc': not a number from 0.5 to 3.0"},
        {"--level 1.5x", "--level '1.5x': not a number from 0.5 to 3.0"},
        {"--level nan", "--level 'nan': not a number from 0.5 to 3.0"},
        {"--level ''", "--level '': not a number from 0.5 to 3.0"},
        {"--arena 5", "--arena '5': not a whole number from 0 to 4"},
        {"--matches 0", "--matches '0': not a whole number from 1 to 100000"},
        {"--max-seconds -1", "--max-seconds '-1': not a whole number from 1 to 86400"},
        {"--player human", "--player 'human': not ai or idle"},
        {"--level", "--level needs a value"},
        {"--speed 2", "unknown argument '--speed'"},
        // A flag left without its value does not take the next flag as one.
        {"--seed --matches 3", "--seed needs a value"},
        {"--arena --level 1.0", "--arena needs a value"},
        {"--max-seconds 5 --player", "--player needs a value"},
        {"--matches --max-seconds 5", "--matches needs a value"},
        // Match k plays seed N + k: no run goes past the last seed and starts again from 0.
        {"--seed 4294967296", "--seed '4294967296': not a whole number from 0 to 4294967295"},
        // (short idle matches, so that a run which wrongly plays them still ends soon)
        {"--seed 4294967295 --matches 2 --max-seconds 1 --player idle",
         "--seed 4294967295 with --matches 2: the last match's seed would pass 4294967295"},
        {"--matches 7 --max-seconds 1 --player idle --seed 4294967290",
         "--seed 4294967290 with --matches 7: the last match's seed would pass 4294967295"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.arguments);
        const SimRun run = runSim(row.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(says(run, std::string{"torvane-sim: "} + row.message)) << run.output;
        EXPECT_FALSE(says(run, "winner ")) << "nothing is played";
    }
}

// A fractional level is played as given; a match cut short by its bound is reported as not ended
// and fails the run, with the summary line in its usual form.
TEST(SimTool, AMatchThatDoesNotEndWithinItsBoundFailsTheRun) {
    const SimRun run = runSim("--arena 1 --seed 4 --matches 2 --max-seconds 3 --level 1.25 --player idle");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(says(run, "arena 1 seed 4 winner none (not ended) seconds 3.00 frames 180 lance-hits 0 falls 0 items "))
        << run.output;
    EXPECT_TRUE(says(run, "arena 1 seed 5 winner none (not ended)")) << run.output;
    EXPECT_TRUE(says(run, "matches 2 ended 0 seconds 6.00 frames 360 items ")) << run.output;
    EXPECT_TRUE(run.output.ends_with(" FAILED\n")) << run.output;
}

// As the game does, a missing arena collision mesh stops the run with one message naming the file,
// instead of a floorless match that ends with nobody left.
TEST(SimTool, AMissingCollisionMeshStopsTheRunNamingTheFile) {
    TemporaryWorkingDirectory folder;
    const std::filesystem::path assets = std::filesystem::path{TORVANE_RUN_DIR} / "assets";
    std::filesystem::create_directory("assets");
    for (const auto& entry : std::filesystem::directory_iterator{assets})
        if (entry.path().filename() != "collisions")
            std::filesystem::create_directory_symlink(entry.path(), folder.path() / "assets" / entry.path().filename());
    std::filesystem::create_directory("assets/collisions");
    std::filesystem::create_directory_symlink(std::filesystem::path{TORVANE_RUN_DIR} / "shaders", "shaders");
    const SimRun run = runSim("--arena 2 --max-seconds 5", folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "torvane-sim: cannot load ./assets/collisions/garden_collisions.obj: file not found\n");
}

} // namespace
