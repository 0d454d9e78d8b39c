#pragma once
// Checks that stay on in every build type, unlike assert; the message expression is evaluated
// only when the check fails.
//
// VEXIL_CHECK: an invariant of the program itself broke. Prints what broke and where, then
// aborts (a core dump is worth having: the code is wrong).
//   VEXIL_CHECK(index < size, "slot " + std::to_string(index) + " is out of range");
// VEXIL_CONTENT_CHECK: the program is fine but what it was given is not (a missing or broken
// file, no display). Prints the message as one line, runs the clean-up the program registered
// (closing the window in order) and ends the process with status 1.
//   VEXIL_CONTENT_CHECK(file != nullptr, "cannot load " + path + ": file not found");

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vexil {

// The name the failure lines start with; a tool built on the engine sets its own before it runs.
inline std::string_view programName = "torvane";

[[noreturn]] inline void checkFailed(std::string_view message, const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%.*s: %.*s\n  (check `%s` failed at %s:%d)\n", static_cast<int>(programName.size()),
                 programName.data(), static_cast<int>(message.size()), message.data(), condition, file, line);
    std::fflush(stderr);
    std::abort();
}

// What a content failure closes before the process ends (the renderer registers its window while
// one is open); null for nothing. It must cope with services that are only half built.
inline void (*contentFailureCleanup)() = nullptr;

[[noreturn]] inline void contentFailed(std::string_view message) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(programName.size()), programName.data(),
                 static_cast<int>(message.size()), message.data());
    std::fflush(nullptr);
    if (void (*cleanup)() = contentFailureCleanup) {
        contentFailureCleanup = nullptr; // a failure inside the clean-up ends at once
        cleanup();
    }
    std::_Exit(1); // no static destruction: the failure can come half-way through building the services
}

} // namespace vexil

#define VEXIL_CHECK(condition, message)                                                  \
    do {                                                                                  \
        if (!(condition)) [[unlikely]]                                                    \
            ::vexil::checkFailed(std::string_view{message}, #condition, __FILE__, __LINE__); \
    } while (false)

#define VEXIL_FAIL(message) ::vexil::checkFailed(std::string_view{message}, "unreachable", __FILE__, __LINE__)

#define VEXIL_CONTENT_CHECK(condition, message)                \
    do {                                                        \
        if (!(condition)) [[unlikely]]                          \
            ::vexil::contentFailed(std::string_view{message});  \
    } while (false)
