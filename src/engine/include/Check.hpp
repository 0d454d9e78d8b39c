#pragma once
// Invariant checks that stay on in every build type, unlike assert.
// A failed check prints what broke and where, then aborts:
//   VEXIL_CHECK(file != nullptr, "cannot load " + path + ": file not found");
// The message expression is evaluated only when the check fails.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vexil {

[[noreturn]] inline void checkFailed(std::string_view message, const char* condition, const char* file, int line) {
    std::fprintf(stderr, "torvane: %.*s\n  (check `%s` failed at %s:%d)\n",
                 static_cast<int>(message.size()), message.data(), condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace vexil

#define VEXIL_CHECK(condition, message)                                                  \
    do {                                                                                  \
        if (!(condition)) [[unlikely]]                                                    \
            ::vexil::checkFailed(std::string_view{message}, #condition, __FILE__, __LINE__); \
    } while (false)

#define VEXIL_FAIL(message) ::vexil::checkFailed(std::string_view{message}, "unreachable", __FILE__, __LINE__)
