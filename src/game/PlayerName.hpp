#pragma once
// The local player's name: "Tu" until the player types one in the game select. The match names
// the player's knight with it and the network client sends it to the game server.
#include <string>

extern std::string g_PlayerName;
