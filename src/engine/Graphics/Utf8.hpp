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

} // namespace vexil
