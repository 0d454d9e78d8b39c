#pragma once
// Text the heads-up display takes from knights. Names and item names of remote knights come
// from the network, so they may hold anything: bytes after a zero byte, malformed UTF-8,
// control characters, thousands of characters.

#include <cstddef>
#include <string>
#include <string_view>

class IRenderer;

namespace hudText {

// A name is shown with at most this many characters; longer ones end in "...".
inline constexpr std::size_t MAX_NAME_CHARACTERS = 24;

// `raw` made safe to draw: cut at its first zero byte, each malformed UTF-8 sequence and each
// control character replaced by '?', at most MAX_NAME_CHARACTERS characters (then "...").
// The result is valid UTF-8.
std::string displayable(std::string_view raw);

// The longest start of `text` (whole characters) that, followed by "...", is at most `maxWidth`
// pixels wide at `fontSize`, with "..." appended; "..." alone when no character fits; `text`
// itself when it fits whole.
std::string shortenedToWidth(const IRenderer& renderer, std::string_view text, int fontSize, int maxWidth);

} // namespace hudText
