// The content generator is deterministic: a fresh run writes, byte for byte, the files the build
// wrote into the run directory. A timestamp, a clock-seeded random number, an uninitialised byte
// or a hash-order walk in the generator would show up here as a differing file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TemporaryWorkingDirectory.hpp"
#include "TestPaths.hpp"

namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

TEST(GeneratedContent, ASecondRunOfTheGeneratorWritesTheSameBytes) {
    const TemporaryWorkingDirectory scratch;
    const std::string command = std::string{"'"} + TORVANE_CONTENT_GENERATOR + "' '" + scratch.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::filesystem::path runDir{TORVANE_RUN_DIR};
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator{scratch.path()}) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), scratch.path());
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(std::filesystem::is_regular_file(runDir / relative)) << "not in the run directory";
        EXPECT_TRUE(fileBytes(entry.path()) == fileBytes(runDir / relative)) << "differs from the build's copy";
    }
    EXPECT_GT(files, 0) << "the generator wrote nothing";
}

} // namespace
