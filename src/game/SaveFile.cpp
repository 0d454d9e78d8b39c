/*
 * Reads and writes the player's save record as one raw byte image of SaveData, and clamps coin
 * additions to the 32-bit range. read() never fails outward: a missing file gives the default
 * record without a message, while an unreadable, short or long file is reported on stderr and
 * yields the default record or a partly filled one. write() makes the directory first, then hands
 * the bytes to SaveData::serialize.
 */
#include "SaveFile.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

// Sums in 64 bits so the addition cannot overflow, then saturates: with coins at 2147483600 and
// amount 100, the sum 2147483700 is cut to 2147483647.
void SaveData::addCoins(std::int64_t amount) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t sum = static_cast<std::int64_t>(coins) + amount;
    coins = static_cast<std::int32_t>(sum < lowest ? lowest : sum > highest ? highest : sum);
}

namespace SaveFile {

namespace {

void complain(const std::string& what) { std::cerr << "torvane: " << PATH << ": " << what << "\n"; }

} // namespace

SaveData read() {
    const std::string path{PATH};
    SaveData record{};
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing file is not reported; the caller gets the default record.
    if (status.type() == std::filesystem::file_type::not_found)
        return record;
    if (error || status.type() != std::filesystem::file_type::regular) {
        complain("is not a readable file; starting from the default record");
        return record;
    }

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        complain(std::string{"cannot be opened ("} + std::strerror(errno) + "); starting from the default record");
        return record;
    }
    // One byte more than the record tells a long file from an exact one without trusting its size.
    unsigned char bytes[sizeof(SaveData) + 1];
    const std::size_t found = std::fread(bytes, 1, sizeof bytes, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        complain("cannot be read; starting from the default record");
        return record;
    }

    // Copies as many bytes as arrived, at most one record. With a 10-byte file, only the record's
    // first 10 bytes are overwritten and the rest keep the defaults from the value-initialised
    // record.
    std::memcpy(static_cast<void*>(&record), bytes, found < sizeof(SaveData) ? found : sizeof(SaveData));
    if (found < sizeof(SaveData))
        complain("holds " + std::to_string(found) + " bytes instead of " + std::to_string(sizeof(SaveData)) +
                 "; the missing ones keep their default values");
    else if (found > sizeof(SaveData))
        complain("is longer than " + std::to_string(sizeof(SaveData)) + " bytes; only the first " +
                 std::to_string(sizeof(SaveData)) + " are used");
    return record;
}

bool write(const SaveData& record) {
    std::error_code error;
    std::filesystem::create_directories(std::string{DIRECTORY}, error);
    if (error) {
        complain("cannot be saved: " + std::string{DIRECTORY} + " cannot be made a directory (" + error.message() + ")");
        return false;
    }
    // The directory exists by now, so a false here comes from serialize itself.
    if (!record.serialize(std::string{PATH})) {
        complain("cannot be saved; the previous record is kept");
        return false;
    }
    return true;
}

} // namespace SaveFile
