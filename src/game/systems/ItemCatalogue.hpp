#pragma once
// What each ItemType is called and how it sounds when used. The internal names travel in barrels
// and knights (ItemCMP::name, KnightCMP::currentItemName), over the wire and in the summary of
// torvane-sim; the player reads the Spanish names the tutorial uses.
#include <array>
#include <string>
#include <string_view>

#include "components/ItemType.hpp"

namespace itemCatalogue {

inline constexpr int ITEM_KINDS = 11; // ItemType 1 to 11

// True for 1 to 11: an item a knight can hold and use.
bool isUsable(ItemType item);
// ControlLoss, BootKick and PositionSwap act on the knight chosen by target selection.
bool isTargeted(ItemType item);
// "Speed Boost", "Health Regen"...; "None" for 0 and for values outside the enumeration.
std::string_view displayName(ItemType item);
// What the player reads: "Bota de Velocidad", "Jamón"...; "Ninguno" for 0 and unknown values.
std::string_view shownName(ItemType item);
// Shown instead of a name while the roulette after a pick-up turns.
inline constexpr std::string_view ROULETTE_WORD = "Sorteando...";
// The event spawned at the user on every use; empty for None and unknown values.
const std::string& useSound(ItemType item);

} // namespace itemCatalogue
