#include "net/server/PlayerName.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlayerName, KeepsPrintableUtf8AndLeavesOutControlsAndMalformedBytes) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string raw;
        std::string clean;
    } cases[] = {
        {"a plain name", "Ana", "Ana"},
        {"Spanish letters", "Jos\xC3\xA9 Mu\xC3\xB1oz", "Jos\xC3\xA9 Mu\xC3\xB1oz"},
        {"control bytes", "A\x07n\ta\n\x7F", "Ana"},
        {"a terminal escape loses its escape byte", "\x1b[31mRojo", "[31mRojo"},
        {"a C1 control", "Ana\xC2\x85", "Ana"},
        {"a direction override", "\xE2\x80\xAEolleh", "olleh"},
        {"a character cut short", "Jos\xC3", "Jos"},
        {"a stray continuation byte", "\x80" "Ana", "Ana"},
        {"an overlong slash", "\xC0\xAFx", "x"},
        {"a surrogate", "\xED\xA0\x80z", "z"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80y", "y"},
        {"a four-byte character", "\xF0\x9F\x90\xB4", "\xF0\x9F\x90\xB4"},
        {"up to the first zero byte", "Ana\0Bob"s, "Ana"},
        {"15 bytes at most", "Un nombre demasiado largo", "Un nombre demas"},
        {"no character split at the limit", "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1",
         "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"},
        {"controls do not use up the 15 bytes", "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01" "Ana", "Ana"},
        {"nothing printable", "\x01\x02\xFF", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlayerName::clean(c.raw), c.clean);
    }
}

} // namespace
