#include "save/SaveFile.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "scenes/ShopCatalogue.hpp"

void SaveData::addCoins(std::int64_t amount) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t sum = static_cast<std::int64_t>(coins) + amount;
    coins = static_cast<std::int32_t>(sum < lowest ? lowest : sum > highest ? highest : sum);
}

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// A record no play can produce (a hand-edited or broken file) must not lock the player out: coins
// below zero make even the free skins unaffordable, and a record without the starter skin or with
// an unowned skin equipped leaves the player without a knight. Returns what was changed, if anything.
std::vector<std::string> mendOutOfRange(SaveData& record) {
    std::vector<std::string> mended;
    if (record.coins < 0) {
        mended.push_back(std::to_string(record.coins) + " coins became 0");
        record.coins = 0;
    }
    if (!record.owns(0)) {
        for (std::size_t index = 0; index < SHOP_CATALOGUE.size(); ++index)
            if (SHOP_CATALOGUE[index].price == 0 && record.unlockedKnights[index] == 0)
                record.unlockedKnights[index] = 1;
        mended.push_back("the starter skin was not owned; the free skins are");
    }
    if (!record.owns(record.equippedKnight)) {
        int firstOwned = 0;
        while (!record.owns(firstOwned))
            ++firstOwned; // skin 0 is owned by now
        mended.push_back("skin " + std::to_string(record.equippedKnight) + " was equipped without being owned; skin " +
                         std::to_string(firstOwned) + " is");
        record.equippedKnight = firstOwned;
    }
    return mended;
}

} // namespace

std::string SaveFile::takeIn(SaveData& record, std::size_t fileSize) {
    std::vector<std::string> faults;
    if (fileSize < sizeof(SaveData))
        faults.push_back("holds " + std::to_string(fileSize) + " bytes instead of " + std::to_string(sizeof(SaveData)) +
                         "; the missing ones keep their default values");
    else if (fileSize > sizeof(SaveData))
        faults.push_back("holds " + std::to_string(fileSize) + " bytes; only the first " + std::to_string(sizeof(SaveData)) +
                         " are used");
    if (const std::vector<std::string> mended = mendOutOfRange(record); !mended.empty())
        faults.push_back("values out of range mended: " + joined(mended));
    return joined(faults);
}
