// The real game started over content with one file missing or broken: it stops at once with one
// line naming the file and exit status 1 (not an abort: the program is fine, its content is not).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TemporaryWorkingDirectory.hpp"
#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;

// A copy of the run directory's content made of links, without `left out` (a path relative to
// the run directory), or with it replaced by `replacement` when that is not empty.
void linkContent(const fs::path& to, const fs::path& leftOut, const std::string& replacement) {
    const fs::path run{TORVANE_RUN_DIR};
    for (const char* top : {"assets", "shaders"}) {
        fs::create_directories(to / top);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator{run / top}) {
            const fs::path relative = fs::relative(entry.path(), run);
            if (entry.is_directory())
                fs::create_directories(to / relative);
            else if (relative == leftOut) {
                if (!replacement.empty())
                    std::ofstream{to / relative} << replacement;
            } else
                fs::create_symlink(entry.path(), to / relative);
        }
    }
}

struct Outcome {
    int status{-1};
    std::string errors;
};

Outcome runGame(const fs::path& folder) {
    const std::string command = "cd '" + folder.string() + "' && timeout 60 '" + TORVANE_RUN_DIR +
                                "/torvane' >/dev/null 2>errors.txt";
    const int raw = std::system(command.c_str());
    std::stringstream errors;
    errors << std::ifstream{folder / "errors.txt"}.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, errors.str()};
}

TEST(StartUpFailures, MissingOrBrokenContentStopsTheGameWithOneLineNamingTheFile) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    struct Case {
        const char* file;
        const char* replacement;
        const char* message;
    };
    const Case cases[] = {
        {"shaders/textVertex.glsl", "", "torvane: cannot load shaders/textVertex.glsl: file not found\n"},
        {"shaders/textFragment.glsl", "this is not GLSL\n",
         "torvane: cannot build the shader program of shaders/textVertex.glsl and shaders/textFragment.glsl"},
        {"assets/fonts/Acme9Regular.ttf", "", "torvane: cannot load assets/fonts/Acme9Regular.ttf: file not found\n"},
        {"assets/fonts/Acme9Regular.ttf", "not a font", "torvane: cannot load assets/fonts/Acme9Regular.ttf: not a font file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.file} + (*c.replacement != '\0' ? " broken" : " missing"));
        TemporaryWorkingDirectory folder;
        linkContent(folder.path(), c.file, c.replacement);
        const Outcome outcome = runGame(folder.path());
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    }
}

} // namespace
