#include "systems/ItemCatalogue.hpp"

#include "AudioConfig.hpp"

namespace itemCatalogue {

namespace {

struct Entry {
    std::string_view name;
    const std::string* sound;
};

const std::string NO_SOUND{};

// Indexed by the ItemType value.
const std::array<Entry, ITEM_KINDS + 1>& entries() {
    namespace events = AudioConfig::Events;
    static const std::array<Entry, ITEM_KINDS + 1> table{{
        {"None", &NO_SOUND},
        {"Speed Boost", &events::OBJ_VELOCIDAD},
        {"Health Regen", &events::OBJ_CURACION},
        {"Lance Projectile", &events::OBJ_LANZA},
        {"Shield", &events::OBJ_ESCUDO},
        {"Spring", &events::OBJ_MUELLE},
        {"Scarecrow", &events::SCARECROW},
        {"Knockback Boost", &events::KNOCKBACK},
        {"Dash", &events::DASH},
        {"Control Loss", &events::CONTROL},
        {"Boot Kick", &events::KICK},
        {"Position Swap", &events::SWAP},
    }};
    return table;
}

const Entry& entryOf(ItemType item) {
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

const std::string& useSound(ItemType item) { return *entryOf(item).sound; }

} // namespace itemCatalogue
