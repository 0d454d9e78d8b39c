// Settings every run of the test program gets, however it is started (ctest, by hand, a death
// test's child): the sanitizers read these before main, and Mesa reads its variable when the
// first GL context is made. Variables set in the environment still win.
#include <cstdlib>
#include "TestPaths.hpp"

extern "C" {
// Leaks are checked; only Mesa's driver code is suppressed (lsan.supp).
const char* __asan_default_options() { return "detect_leaks=1"; }
const char* __lsan_default_options() { return "suppressions=" TORVANE_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

namespace {

// Mesa's software renderer draws on the calling thread alone: its worker threads, still winding
// down while LeakSanitizer stops the world at exit, could crash the leak checker under load, and
// single-threaded drawing makes the pixel tests' pictures repeatable.
const bool mesaDrawsOnOneThread = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

} // namespace
