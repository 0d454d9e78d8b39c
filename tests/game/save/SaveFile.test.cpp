#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "save/RunSaveStore.hpp"
#include "save/SaveFile.hpp"
#include "support/FailingSaveFileReader.hpp"
#include "support/FileBytes.hpp"
#include "support/RefusingSaveFileWriter.hpp"
#include "support/TemporaryWorkingDirectory.hpp"

namespace {

using file_bytes::Bytes;
using file_bytes::readFile;
using file_bytes::writeFile;

const std::string savePath{SaveFile::PATH};

// 777 coins, skins 0, 2 (stored as 2) and 5 owned, skin 5 equipped.
const Bytes someRecord{0x09, 0x03, 0x00, 0x00, 1, 0, 2, 0, 0, 1, 0, 0, 0x05, 0x00, 0x00, 0x00};

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool isDefault(const SaveData& record) {
    const SaveData fresh{};
    return record.coins == fresh.coins && record.unlockedKnights == fresh.unlockedKnights &&
           record.equippedKnight == fresh.equippedKnight;
}

} // namespace

TEST(SaveFile, DefaultRecordIsTheFirstSkinAnd1250Coins) {
    TemporaryWorkingDirectory directory;
    testing::internal::CaptureStderr();
    const SaveData record = RunSaveStore{}.read();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is the normal first run";
    EXPECT_TRUE(isDefault(record));
    EXPECT_EQ(record.coins, 1250);
    EXPECT_TRUE(record.owns(0));
    for (int index = 1; index < 8; ++index)
        EXPECT_FALSE(record.owns(index)) << index;
    EXPECT_FALSE(std::filesystem::exists("save")) << "reading creates nothing";
}

TEST(SaveFile, WritesExactlyTheSixteenLittleEndianBytesAndReadsThemBack) {
    TemporaryWorkingDirectory directory;
    SaveData record{};
    record.coins = 777;
    record.unlockedKnights = {1, 0, 2, 0, 0, 1, 0, 0};
    record.equippedKnight = 5;
    ASSERT_TRUE(RunSaveStore{}.write(record));
    EXPECT_EQ(readFile(savePath), someRecord);
    EXPECT_TRUE(file_bytes::temporariesBeside(savePath).empty());

    const SaveData back = RunSaveStore{}.read(); // the next run
    EXPECT_EQ(back.coins, 777);
    EXPECT_EQ(back.unlockedKnights[2], 2) << "an owned flag other than 1 is kept as it was";
    EXPECT_TRUE(back.owns(2));
    EXPECT_EQ(back.equippedKnight, 5);
}

TEST(SaveFile, ShortAndLongFilesKeepWhatTheyHoldAndSaySoOnce) {
    for (std::size_t size : {0u, 1u, 4u, 6u, 11u, 12u, 15u, 16u, 17u, 20u, 4096u}) {
        SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
        TemporaryWorkingDirectory directory;
        Bytes bytes = someRecord;
        bytes.resize(size, 0xEE);
        writeFile(savePath, bytes);

        RunSaveStore run;
        testing::internal::CaptureStderr();
        const SaveData record = run.read();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines(said), size == 16 ? 0 : 1) << said;
        if (size != 16) {
            EXPECT_NE(said.find(savePath), std::string::npos) << said;
        }

        Bytes expected = someRecord;
        const SaveData defaults{};
        const auto* fallback = reinterpret_cast<const unsigned char*>(&defaults);
        for (std::size_t at = size; at < 16; ++at)
            expected[at] = fallback[at];
        Bytes got(16);
        std::memcpy(got.data(), &record, 16);
        EXPECT_EQ(got, expected);

        ASSERT_TRUE(run.write(record));
        EXPECT_EQ(readFile(savePath).size(), 16u) << "the next write leaves exactly the record";
    }
}

