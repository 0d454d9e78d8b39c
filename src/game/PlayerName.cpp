/*
 * Defines the player name that PlayerName.hpp declares extern, starting as "Tu".
 */
#include "PlayerName.hpp"

std::string g_PlayerName = "Tu";
