// The run's save record over the real file system: a write the file system refuses keeps the
// record for the run and says so once; a later write that works stores it; a record that cannot be
// read is never written over; a damaged record found at start is told once.
#include "save/RunSaveStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "save/SaveFile.hpp"
#include "support/FailingSaveFileReader.hpp"
#include "support/FileBytes.hpp"
#include "support/ScratchSaveFolder.hpp"
#include "support/UnreadableSave.hpp"

namespace {

using Refusal = ScratchSaveFolder::Refusal;
using file_bytes::Bytes;
using file_bytes::bytesOf;

const std::string savePath{SaveFile::PATH};

Bytes fileBytes() { return file_bytes::readFile(savePath); }

void writeBytes(const Bytes& bytes) { file_bytes::writeFile(savePath, bytes); }

SaveData bought(SaveData record) {
    record.coins -= 150;
    record.unlockedKnights[1] = 1;
    return record;
}

// What the store does under one refusal, from a record already on disk.
void keepsTheRecordForTheRunUnder(Refusal refusal, ScratchSaveFolder& folder) {
    SaveData before{};
    before.coins = 700;
    const bool fileSurvives = refusal != Refusal::PlainFileInPlaceOfTheFolder;
    if (fileSurvives)
        writeBytes(bytesOf(before));
    ASSERT_TRUE(folder.refuse(refusal));

    RunSaveStore store;
    const SaveData start = store.read();
    EXPECT_EQ(start.coins, fileSurvives ? 700 : 1250);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.write(bought(start)));
    EXPECT_FALSE(store.write(bought(start))); // leaving the shop writes it again
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "the details go to the error stream, once a run: " << said;
    EXPECT_TRUE(store.holdsUnsaved());
    EXPECT_EQ(store.read().coins, start.coins - 150) << "the purchase holds for the run";
    EXPECT_TRUE(store.read().owns(1));
    if (fileSurvives) {
        EXPECT_EQ(fileBytes(), bytesOf(before)) << "what was on disk is not lost";
    }

    folder.allow();
    SaveData equipped = store.read();
    equipped.equippedKnight = 1;
    EXPECT_TRUE(store.write(equipped));
    EXPECT_FALSE(store.holdsUnsaved());
    EXPECT_EQ(fileBytes(), bytesOf(equipped)) << "the next write that works stores the whole run";
}

} // namespace

TEST(RunSaveStore, AWriteTheFileSystemRefusesKeepsTheRecordForTheRunUntilOneWorks) {
    for (const Refusal refusal : {Refusal::PlainFileInPlaceOfTheFolder, Refusal::DiskFull}) {
        SCOPED_TRACE(ScratchSaveFolder::name(refusal));
        ScratchSaveFolder folder;
        keepsTheRecordForTheRunUnder(refusal, folder);
    }
}

TEST(RunSaveStore, AReadOnlySaveFolderKeepsTheRecordForTheRun) {
    ScratchSaveFolder folder;
    if (!folder.refuse(Refusal::ReadOnlyFolder))
        GTEST_SKIP() << "this user writes into a read-only folder anyway (root): the other refusals stand for it";
    folder.allow();
    keepsTheRecordForTheRunUnder(Refusal::ReadOnlyFolder, folder);
}

TEST(RunSaveStore, TheRecordIsReadOnceAndLaterChangesOnDiskDoNotUndoTheRun) {
    ScratchSaveFolder folder;
    RunSaveStore store;
    SaveData record = store.read();
    EXPECT_EQ(record.coins, 1250);
    record.coins = 42;
    ASSERT_TRUE(store.write(record));
    writeBytes(bytesOf(SaveData{})); // something else rewrites the file meanwhile
    EXPECT_EQ(store.read().coins, 42) << "the run's record is the one the player made";
}

