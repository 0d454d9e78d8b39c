/*
 * Checks `PlayerName::clean`, which takes a raw name as bytes and returns only the part that is
 * kept. Two table-driven tests each pair a label, a raw input and the expected result, then check
 * every row in a loop. The first table covers control bytes, malformed UTF-8 sequences, the first
 * zero byte and the 15-byte length limit. The second covers characters the game's font cannot
 * draw, with the Spanish letters and marks around them kept.
 */
#include "net/server/PlayerName.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The limit counts kept output bytes, not input bytes: "Un nombre demasiado largo" keeps its first
// 15 characters, "Un nombre demas". Eight two-byte characters make 16 bytes, so only seven (14
// bytes) fit, because an eighth would end at byte 16.
TEST(PlayerName, KeepsPrintableUtf8AndLeavesOutControlsAndMalformedBytes) {
    using namespace std::string_literals;
    // Each row holds a label for the failure trace, the raw input and the exact string `clean`
    // must return.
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

        {"up to the first zero byte", "Ana\0Bob"s, "Ana"},
        {"15 bytes at most", "Un nombre demasiado largo", "Un nombre demas"},
        {"no character split at the limit", "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1",
         "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"},
        {"controls do not use up the 15 bytes", "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01" "Ana", "Ana"},
        {"nothing printable", "\x01\x02\xFF", ""},
    };
    // SCOPED_TRACE attaches the row's label to any failure, and EXPECT_EQ does not stop the loop,
    // so every row is checked and each failing one is named.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlayerName::clean(c.raw), c.clean);
    }
}

// Characters the game's font has no glyph for would show as empty boxes on every other player's
// screen: they are left out, and the Spanish letters and marks around them kept.
TEST(PlayerName, LeavesOutWhatTheFontCannotDrawAndKeepsSpanishLetters) {
    // Same row shape as the first test, so rows can move between the two tables unchanged.
    const struct {
        const char* what;
        std::string raw;
        std::string clean;
    } cases[] = {
        {"every accented letter", "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xBC\xC3\xB1",
         "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xBC\xC3\xB1"}, // áéíóúüñ
        {"every accented capital", "\xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9A\xC3\x9C\xC3\x91",
         "\xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9A\xC3\x9C\xC3\x91"}, // ÁÉÍÓÚÜÑ
        {"opening marks", "\xC2\xBFQu\xC3\xA9? \xC2\xA1Ya!", "\xC2\xBFQu\xC3\xA9? \xC2\xA1Ya!"}, // ¿Qué? ¡Ya!
        {"an emoji alone", "\xF0\x9F\x90\xB4", ""},
        {"emoji between letters", "\xF0\x9F\x94\xA5" "Ca\xC3\xB1\xC3\xB3n\xF0\x9F\x90\xB4", "Ca\xC3\xB1\xC3\xB3n"}, // 🔥Cañón🐴
        {"an emoji with its variation selector", "\xE2\x9D\xA4\xEF\xB8\x8F" "Ana", "Ana"}, // ❤️Ana
        {"CJK", "\xE9\xA8\x8E\xE5\xA3\xAB", ""}, // 騎士
        {"CJK and a Spanish name", "\xE9\xA8\x8E\xC3\x91o\xC3\xB1o", "\xC3\x91o\xC3\xB1o"}, // 騎Ñoño
        {"zero-width spaces and joiners", "\xE2\x80\x8B" "A\xE2\x80\x8D" "n\xEF\xBB\xBF" "a", "Ana"},
        {"a soft hyphen the font has", "A\xC2\xADna", "A\xC2\xADna"},
        {"letters past Latin-1", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC3\xB3" "d"}, // Łódź
        {"y with diaeresis, past the atlas", "\xC3\xBF" "es", "es"},
        {"what is left out does not use up the 15 bytes",
         "\xF0\x9F\x90\xB4\xF0\x9F\x90\xB4\xF0\x9F\x90\xB4\xF0\x9F\x90\xB4" "Jos\xC3\xA9 Mu\xC3\xB1oz",
         "Jos\xC3\xA9 Mu\xC3\xB1oz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlayerName::clean(c.raw), c.clean);
    }
}

} // namespace