TEST(SaveFile, FourByteFileHoldingFiveHundredGivesOnlyTheCoins) {
    TemporaryWorkingDirectory directory;
    writeFile(savePath, {0xF4, 0x01, 0x00, 0x00});
    testing::internal::CaptureStderr();
    const SaveData record = RunSaveStore{}.read();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.coins, 500);
    EXPECT_TRUE(record.owns(0));
    EXPECT_FALSE(record.owns(1));
    EXPECT_EQ(record.equippedKnight, 0);
}

TEST(SaveFile, AnOutOfRangeEquippedIndexRidesTheFirstRow) {
    struct Case {
        std::int32_t equipped;
        int row;
    };
    for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{8, 0}, Case{9, 0}, Case{-1, 0},
                          Case{std::numeric_limits<std::int32_t>::min(), 0}}) {
        SaveData record{};
        record.equippedKnight = c.equipped;
        EXPECT_EQ(record.knightRow(), c.row) << c.equipped;
    }
}

TEST(SaveFile, DamagedRecordsAreMendedSoThePlayerKeepsAKnightAndSaidOnce) {
    auto record = [](std::int32_t coins, std::array<std::uint8_t, 8> owned, std::int32_t equipped) {
        Bytes bytes(16);
        std::memcpy(bytes.data(), &coins, 4);
        std::memcpy(bytes.data() + 4, owned.data(), 8);
        std::memcpy(bytes.data() + 12, &equipped, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t coins;
        std::array<std::uint8_t, 8> owned;
        std::int32_t equipped;
        std::vector<const char*> said; // parts of the one warning line; none: a sound record, nothing said
    };
    const Case cases[] = {
        {"sound record", record(777, {1, 0, 2, 0, 0, 1, 0, 0}, 5), 777, {1, 0, 2, 0, 0, 1, 0, 0}, 5, {}},
        {"no coins is no fault", record(0, {1, 0, 0, 0, 0, 0, 0, 0}, 0), 0, {1, 0, 0, 0, 0, 0, 0, 0}, 0, {}},
        {"negative coins", record(-7, {1, 1, 0, 0, 0, 0, 0, 0}, 1), 0, {1, 1, 0, 0, 0, 0, 0, 0}, 1, {"-7 coins became 0"}},
        {"the reported lock-out: -7 coins, nothing owned, skin 9", record(-7, {0, 0, 0, 0, 0, 0, 0, 0}, 9), 0,
         {1, 0, 0, 0, 0, 0, 1, 1}, 0, {"-7 coins became 0", "free skins", "skin 9 was equipped"}},
        {"the starter skin lost, a bought one kept", record(300, {0, 0, 1, 0, 0, 0, 0, 0}, 2), 300,
         {1, 0, 1, 0, 0, 0, 1, 1}, 2, {"free skins"}},
        {"equipped but not owned", record(50, {1, 0, 0, 1, 0, 0, 0, 0}, 4), 50, {1, 0, 0, 1, 0, 0, 0, 0}, 0,
         {"skin 4 was equipped without being owned; skin 0 is"}},
        {"negative equipped index", record(50, {1, 0, 0, 0, 0, 0, 0, 0}, -1), 50, {1, 0, 0, 0, 0, 0, 0, 0}, 0, {"skin -1"}},
        {"all bytes 0xFF", Bytes(16, 0xFF), 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0,
         {"-1 coins became 0", "skin -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryWorkingDirectory directory;
        writeFile(savePath, c.bytes);
        RunSaveStore run;
        std::string said;
        for (int visit = 0; visit < 3; ++visit) { // the shop, the match and the victory screen each read it
            testing::internal::CaptureStderr();
            const SaveData mended = run.read();
            said += testing::internal::GetCapturedStderr();
            EXPECT_EQ(mended.coins, c.coins);
            EXPECT_EQ(mended.unlockedKnights, c.owned);
            EXPECT_EQ(mended.equippedKnight, c.equipped);
            EXPECT_TRUE(mended.owns(mended.equippedKnight));
        }
        EXPECT_EQ(lines(said), c.said.empty() ? 0 : 1) << said;
        for (const char* part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << said;
        EXPECT_EQ(readFile(savePath), c.bytes) << "reading never rewrites the file";
    }
}

// Every scene reads the run's record: a fault is said once a run, and again by the next run, which
// finds the file as it was left.
TEST(SaveFile, AShortRecordIsReportedOnceARunAndAgainByTheNext) {
    TemporaryWorkingDirectory directory;
    writeFile(savePath, {0xF4, 0x01, 0x00, 0x00});
    for (int run = 0; run < 2; ++run) {
        RunSaveStore store;
        testing::internal::CaptureStderr();
        for (int visit = 0; visit < 3; ++visit)
            store.read();
        EXPECT_EQ(lines(testing::internal::GetCapturedStderr()), 1) << "run " << run;
    }
}

TEST(SaveFile, HostileFileSystemNeverEndsTheProgramNorDestroysTheGoodFile) {
    {
        SCOPED_TRACE("./save is a plain file");
        TemporaryWorkingDirectory directory;
        writeFile("save", {'k', 'e', 'e', 'p'});
        RunSaveStore run;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(isDefault(run.read()));
        EXPECT_FALSE(run.write(SaveData{}));
        EXPECT_EQ(lines(testing::internal::GetCapturedStderr()), 1) << "no record can be there: only the write is said";
        EXPECT_EQ(readFile("save"), (Bytes{'k', 'e', 'e', 'p'}));
    }
    {
        // A folder is nothing this game can read as its record, so it is left as it is: said once,
        // and the run keeps its record in memory only.
        SCOPED_TRACE("the record is a folder");
        TemporaryWorkingDirectory directory;
        std::filesystem::create_directories(savePath);
        writeFile(savePath + "/inside", {1});
        RunSaveStore run;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(isDefault(run.read()));
        EXPECT_FALSE(run.write(SaveData{}));
        EXPECT_EQ(lines(testing::internal::GetCapturedStderr()), 1);
        EXPECT_TRUE(run.keepsInMemoryOnly());
        EXPECT_TRUE(std::filesystem::is_directory(savePath));
        EXPECT_EQ(readFile(savePath + "/inside"), Bytes{1});
        EXPECT_TRUE(file_bytes::temporariesBeside(savePath).empty());
    }
    {
        SCOPED_TRACE("a write that cannot finish keeps the previous good file");
        TemporaryWorkingDirectory directory;
        writeFile(savePath, someRecord);
        RefusingSaveFileWriter full; // no room for the temporary
        vexil::ScopedService<ISaveFileWriter> seam{full};
        RunSaveStore run;
        testing::internal::CaptureStderr();
        SaveData changed{};
        changed.coins = 1;
        EXPECT_FALSE(run.write(changed));
        EXPECT_EQ(lines(testing::internal::GetCapturedStderr()), 1);
        EXPECT_EQ(readFile(savePath), someRecord);
    }
}

// A record the game cannot read may hold all the player had (a file made unreadable, a failing
// disk): no byte of it is trusted, it is said once, and the file stays as it was.
TEST(SaveFile, AFileThatCannotBeOpenedOrReadGivesTheDefaultsAndIsSaidOnce) {
    using Failure = FailingSaveFileReader::Failure;
    for (const Failure failure : FailingSaveFileReader::BOTH) {
        SCOPED_TRACE(FailingSaveFileReader::name(failure));
        TemporaryWorkingDirectory directory;
        writeFile(savePath, someRecord);
        FailingSaveFileReader unreadable{failure};
        vexil::ScopedService<ISaveFileReader> seam{unreadable};
        RunSaveStore run;
        std::string said;
        for (int visit = 0; visit < 3; ++visit) {
            testing::internal::CaptureStderr();
            const SaveData record = run.read();
            said += testing::internal::GetCapturedStderr();
            EXPECT_TRUE(run.keepsInMemoryOnly());
            EXPECT_TRUE(isDefault(record)) << "no byte of a failed read is taken";
        }
        EXPECT_EQ(run.takeDamageNotice(), SaveDamage::Unreadable);
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find(savePath), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(failure == Failure::Open ? EACCES : EIO)), std::string::npos) << said;
        EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
        EXPECT_EQ(readFile(savePath), someRecord);
    }
}

// The shop writes after every purchase, every equip and on leaving: a disk that refuses them all
// is said once a run, not once a write.
TEST(SaveFile, ARefusedWriteIsSaidOnceARun) {
    struct Case {
        const char* what;
        void (*refuse)();
        bool diskFull;
    };
    const Case cases[] = {
        {"./save is a plain file", [] { writeFile("save", {'k'}); }, false},
        {"no room for the temporary file", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryWorkingDirectory directory;
        c.refuse();
        RefusingSaveFileWriter full;
        std::optional<vexil::ScopedService<ISaveFileWriter>> seam;
        if (c.diskFull) seam.emplace(full);
        RunSaveStore run;
        testing::internal::CaptureStderr();
        for (int write = 0; write < 4; ++write)
            EXPECT_FALSE(run.write(SaveData{}));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find("cannot be saved"), std::string::npos) << said;

        RunSaveStore nextRun;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(nextRun.write(SaveData{}));
        EXPECT_EQ(lines(testing::internal::GetCapturedStderr()), 1) << "a fresh run says it again";
    }
}

// A record reached through a symbolic link (kept in a synchronised folder, say) is written where
// the link leads, and the link stays. A link whose target is not there now (a drive not mounted)
// may lead to all the player had: it is a record that cannot be read, never replaced.
TEST(SaveFile, ARecordReachedThroughALinkIsWrittenWhereItLeadsAndALinkToNothingIsNeverReplaced) {
    {
        SCOPED_TRACE("a link to a record");
        TemporaryWorkingDirectory directory;
        writeFile("elsewhere/player_data.bin", someRecord);
        std::filesystem::create_directories(SaveFile::DIRECTORY);
        std::filesystem::create_symlink("../elsewhere/player_data.bin", savePath);
        RunSaveStore run;
        SaveData record = run.read();
        EXPECT_EQ(run.takeDamageNotice(), SaveDamage::None);
        EXPECT_EQ(record.coins, 777);
        record.coins = 1000;
        EXPECT_TRUE(run.write(record));
        EXPECT_TRUE(std::filesystem::is_symlink(savePath));
        EXPECT_EQ(RunSaveStore{}.read().coins, 1000);
        EXPECT_EQ(readFile("elsewhere/player_data.bin")[0], 0xe8) << "the file the link leads to holds the record";
        EXPECT_TRUE(file_bytes::temporariesBeside("elsewhere/player_data.bin").empty());
    }
    {
        SCOPED_TRACE("a link to nothing");
        TemporaryWorkingDirectory directory;
        std::filesystem::create_directories(SaveFile::DIRECTORY);
        std::filesystem::create_symlink("../unmounted/player_data.bin", savePath);
        RunSaveStore run;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(isDefault(run.read()));
        EXPECT_EQ(run.takeDamageNotice(), SaveDamage::Unreadable);
        EXPECT_FALSE(run.write(SaveData{}));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("is a link to a file that is not there; it is left as it is"), std::string::npos) << said;
        EXPECT_TRUE(std::filesystem::is_symlink(savePath));
        EXPECT_EQ(std::filesystem::read_symlink(savePath), "../unmounted/player_data.bin");
        EXPECT_FALSE(std::filesystem::exists("unmounted"));
    }
}

TEST(SaveFile, CoinsSaturateInsteadOfOverflowing) {
    struct Case {
        std::int32_t start;
        std::int64_t amount;
        std::int32_t expected;
    };
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    for (const Case& c : {Case{1250, 100, 1350}, Case{top - 50, 100, top}, Case{top, 50, top},
                          Case{1000, -1000, 0}, Case{bottom + 10, -100, bottom}}) {
        SaveData record{};
        record.coins = c.start;
        record.addCoins(c.amount);
        EXPECT_EQ(record.coins, c.expected) << c.start << " + " << c.amount;
    }
}
