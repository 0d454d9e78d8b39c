/*
 * Tests the UTF-8 helpers. decodeUtf8 turns bytes into code points, with U+FFFD for bytes it
 * rejects; encodeUtf8 turns one code point into bytes; and utf8PrefixLength gives the longest
 * prefix within a byte limit that ends between characters.
 */
#include "Graphics/Utf8.hpp"

#include <gtest/gtest.h>

using vexil::decodeUtf8;

TEST(Utf8, DecodesValidTextAndReplacesEachMalformedSequenceWithOneReplacementCharacter) {
    constexpr char32_t bad = U'\uFFFD';
    struct Case { const char* name; std::string bytes; std::u32string codePoints; };
    // Literals are split where the next character is a hex digit, which a hex escape would
    // otherwise absorb. The cases fix the replacement count: a cut-short sequence gives one
    // U+FFFD, while an overlong form, a surrogate or a value past U+10FFFF gives one per byte.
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

TEST(Utf8, EncodesOneCodePointAndDecodesBackToIt) {
    for (const char32_t c : {U'a', U'~', U'ñ', U'¿', U'Ú', U'€', U'→', U'\U0001F600'}) {
        const std::string bytes = vexil::encodeUtf8(c);
        EXPECT_EQ(vexil::decodeUtf8(bytes), std::u32string(1, c)) << static_cast<std::uint32_t>(c);
    }
    // The comparison with the literal "ñ" assumes the source is compiled as UTF-8.
    EXPECT_EQ(vexil::encodeUtf8(U'ñ'), "ñ");
    EXPECT_EQ(vexil::encodeUtf8(0xD800), "\uFFFD") << "a surrogate is no character";
    EXPECT_EQ(vexil::encodeUtf8(0x110000), "\uFFFD") << "past the last code point";
}

TEST(Utf8, APrefixNeverEndsInsideACharacter) {
    struct Case {
        std::string_view text;
        std::size_t most;
        std::size_t length;
    };
    // In "añb", ñ takes bytes 1 and 2, so a limit of 2 stops at 1. € takes three bytes and the
    // emoji four, so each fits only when the limit reaches its last byte.
    for (const Case& c : {Case{"", 15, 0}, Case{"abc", 15, 3}, Case{"abc", 2, 2}, Case{"añb", 2, 1}, Case{"añb", 3, 3},
                          Case{"a€", 3, 1}, Case{"a€", 4, 4}, Case{"a\U0001F600", 4, 1}, Case{"ñ", 0, 0}}) {
        EXPECT_EQ(vexil::utf8PrefixLength(c.text, c.most), c.length) << c.text << " in " << c.most;
    }
}
