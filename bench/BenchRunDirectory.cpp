/*
 * Builds, once per process, a private temporary directory holding one symbolic link per entry of
 * TORVANE_RUN_DIR, and makes it the working directory on every call to enter(). The path sits in a
 * function-local static, where an empty path means it has not been made yet, and an atexit handler
 * removes the directory when the process ends.
 */
#include "BenchRunDirectory.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Check.hpp"

namespace benchRun {

namespace {

namespace fs = std::filesystem;

fs::path& scratch() {
    static fs::path directory;
    return directory;
}

void removeScratch() {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored); // the links go, not what they point at
}

fs::path makeScratch() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable string;
    // afterwards it holds the created directory's name.
    std::string pattern = (fs::temp_directory_path() / "torvane-bench-XXXXXX").string();
    VEXIL_CHECK(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch directory for the benchmarks in " + fs::temp_directory_path().string());
    const fs::path directory{pattern};
    for (const fs::directory_entry& entry : fs::directory_iterator{fs::path{TORVANE_RUN_DIR}})
        fs::create_symlink(entry.path(), directory / entry.path().filename());
    return directory;
}

} // namespace

void enter() {
    // The directory is made and removeScratch registered only on the first call, so later calls
    // just change into the same directory again.
    if (scratch().empty()) {
        scratch() = makeScratch();
        std::atexit(removeScratch);
    }
    fs::current_path(scratch());
}

} // namespace benchRun
