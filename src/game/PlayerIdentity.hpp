#pragma once
// Who the local player is and which room they play in, as the game select sets them. The match
// names the player's knight with g_PlayerName, the network client sends its first 15 bytes and
// the room number, and the victory screen compares the winner's name with it.
#include <cstdint>
#include <string>

inline std::string g_PlayerName{"Tú"}; // UTF-8; typed: at most 12 characters of codes 32 to 125
inline std::uint64_t g_PartyID{1};     // the room number
