#pragma once
// Who the local player is and which room they play in, as the game select sets them. The match
// names the player's knight with g_PlayerName, the network client sends as much of it as the
// wire's 15 bytes hold without splitting a letter, and the room number, and the victory screen compares the winner's name with it.
#include <cstdint>
#include <string>
#include <string_view>

// The name of a player who types none. It means "you": the other players never see it (the
// network client sends it as no name, and the server names the player "Jugador N").
inline constexpr std::string_view DEFAULT_PLAYER_NAME{"Tú"};
inline std::string g_PlayerName{DEFAULT_PLAYER_NAME}; // UTF-8; typed: at most 12 characters, ASCII or Spanish letters
inline std::uint64_t g_PartyID{1};     // the room number
