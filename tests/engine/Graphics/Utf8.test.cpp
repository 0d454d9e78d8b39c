#include "Graphics/Utf8.hpp"

#include <gtest/gtest.h>

using vexil::decodeUtf8;

TEST(Utf8, DecodesValidTextAndReplacesEachMalformedSequenceWithOneReplacementCharacter) {
    constexpr char32_t bad = U'\uFFFD';
    struct Case { const char* name; std::string bytes; std::u32string codePoints; };
    const Case cases[] = {
        {"empty", "", U""},
        {"ascii", "Hola", U"Hola"},
        {"latin-1 letters", "\xC2\xA1TORVANE! F\xC3\x81" "CIL", U"\u00A1TORVANE! F\u00C1CIL"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"newline is a character", "a\nb", U"a\nb"},
        {"lone continuation byte", "a\x80" "b", {U'a', bad, U'b'}},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", {bad, bad, bad, bad}},
        {"overlong slash", "\xC0\xAF", {bad, bad}},
        {"overlong three-byte", "\xE0\x80\xAF", {bad, bad, bad}},
        {"surrogate", "\xED\xA0\x80", {bad, bad, bad}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
        {"truncated at the end", "ab\xE2\x82", {U'a', U'b', bad}},
        {"truncated before ascii", "\xE2\x82" "x", {bad, U'x'}},
        {"latin-1 byte that is not UTF-8", "Espa\xF1" "a", {U'E', U's', U'p', U'a', bad, U'a'}},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8(c.bytes), c.codePoints) << c.name;
}
