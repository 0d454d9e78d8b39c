/*
 * Maps each ItemType to its internal name, the Spanish name the player reads and the event played
 * on use, all from one table that is built on first use and indexed by the enum value. Every
 * public lookup goes through entryOf. It sends 0 and any value outside 1 to ITEM_KINDS to the None
 * row, so callers get a name and a sound reference for any value.
 */
#include "systems/ItemCatalogue.hpp"

#include "systems/AudioConfig.hpp"

namespace itemCatalogue {

namespace {

// One row of the table. It holds the address of the event string, not a copy, so useSound returns
// the AudioConfig string itself.
struct Entry {
    std::string_view name;
    std::string_view shownName;
    const std::string* sound;
};

// The None row's sound, so useSound has a string to refer to for 0 and for unknown values.
const std::string NO_SOUND{};

// Indexed by the ItemType value.
const std::array<Entry, ITEM_KINDS + 1>& entries() {
    namespace events = AudioConfig::Events;
    // The order of the rows must follow the ItemType values, because lookups index by the cast
    // value.
    static const std::array<Entry, ITEM_KINDS + 1> table{{
        {"None", "Ninguno", &NO_SOUND},
        {"Speed Boost", "Bota de Velocidad", &events::OBJ_VELOCIDAD},
        {"Health Regen", "Jamón", &events::OBJ_CURACION},
        {"Lance Projectile", "Lanza Torpedo", &events::OBJ_LANZA},
        {"Shield", "Escudo", &events::OBJ_ESCUDO},
        {"Spring", "Muelle", &events::OBJ_MUELLE},
        {"Scarecrow", "Espantapájaros", &events::SCARECROW},
        {"Knockback Boost", "Poción de Fuerza", &events::KNOCKBACK},
        {"Dash", "Embestida", &events::DASH},
        {"Control Loss", "Café", &events::CONTROL},
        {"Boot Kick", "Bota a Distancia", &events::KICK},
        {"Position Swap", "Portal", &events::SWAP},
    }};
    return table;
}

const Entry& entryOf(ItemType item) {
    // ItemType 4 reads row 4 (Shield); 0, 12 or a negative cast value all read row 0.
    return isUsable(item) ? entries()[static_cast<std::size_t>(item)] : entries()[0];
}

} // namespace

bool isUsable(ItemType item) {
    const auto value = static_cast<int>(item);
    return value >= 1 && value <= ITEM_KINDS;
}

bool isTargeted(ItemType item) {
    return item == ItemType::ControlLoss || item == ItemType::BootKick || item == ItemType::PositionSwap;
}

std::string_view displayName(ItemType item) { return entryOf(item).name; }

std::string_view shownName(ItemType item) { return entryOf(item).shownName; }

const std::string& useSound(ItemType item) { return *entryOf(item).sound; }

} // namespace itemCatalogue