TEST(RunSaveStore, ADamagedRecordIsToldOnceAndASoundOneNever) {
    struct Case {
        const char* what;
        Bytes bytes;       // empty: no file
        bool folderInPlace; // the record's path is a folder
        bool unreadable;    // the record's file cannot be opened
        SaveDamage told;
    };
    Bytes negativeCoins = bytesOf(SaveData{});
    negativeCoins[3] = 0xFF; // coins below zero
    const Case cases[] = {
        {"no file yet", {}, false, false, SaveDamage::None},
        {"a sound record", bytesOf(SaveData{}), false, false, SaveDamage::None},
        {"negative coins", negativeCoins, false, false, SaveDamage::Mended},
        {"a short record", Bytes{0xF4, 0x01}, false, false, SaveDamage::Mended},
        {"a folder in the record's place", {}, true, false, SaveDamage::Unreadable},
        {"a record that cannot be opened", bytesOf(SaveData{}), false, true, SaveDamage::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchSaveFolder folder;
        if (!c.bytes.empty())
            writeBytes(c.bytes);
        if (c.folderInPlace)
            folder.refuse(Refusal::FolderInPlaceOfTheFile);
        FailingSaveFileReader refused{FailingSaveFileReader::Failure::Open};
        std::optional<vexil::ScopedService<ISaveFileReader>> seam;
        if (c.unreadable)
            seam.emplace(refused);
        RunSaveStore store;
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.takeDamageNotice(), c.told) << "the first visit of the title";
        EXPECT_EQ(store.takeDamageNotice(), SaveDamage::None) << "told once";
        store.read();
        EXPECT_EQ(store.takeDamageNotice(), SaveDamage::None);
        testing::internal::GetCapturedStderr();
    }
}

// A save with 700 coins and two skins that the game cannot read (made unreadable, a failing disk):
// the run starts from the default record and the purchase and the win hold for it, but the file
// is never replaced, moved or deleted, so the next run that can read it finds everything.
TEST(RunSaveStore, ARecordThatCannotBeReadIsNeverWrittenOverAndTheRunKeepsItsOwnInMemory) {
    for (const FailingSaveFileReader::Failure failure : FailingSaveFileReader::BOTH) {
        for (const bool readFirst : {true, false}) {
            SCOPED_TRACE(std::string{FailingSaveFileReader::name(failure)} + (readFirst ? "" : ", written before any read"));
            ScratchSaveFolder folder;
            {
                UnreadableSave save{failure};
                RunSaveStore store;
                testing::internal::CaptureStderr();
                const SaveData start = readFirst ? store.read() : SaveData{};
                EXPECT_EQ(start.coins, 1250);
                EXPECT_FALSE(store.write(bought(start))) << "a purchase";
                SaveData won = store.read();
                won.addCoins(100);
                EXPECT_FALSE(store.write(won)) << "a win";
                testing::internal::GetCapturedStderr();
                EXPECT_TRUE(store.keepsInMemoryOnly());
                EXPECT_TRUE(store.holdsUnsaved());
                EXPECT_EQ(store.read().coins, 1200) << "the purchase and the win hold for the run";
                EXPECT_TRUE(store.read().owns(1));
                EXPECT_TRUE(save.intact()) << "the unreadable record is not replaced, moved or deleted";
            }
            RunSaveStore nextRun; // the file can be read again
            EXPECT_EQ(nextRun.read().coins, 700);
            EXPECT_TRUE(nextRun.read().owns(3));
            EXPECT_EQ(nextRun.takeDamageNotice(), SaveDamage::None);
            EXPECT_FALSE(nextRun.keepsInMemoryOnly());
        }
    }
}

// A folder in the record's place is nothing this game can read as its record: like a file that
// cannot be read, it is left as it is for the whole run, which keeps its record in memory; the next
// run, once the folder is gone, stores its own.
TEST(RunSaveStore, AFolderInTheRecordsPlaceIsLeftAsItIsForTheWholeRun) {
    ScratchSaveFolder folder;
    ASSERT_TRUE(folder.refuse(Refusal::FolderInPlaceOfTheFile));
    file_bytes::writeFile(savePath + "/inside", {1});
    RunSaveStore store;
    testing::internal::CaptureStderr();
    const SaveData start = store.read();
    EXPECT_EQ(start.coins, 1250);
    EXPECT_FALSE(store.write(bought(start)));
    EXPECT_TRUE(store.keepsInMemoryOnly());
    EXPECT_TRUE(store.holdsUnsaved());
    EXPECT_EQ(store.read().coins, 1100) << "the purchase holds for the run";
    std::filesystem::remove_all(savePath);
    EXPECT_FALSE(store.write(store.read())) << "the run that found the folder never writes";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("is not a file; it is left as it is"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(savePath));

    RunSaveStore nextRun;
    EXPECT_TRUE(nextRun.write(bought(nextRun.read())));
    EXPECT_EQ(fileBytes(), bytesOf(bought(SaveData{})));
}
