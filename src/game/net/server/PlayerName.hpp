#pragma once
// A player's name as the server passes it on to the other players. The name comes from the
// player's own client, so it may hold anything: it is cut at its first zero byte; control
// characters, characters the game's font has no glyph for (emoji, CJK, zero-width spaces and the
// direction overrides that reorder the text around them) and bytes that are not well-formed
// UTF-8 are left out; and it is cut to the 15 bytes a name has on the wire without splitting a
// character. Empty when nothing drawable is left (the room then keeps the name it had, at first
// "Jugador" and the player's number).
#include <cstddef>
#include <string>
#include <string_view>

namespace PlayerName {

inline constexpr std::size_t MOST_BYTES = 15; // a zero byte follows them in the 16 of the wire

std::string clean(std::string_view raw);
// True for the characters a name keeps: those the game's glyph atlas draws, controls aside.
bool drawable(char32_t codePoint);

} // namespace PlayerName
