/*
 * Tests the AI difficulty record: the 128-byte file that AIConfigFileStore reads and writes, and
 * how AI_SYS derives its tuning from the level, moves the level on results and keeps win
 * statistics. Each test runs in an empty temporary working directory, with the file store
 * installed as the config service and g_config and isConfigLoaded reset. Failing readers and
 * refusing writers are swapped in through service seams. They check that a file that cannot be
 * read or written is never replaced while the run keeps its record in memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "save/AIConfigFile.hpp"
#include "save/AIConfigFileStore.hpp"
#include "support/FailingSaveFileReader.hpp"
#include "support/FileBytes.hpp"
#include "support/RefusingSaveFileWriter.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

using file_bytes::Bytes;
using file_bytes::bytesOf;
using file_bytes::readFile;
using file_bytes::writeFile;

// Reads a T from the raw bytes at a fixed offset with memcpy, which avoids a misaligned read. The
// file is checked by offset, not through the struct's fields, so a change of layout fails the
// tests.
template <typename T>
T at(const Bytes& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A player's record after ten reported matches at `level`.
AIConfigData playedRecord(float level) {
    // Both the tuning and the statistics differ from the defaults, so a byte comparison notices a
    // file that was replaced by defaults.
    AIConfigData record{};
    record.setTuningFromLevel(level);
    record.wins = 7;
    record.losses = 3;
    record.gamesPlayed = 10;
    record.lastReportedLevel = level;
    return record;
}

int linesMentioningTheFile(const std::string& errors) {
    // Counts every occurrence of the file name in the captured stderr, searching again from one
    // past each match. Tests use it to require exactly one message per problem.
    int lines = 0;
    for (std::size_t at = errors.find(AI_CONFIG_FILE); at != std::string::npos; at = errors.find(AI_CONFIG_FILE, at + 1))
        ++lines;
    return lines;
}

// A run of its own within a test: an empty working directory, a new file store, nothing loaded.
struct FreshRun {
    // Members are built in declaration order, so the directory exists before the store is made,
    // and the seam installs that store until the object is destroyed at the end of the loop
    // iteration.
    TemporaryWorkingDirectory directory;
    AIConfigFileStore store;
    vexil::ScopedService<IAIConfigStore> seam{store};
    FreshRun() {
        g_config = AIConfigData{};
        isConfigLoaded = false;
    }
};

// Each test starts as a fresh run would: nothing loaded, in an empty working directory.
struct AIConfigTest : ::testing::Test {
    TemporaryWorkingDirectory directory;
    AIConfigFileStore store;
    vexil::ScopedService<IAIConfigStore> seam{store};
    AI_SYS& ai = AI_SYS::instance();
    // A copy of the singleton taken before the test, so the destructor can restore the four live
    // tuning values the tests change and later tests start from the same AI state.
    AI_SYS savedLive = ai;

    AIConfigTest() {
        g_config = AIConfigData{};
        isConfigLoaded = false;
    }
    ~AIConfigTest() override {
        ai.edgeDistance = savedLive.edgeDistance;
        ai.criticalDistance = savedLive.criticalDistance;
        ai.attackSpeed = savedLive.attackSpeed;
        ai.chargeSpeed = savedLive.chargeSpeed;
        g_config = AIConfigData{};
        isConfigLoaded = false;
    }

    // loadOrCreateConfig, returning what it wrote on the error stream.
    std::string load() {
        // Each CaptureStderr is paired with GetCapturedStderr, so the messages of one load are
        // returned for counting.
        testing::internal::CaptureStderr();
        loadOrCreateConfig();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(AIConfigTest, FirstStartCreatesTheLevelOneFile) {
    // The first getCurrentDifficulty call of a fresh run loads, finds no file and writes the
    // defaults, so the file exists straight after it. The table pins the default floats by offset,
    // the int32 counters at 108, 112 and 120 are 0, and no temporary file is left beside it.
    EXPECT_EQ(ai.getCurrentDifficulty(), 1.0f);
    const Bytes file = readFile(AI_CONFIG_FILE);
    ASSERT_EQ(file.size(), 128u);
    EXPECT_EQ(file, bytesOf(AIConfigData{}));
    const std::vector<std::pair<std::size_t, float>> expected{
        {0, 0.5f}, {4, 0.6f}, {8, 0.05f}, {12, 2.0f}, {16, 0.15f}, {20, 0.1f}, {24, 15.0f}, {28, 0.7f},
        {32, 0.3f}, {36, 2.5f}, {40, 8.0f}, {44, 5.0f}, {48, 10.0f}, {52, 22.0f}, {80, 1.0f}, {100, 0.5f},
        {104, 0.001f}, {116, 1.0f}, {124, 0.0f}};
    for (const auto& [offset, value] : expected) EXPECT_EQ(at<float>(file, offset), value) << "offset " << offset;
    for (std::size_t offset : {108u, 112u, 120u}) EXPECT_EQ(at<std::int32_t>(file, offset), 0);
    EXPECT_TRUE(file_bytes::temporariesBeside(AI_CONFIG_FILE).empty());
}

TEST_F(AIConfigTest, SettingTheLevelDerivesEveryTuningValueAndResetsTheStatistics) {
    g_config.wins = 4;
    g_config.gamesPlayed = 9;
    isConfigLoaded = true;
    // The statistics set just before (4 wins of 9 games) are zeroed in the file at offsets 108 and
    // 120. Some tuning values scale with the level: offset 24 goes from 15 at level 1 to 45, and
    // offset 52 from 22 to 66. Others divide by it: offset 4 goes from 0.6 to 0.2, and offset 8
    // from 0.05 to 0.016666668. Offset 124 stays 0 after a set.
    ai.setDifficultyLevel(3.0f);

    EXPECT_EQ(ai.edgeDistance, 46.0f);
    EXPECT_EQ(ai.criticalDistance, 6.0f);
    EXPECT_EQ(ai.attackSpeed, 1.3f);
    EXPECT_EQ(ai.chargeSpeed, 1.4f);
    const Bytes file = readFile(AI_CONFIG_FILE);
    ASSERT_EQ(file.size(), 128u);
    EXPECT_EQ(at<float>(file, 4), 0.2f);
    EXPECT_EQ(at<float>(file, 8), 0.016666668f);
    EXPECT_EQ(at<float>(file, 24), 45.0f);
    EXPECT_EQ(at<float>(file, 32), 0.1f);
    EXPECT_EQ(at<float>(file, 52), 66.0f);
    EXPECT_EQ(at<float>(file, 104), 0.001f);
    EXPECT_EQ(at<float>(file, 116), 3.0f);
    EXPECT_EQ(at<float>(file, 124), 0.0f);
    EXPECT_EQ(at<std::int32_t>(file, 108), 0);
    EXPECT_EQ(at<std::int32_t>(file, 120), 0);
}

TEST_F(AIConfigTest, ResultsMoveTheLevelUpOnAWinAndDownOnALossWithinItsBounds) {
    struct Case {
        float start;
        std::vector<bool> playerWon;
        float level;
    };
    // A win adds 0.1 and a loss takes 0.2, so 1.0 with five wins is 1.5 and two losses bring it to
    // 1.1. The results keep the level between 0.5 and 3.0: 2.95 plus a win is 3.0, 0.6 minus a
    // loss is 0.5, and starts of 5.0 or 0.1 end at 3.0 and 0.5. Offset 124 then equals the level,
    // 16 must be exactly 0.15 divided by it, and 120 counts only this case's results.
    const std::vector<Case> cases{
        {1.0f, {true, true, true, true, true}, 1.5000001f},
        {1.0f, {true, true, true, true, true, false, false}, 1.1f},
        {2.95f, {true}, 3.0f},
        {0.6f, {false}, 0.5f},
        {5.0f, {true}, 3.0f},
        {0.1f, {true}, 0.5f},
    };
    for (const Case& c : cases) {
        ai.setDifficultyLevel(c.start);
        g_config.reserved104 = 7.0f;
        for (bool won : c.playerWon) ai.reportGameResult(won);
        const Bytes file = readFile(AI_CONFIG_FILE);
        EXPECT_FLOAT_EQ(at<float>(file, 116), c.level) << "from " << c.start;
        EXPECT_EQ(at<float>(file, 124), at<float>(file, 116));
        EXPECT_EQ(at<float>(file, 104), 7.0f) << "a result keeps offset 104";
        EXPECT_EQ(at<float>(file, 16), 0.15f / at<float>(file, 116));
        EXPECT_EQ(at<std::int32_t>(file, 120), static_cast<std::int32_t>(c.playerWon.size()));
    }
}

TEST_F(AIConfigTest, WinRateIsZeroBeforeAnyGameThenWinsOverGames) {
    // getWinRate is 0 with no games rather than a division by zero, and 3 wins of 4 give 0.75.
    // resetStats zeroes the counts and writes them, so offset 108 is 0 again.
    ai.resetDifficulty();
    EXPECT_EQ(ai.getWinRate(), 0.0f);
    for (bool won : {true, false, true, true}) ai.reportGameResult(won);
    EXPECT_EQ(ai.getWinRate(), 0.75f);
    EXPECT_EQ(ai.getGamesPlayed(), 4);
    ai.resetStats();
    EXPECT_EQ(ai.getGamesPlayed(), 0);
    EXPECT_EQ(at<std::int32_t>(readFile(AI_CONFIG_FILE), 108), 0);
}

TEST_F(AIConfigTest, ARecordRoundTripsThroughItsFileByteForByte) {
    // serialize writes exactly the record's bytes. Loading them prints nothing and reproduces
    // g_config byte for byte, so a valid file is not adjusted on load.
    const AIConfigData record = playedRecord(2.25f);
    ASSERT_TRUE(record.serialize(AI_CONFIG_FILE));
    EXPECT_EQ(readFile(AI_CONFIG_FILE), bytesOf(record));
    EXPECT_EQ(load(), "");
    EXPECT_EQ(bytesOf(g_config), bytesOf(record));
}

TEST_F(AIConfigTest, AFileOfAnotherSizeOrWithNegativeCountsGivesTheDefaultsAndOneMessage) {
    const Bytes whole = bytesOf(AIConfigData{});
    Bytes negative = whole;
    const std::int32_t minusOne = -1;
    std::memcpy(negative.data() + 120, &minusOne, 4);
    Bytes garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 37 + 11);
    // The bad files are empty, 20 bytes, 129 bytes, 4096 bytes of pattern, and the right size with
    // -1 at offset 120. Setting level to 2 before each load shows that g_config is replaced by the
    // defaults, not kept. Each file must give one message and stay unchanged on disk.
    const std::vector<std::pair<std::string, Bytes>> files{
        {"empty", {}},
        {"short", Bytes(whole.begin(), whole.begin() + 20)},
        {"one byte long", [&] { Bytes b = whole; b.push_back(0); return b; }()},
        {"garbage", garbage},
        {"negative games", negative},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(AI_CONFIG_FILE, bytes);
        g_config.level = 2.0f;
        const std::string errors = load();
        EXPECT_EQ(linesMentioningTheFile(errors), 1) << name << ": " << errors;
        EXPECT_EQ(bytesOf(g_config), bytesOf(AIConfigData{})) << name;
        EXPECT_EQ(readFile(AI_CONFIG_FILE), bytes) << name << ": left as it was until the next write";
    }
}

// Something in the file's place that is no file it can read (a folder; a link to a file that is
// not there now, which may lead to the player's own) gives the defaults, is said once and stays.
TEST_F(AIConfigTest, WhatIsNoReadableFileGivesTheDefaultsAndOneMessageAndStays) {
    // Each kind gets a fresh run. After the load, isConfigLoaded is true. The result reported
    // afterwards must leave the folder or link in place and must not create the missing target's
    // directory.
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a link to nothing");
        FreshRun run;
        if (folder)
            std::filesystem::create_directory(AI_CONFIG_FILE);
        else
            std::filesystem::create_symlink("unmounted/ai_config.dat", AI_CONFIG_FILE);
        const std::string errors = load();
        EXPECT_EQ(linesMentioningTheFile(errors), 1) << errors;
        EXPECT_EQ(bytesOf(g_config), bytesOf(AIConfigData{}));
        EXPECT_TRUE(isConfigLoaded);
        ai.reportGameResult(true);
        EXPECT_EQ(std::filesystem::is_directory(AI_CONFIG_FILE), folder);
        EXPECT_EQ(std::filesystem::is_symlink(AI_CONFIG_FILE), !folder);
        EXPECT_FALSE(std::filesystem::exists("unmounted"));
    }
}

// The player's difficulty and statistics lie in a file this run cannot open or read (tests run as
// root, who reads a mode-000 file, so the reader fails instead). Nothing the run does may replace
// it, whether its first touch of the file is a load or a reset; the difficulty still adapts.
TEST_F(AIConfigTest, AFileThatCannotBeReadIsNeverWrittenOverAndTheRunKeepsItsDifficultyInMemory) {
    const AIConfigData players = playedRecord(2.4f);
    // Both failure kinds are crossed with whether the run's first touch is a load or a reset. The
    // failing reader is installed after serialize, so the player's file is written normally first.
    for (const FailingSaveFileReader::Failure failure : FailingSaveFileReader::BOTH) {
        for (const bool loadFirst : {true, false}) {
            SCOPED_TRACE(std::string{FailingSaveFileReader::name(failure)} + (loadFirst ? "" : ", reset before any load"));
            FreshRun run;
            ASSERT_TRUE(players.serialize(AI_CONFIG_FILE));
            FailingSaveFileReader unreadable{failure};
            vexil::ScopedService<ISaveFileReader> readerSeam{unreadable};

            testing::internal::CaptureStderr();
            if (loadFirst) {
                EXPECT_EQ(ai.getCurrentDifficulty(), 1.0f);
                EXPECT_EQ(bytesOf(g_config), bytesOf(AIConfigData{}));
            } else {
                ai.resetStats();
            }
            ai.reportGameResult(true); // the end of an offline match
            ai.init(*std::make_unique<vexil::EntityManager>()); // the next match start reads again
            // 1.0 plus a win gives 1.1, and a loss then gives 0.9. Init reads the file again and
            // fails, yet the level in memory still moves.
            EXPECT_FLOAT_EQ(g_config.level, 1.1f) << "the result holds in memory";
            EXPECT_EQ(g_config.gamesPlayed, 1);
            ai.reportGameResult(false);
            EXPECT_FLOAT_EQ(ai.getCurrentDifficulty(), 0.9f);
            ai.setDifficultyLevel(2.0f); // the settings screen
            ai.resetDifficulty();
            const std::string errors = testing::internal::GetCapturedStderr();

            // The load or reset, the results, setDifficultyLevel and resetDifficulty together must
            // leave the file's bytes as written, leave no temporary beside it, and produce a
            // single message naming the cause.
            EXPECT_EQ(readFile(AI_CONFIG_FILE), bytesOf(players)) << "the player's file is left as it was";
            EXPECT_TRUE(file_bytes::temporariesBeside(AI_CONFIG_FILE).empty());
            EXPECT_EQ(linesMentioningTheFile(errors), 1) << errors;
            const std::string reason = failure == FailingSaveFileReader::Failure::Open ? "cannot be opened (Permission denied)"
                                                                                     : "cannot be read (Input/output error)";
            EXPECT_NE(errors.find(reason), std::string::npos) << errors;
            EXPECT_NE(errors.find("left as it is"), std::string::npos) << errors;
        }
    }
}

TEST_F(AIConfigTest, ALevelOrSteeringTimeThatCannotSteerIsRecomputedFromAUsableLevel) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        float level;
        float steerTime1;
        float usedLevel;
        bool message;
    };
    const std::vector<Case> cases{
        {"NaN level", nan, 0.15f, 1.0f, true},
        {"infinite level", inf, 0.15f, 3.0f, true},
        {"negative infinite level", -inf, 0.15f, 0.5f, true},
        {"zero level", 0.0f, 0.15f, 0.5f, true},
        {"negative level", -2.0f, 0.15f, 0.5f, true},
        {"NaN steering time", 2.0f, nan, 2.0f, true},
        {"zero steering time", 2.0f, 0.0f, 2.0f, true},
        {"finite level above the range is used", 5.0f, 0.15f, 5.0f, false},
        // Positive and finite, yet dividing or multiplying by them overflows the tuning.
        {"level so near zero its times overflow", 1e-40f, -1.0f, 0.5f, true},
        {"level so large its distances overflow", 1e38f, nan, 3.0f, true},
    };
    // Each record holds 2 wins of 3 games and a bad level or steering time. NaN becomes 1.0,
    // infinity and 1e38 become 3.0, and negative infinity, zero, negatives and 1e-40 become 0.5. A
    // bad steerTime1 alone keeps the level at 2.0 and only re-derives the tuning. 5.0 is finite
    // and kept with no message. Afterwards the tuning must be finite, the statistics must be kept,
    // and init reading the same file must give a finite attackSpeed.
    for (const Case& c : cases) {
        AIConfigData record{};
        record.level = c.level;
        record.steerTime1 = c.steerTime1;
        record.wins = 2;
        record.gamesPlayed = 3;
        ASSERT_TRUE(record.serialize(AI_CONFIG_FILE));
        const std::string errors = load();
        EXPECT_EQ(linesMentioningTheFile(errors), c.message ? 1 : 0) << c.name << ": " << errors;
        EXPECT_EQ(g_config.level, c.usedLevel) << c.name;
        EXPECT_TRUE(std::isfinite(g_config.steerTime1) && g_config.steerTime1 > 0.0f) << c.name;
        for (const float tuning : {g_config.steerTime0, g_config.perceptionInterval0, g_config.perceptionInterval1,
                                   g_config.chargeDistance, g_config.reengageDistance, g_config.reserved88})
            EXPECT_TRUE(std::isfinite(tuning)) << c.name;
        EXPECT_EQ(g_config.gamesPlayed, 3) << c.name << ": the statistics are kept";
        testing::internal::CaptureStderr(); // the match start reads the same file again
        ai.init(*std::make_unique<vexil::EntityManager>());
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::isfinite(ai.attackSpeed)) << c.name;
    }
}

TEST_F(AIConfigTest, CountingOnAFullCounterDoesNotOverflow) {
    AIConfigData record{};
    record.gamesPlayed = std::numeric_limits<std::int32_t>::max();
    record.wins = std::numeric_limits<std::int32_t>::max();
    ASSERT_TRUE(record.serialize(AI_CONFIG_FILE));
    load();
    // With both counters at INT32_MAX, a win leaves gamesPlayed at the maximum instead of wrapping
    // negative, and the win rate stays 1.0.
    ai.reportGameResult(true);
    EXPECT_EQ(ai.getGamesPlayed(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ai.getWinRate(), 1.0f);
}

// A write that cannot complete (here the disk has no room for the temporary file) must neither touch the
// file nor lose what the run has: the next match start, which reads the file again, still plays
// at the level the settings chose and counts the results so far. Once a write gets through, the
// file holds the run's record.
TEST_F(AIConfigTest, ARefusedWriteLeavesTheOldFileWholeAndTheRunKeepsItsDifficulty) {
    for (const bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere ? "a file from an earlier run" : "no file, and none can be made");
        FreshRun run;
        const AIConfigData earlier = playedRecord(1.5f);
        if (fileThere) {
            ASSERT_TRUE(earlier.serialize(AI_CONFIG_FILE));
        }
        // The writer and its seam are held in optionals so that reset() can remove the seam part
        // way through. The seam is built after the writer and removed while the writer still
        // lives.
        std::optional<RefusingSaveFileWriter> full{std::in_place};
        std::optional<vexil::ScopedService<ISaveFileWriter>> writerSeam{std::in_place, *full};

        testing::internal::CaptureStderr();
        ai.init(*std::make_unique<vexil::EntityManager>());
        ai.setDifficultyLevel(2.5f); // the settings screen
        ai.init(*std::make_unique<vexil::EntityManager>());
        EXPECT_FLOAT_EQ(g_config.level, 2.5f) << "the next match plays at the level chosen";
        ai.reportGameResult(true);
        ai.init(*std::make_unique<vexil::EntityManager>());
        const std::string errors = testing::internal::GetCapturedStderr();
        // 2.5 plus a win is 2.6. Each init after a refused write keeps the in-memory level instead
        // of reloading the earlier 1.5 file or the defaults, and matchLevel reports the same
        // value.
        EXPECT_FLOAT_EQ(g_config.level, 2.6f);
        EXPECT_EQ(g_config.gamesPlayed, 1);
        EXPECT_EQ(ai.matchLevel(), 2.6f);
        EXPECT_EQ(std::filesystem::exists(AI_CONFIG_FILE), fileThere);
        if (fileThere) {
            EXPECT_EQ(readFile(AI_CONFIG_FILE), bytesOf(earlier)) << "the old file is whole";
        }
        EXPECT_EQ(linesMentioningTheFile(errors), 1) << "said once a run: " << errors;

        writerSeam.reset(); // room again
        // Once the seam is gone, this loss writes the whole in-memory record, including the
        // earlier win, so the file matches g_config with 2 games.
        ai.reportGameResult(false);
        EXPECT_EQ(readFile(AI_CONFIG_FILE), bytesOf(g_config)) << "the first write that gets through stores it all";
        EXPECT_EQ(g_config.gamesPlayed, 2);
    }
}

// A file read at the start of the run that cannot be read later (a failing disk) is left as it is,
// and the run goes on from the record it already had rather than from the defaults.
TEST_F(AIConfigTest, AFileThatCannotBeReadLaterInTheRunKeepsTheRunsDifficulty) {
    const AIConfigData players = playedRecord(2.4f);
    ASSERT_TRUE(players.serialize(AI_CONFIG_FILE));
    // The first init loads the 2.4 record. With reads failing, the second init keeps it and prints
    // one message. A win then gives 2.5 and 11 games in memory, while the file still holds the
    // record as first written.
    ai.init(*std::make_unique<vexil::EntityManager>());
    ASSERT_EQ(bytesOf(g_config), bytesOf(players));
    FailingSaveFileReader unreadable{FailingSaveFileReader::Failure::Read};
    vexil::ScopedService<ISaveFileReader> readerSeam{unreadable};

    testing::internal::CaptureStderr();
    ai.init(*std::make_unique<vexil::EntityManager>());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bytesOf(g_config), bytesOf(players));
    EXPECT_EQ(linesMentioningTheFile(errors), 1) << errors;
    ai.reportGameResult(true);
    ai.init(*std::make_unique<vexil::EntityManager>());
    EXPECT_FLOAT_EQ(g_config.level, 2.5f);
    EXPECT_EQ(g_config.gamesPlayed, 11);
    EXPECT_EQ(readFile(AI_CONFIG_FILE), bytesOf(players)) << "the file is left as it is";
}

} // namespace
