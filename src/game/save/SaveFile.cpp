#include "save/SaveFile.hpp"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "save/ISaveFileReader.hpp"
#include "save/Serializable.hpp"
#include "scenes/ShopCatalogue.hpp"

void SaveData::addCoins(std::int64_t amount) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t sum = static_cast<std::int64_t>(coins) + amount;
    coins = static_cast<std::int32_t>(sum < lowest ? lowest : sum > highest ? highest : sum);
}

namespace SaveFile {

namespace {

// Every scene reads the record on entry, so one damaged file would be reported again and again:
// a warning is said when it differs from the one said last, and a sound read forgets it.
std::string lastWarning;
// The shop writes on every change and on leaving: a refused write is said once a run.
bool writeFailureSaid = false;

// What the player had may be in a file the game cannot read: it must outlive this run untouched.
constexpr const char* LEFT_AS_IT_IS = "; it is left as it is, and this run keeps its record in memory only, starting from the default one";

void complain(const std::string& what) { std::cerr << "torvane: " << PATH << ": " << what << "\n"; }

void warnOnce(const std::string& what) {
    if (what == lastWarning)
        return;
    lastWarning = what;
    complain(what);
}

void writeFailed(const std::string& what) {
    if (writeFailureSaid)
        return;
    writeFailureSaid = true;
    complain(what);
}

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

SaveData read(SaveDamage& damage) {
    const std::string path{PATH};
    SaveData record{};
    damage = SaveDamage::None;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        if (serialization::isDanglingLink(path)) {
            damage = SaveDamage::Unreadable;
            warnOnce(serialization::DANGLING_LINK + LEFT_AS_IT_IS);
        }
        return record;
    }
    if (error) { // a folder on the way that may not be searched, say: a record may lie behind it
        damage = SaveDamage::Unreadable;
        warnOnce("cannot be looked at (" + error.message() + ")" + LEFT_AS_IT_IS);
        return record;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        damage = SaveDamage::NotAFile;
        warnOnce("is not a file; starting from the default record");
        return record;
    }

    // One byte more than the record tells a long file from an exact one without trusting its size.
    unsigned char bytes[sizeof(SaveData) + 1];
    const ISaveFileReader::Result got = ISaveFileReader::instance().readStart(path, bytes, sizeof bytes);
    if (got.outcome != ISaveFileReader::Outcome::Read) {
        damage = SaveDamage::Unreadable;
        warnOnce(ISaveFileReader::failureText(got) + LEFT_AS_IT_IS);
        return record;
    }
    const std::size_t found = got.count;

    std::memcpy(static_cast<void*>(&record), bytes, found < sizeof(SaveData) ? found : sizeof(SaveData));
    std::vector<std::string> faults;
    if (found < sizeof(SaveData))
        faults.push_back("holds " + std::to_string(found) + " bytes instead of " + std::to_string(sizeof(SaveData)) +
                         "; the missing ones keep their default values");
    else if (found > sizeof(SaveData))
        faults.push_back("holds " + std::to_string(std::filesystem::file_size(path, error)) + " bytes; only the first " +
                         std::to_string(sizeof(SaveData)) + " are used");
    if (const std::vector<std::string> mended = mendOutOfRange(record); !mended.empty())
        faults.push_back("values out of range mended: " + joined(mended));
    if (faults.empty()) {
        lastWarning.clear();
        damage = SaveDamage::None;
    } else {
        warnOnce(joined(faults));
        damage = SaveDamage::Mended;
    }
    return record;
}

SaveData read() {
    SaveDamage ignored{};
    return read(ignored);
}

void forgetWarnings() {
    lastWarning.clear();
    writeFailureSaid = false;
}

bool write(const SaveData& record) {
    std::error_code error;
    std::filesystem::create_directories(std::string{DIRECTORY}, error);
    if (error) {
        writeFailed("cannot be saved: " + std::string{DIRECTORY} + " cannot be made a directory (" + error.message() + ")");
        return false;
    }
    if (!record.serialize(std::string{PATH})) {
        writeFailed("cannot be saved; the previous record is kept");
        return false;
    }
    return true;
}

} // namespace SaveFile
