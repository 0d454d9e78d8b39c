#pragma once
// Lenient UTF-8 decoding for text drawing: text from files beside the program (the credits'
// licence text) may hold anything, and drawing it must never stop the game.

#include <string>
#include <string_view>

namespace vexil {

inline constexpr char32_t replacementCharacter = U'\uFFFD';

// Code points of `text`. Each malformed sequence (bad lead byte, missing or stray continuation,
// overlong form, surrogate, value above U+10FFFF) becomes one U+FFFD, and decoding resumes at the
// first byte that was not consumed, as the Unicode "maximal subpart" practice recommends.
std::u32string decodeUtf8(std::string_view text);

// The UTF-8 bytes of one code point (what a typed character adds to a string). A surrogate or a
// value above U+10FFFF, which no keyboard delivers, gives U+FFFD.
std::string encodeUtf8(char32_t codePoint);

// The length of the longest start of `text` of at most `maxBytes` bytes that ends between two
// characters, so that a field of fixed size never carries the first half of a letter.
std::size_t utf8PrefixLength(std::string_view text, std::size_t maxBytes);

} // namespace vexil
