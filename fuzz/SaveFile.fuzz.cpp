// libFuzzer target for the save file: any bytes as "./save/player_data.bin". A run's save store
// (the one way the game reads the file) must give the record the file's first 16 bytes make over
// the default record, mended (never negative coins, always a knight owned and equipped); the
// record's own readings must stay within the skins whatever it holds, and writing the record back
// must give the same record to the next run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "save/RunSaveStore.hpp"
#include "save/SaveData.hpp"
#include "save/SaveFile.hpp"
#include "scenes/ShopCatalogue.hpp"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "save file reader broken: %s\n", what);
    std::abort();
}

bool same(const SaveData& a, const SaveData& b) { return std::memcmp(&a, &b, sizeof(SaveData)) == 0; }

// What the file should give: its leading bytes over the default record.
SaveData expected(const std::uint8_t* data, std::size_t size) {
    SaveData record{};
    std::memcpy(static_cast<void*>(&record), data, std::min(size, sizeof(SaveData)));
    return record;
}

// What the save store makes of it: coins below 0 become 0, a record without the starter skin gets
// every free skin, and an equipped skin that is not owned gives way to the first owned one.
SaveData mended(SaveData record) {
    record.coins = std::max(record.coins, 0);
    if (!record.owns(0))
        for (std::size_t index = 0; index < SHOP_CATALOGUE.size(); ++index)
            if (SHOP_CATALOGUE[index].price == 0 && record.unlockedKnights[index] == 0)
                record.unlockedKnights[index] = 1;
    if (!record.owns(record.equippedKnight)) {
        int first = 0;
        while (!record.owns(first))
            ++first;
        record.equippedKnight = first;
    }
    return record;
}

void checkReadings(const SaveData& record) {
    const int row = record.knightRow();
    if (row < 0 || row >= SaveData::KNIGHT_COUNT) broken("the knight row lies outside the knight table");
    for (const int index : {record.equippedKnight, -1, SaveData::KNIGHT_COUNT, std::numeric_limits<int>::min()})
        if (record.owns(index) && (index < 0 || index >= SaveData::KNIGHT_COUNT)) broken("a skin outside the shop is owned");

    SaveData richer = record;
    richer.addCoins(std::numeric_limits<std::int64_t>::max() / 2);
    if (richer.coins < record.coins) broken("adding coins took some away");
    SaveData poorer = record;
    poorer.addCoins(std::numeric_limits<std::int64_t>::min() / 2);
    if (poorer.coins > record.coins) broken("taking coins added some");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file lives in the working directory: give the run one of its own.
    char folder[] = "/tmp/torvane-save-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) broken("no temporary folder");
    std::filesystem::current_path(folder);
    std::filesystem::create_directories(std::string{SaveFile::DIRECTORY});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path{SaveFile::PATH};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) broken("cannot write the input file");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const SaveData raw = expected(data, size);
    RunSaveStore run;
    const SaveData stored = run.read();
    if (!same(stored, mended(raw))) broken("the save store's record is not the file's bytes over the defaults, mended");
    if (stored.coins < 0 || !stored.owns(stored.equippedKnight)) broken("the save store left a record that locks the player out");
    checkReadings(raw);
    checkReadings(stored);

    if (!run.write(stored)) broken("the record read cannot be written back");
    if (!same(RunSaveStore{}.read(), stored)) broken("the record written back reads differently");
    if (std::filesystem::file_size(path) != sizeof(SaveData)) broken("the record written back is not 16 bytes");
    return 0;
}
