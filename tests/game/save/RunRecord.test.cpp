// The one record-file policy, run against both of the game's record files: the save record and
// the difficulty file. Each way a file can be found (missing, unreadable, a link to nothing, a
// folder, too long, damaged, a refused write) is one row, and both files must follow it the same
// way: what the run plays with, what it says and how often, and what is left on disk.
#include "save/RunRecord.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "save/AIConfigFile.hpp"
#include "save/SaveFile.hpp"
#include "support/FailingSaveFileReader.hpp"
#include "support/FileBytes.hpp"
#include "support/RefusingSaveFileWriter.hpp"
#include "support/TemporaryWorkingDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using file_bytes::Bytes;
using file_bytes::bytesOf;

// A run of one record file, seen as the record's bytes.
class RunUnderTest {
public:
    virtual ~RunUnderTest() = default;
    virtual Bytes read() = 0;
    virtual bool write(const Bytes& record) = 0;
    virtual bool keepsInMemoryOnly() const = 0;
    virtual bool holdsUnsaved() const = 0;
    virtual SaveDamage takeDamageNotice() = 0;
};

template <typename Layout>
class RunOf final : public RunUnderTest {
public:
    using Record = typename Layout::Record;
    Bytes read() override { return bytesOf(run_.read()); }
    bool write(const Bytes& bytes) override {
        Record record{};
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<unsigned char*>(&record));
        return run_.write(record);
    }
    bool keepsInMemoryOnly() const override { return run_.keepsInMemoryOnly(); }
    bool holdsUnsaved() const override { return run_.holdsUnsaved(); }
    SaveDamage takeDamageNotice() override { return run_.takeDamageNotice(); }

private:
    RunRecord<Layout> run_;
};

// One of the game's record files, with records of its own layout.
struct RecordFileUnderTest {
    const char* name;
    std::string path;
    Bytes defaults;     // the default record
    Bytes players;      // a record some play made
    Bytes changed;      // what the run writes
    Bytes damaged;      // a record of the right size that no play makes
    Bytes damagedGives; // what the run plays with instead
    std::string damagedSaid;
    Bytes longGives; // what the run plays with for `players` with bytes after it
    bool createdWhenMissing;
    std::function<std::unique_ptr<RunUnderTest>()> newRun;
};

RecordFileUnderTest saveFile() {
    SaveData players{};
    players.coins = 777;
    players.unlockedKnights[5] = 1;
    players.equippedKnight = 5;
    SaveData changed = players;
    changed.coins = 627;
    changed.unlockedKnights[2] = 1;
    SaveData damaged = players;
    damaged.coins = -40;
    SaveData mended = players;
    mended.coins = 0;
    return {"the save record", std::string{SaveFile::PATH}, bytesOf(SaveData{}), bytesOf(players), bytesOf(changed),
            bytesOf(damaged), bytesOf(mended), "values out of range mended: -40 coins became 0",
            bytesOf(players) /* its first 16 bytes */, false, [] { return std::make_unique<RunOf<SaveFile>>(); }};
}

RecordFileUnderTest difficultyFile() {
    AIConfigData players{};
    players.setTuningFromLevel(2.4f);
    players.wins = 7;
    players.losses = 3;
    players.gamesPlayed = 10;
    AIConfigData changed = players;
    changed.setTuningFromLevel(2.5f);
    changed.gamesPlayed = 11;
    AIConfigData damaged = players;
    damaged.losses = -3;
    return {"the difficulty file", AI_CONFIG_FILE, bytesOf(AIConfigData{}), bytesOf(players), bytesOf(changed),
            bytesOf(damaged), bytesOf(AIConfigData{}), "negative match counts; using the default difficulty",
            bytesOf(AIConfigData{}) /* a file of another size is given up */, true,
            [] { return std::make_unique<RunOf<AIConfigFile>>(); }};
}

// What lies in a path, to tell whether a run left it as it was.
std::string whatLiesAt(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return "nothing";
    if (status.type() == fs::file_type::symlink) return "a link to " + fs::read_symlink(path).string();
    if (status.type() == fs::file_type::directory) {
        std::string inside = "a folder holding";
        for (const auto& entry : fs::directory_iterator{path})
            inside += " " + entry.path().filename().string();
        return inside;
    }
    std::string bytes = "a file of";
    for (const unsigned char byte : file_bytes::readFile(path))
        bytes += " " + std::to_string(byte);
    return bytes;
}

// The file's place set up for one row; clear() takes the obstacle away again.
struct Scene {
    const RecordFileUnderTest& file;
    std::optional<FailingSaveFileReader> reader;
    std::optional<vexil::ScopedService<ISaveFileReader>> readerSeam;
    std::optional<RefusingSaveFileWriter> writer;
    std::optional<vexil::ScopedService<ISaveFileWriter>> writerSeam;

    void failReads(FailingSaveFileReader::Failure failure) {
        file_bytes::writeFile(file.path, file.players);
        reader.emplace(failure);
        readerSeam.emplace(*reader);
    }
    void refuseWrites() {
        file_bytes::writeFile(file.path, file.players);
        writer.emplace();
        writerSeam.emplace(*writer);
    }
    void clear() {
        readerSeam.reset();
        writerSeam.reset();
        std::error_code ignored;
        if (fs::is_symlink(fs::symlink_status(file.path, ignored)) || fs::is_directory(file.path, ignored))
            fs::remove_all(file.path, ignored);
    }
};

enum class Gives { Defaults, Players, Long, Damaged };

struct Outcome {
    const char* what;
    std::function<void(Scene&)> setUp;
    Gives gives;
    SaveDamage notice;
    bool stored;        // the run's writes get through
    const char* said;   // part of the one line said for the whole run (a damaged or long file's is its layout's)
    bool laterStores;   // once the obstacle is gone, the same run's next write gets through
};

const Outcome outcomes[] = {
    {"missing", [](Scene&) {}, Gives::Defaults, SaveDamage::None, true, "", true},
    {"unreadable: the open is refused",
     [](Scene& scene) { scene.failReads(FailingSaveFileReader::Failure::Open); }, Gives::Defaults,
     SaveDamage::Unreadable, false, "cannot be opened (Permission denied); it is left as it is", false},
    {"unreadable: the read fails midway",
     [](Scene& scene) { scene.failReads(FailingSaveFileReader::Failure::Read); }, Gives::Defaults,
     SaveDamage::Unreadable, false, "cannot be read (Input/output error); it is left as it is", false},
    {"a link to nothing",
     [](Scene& scene) {
         if (const auto folder = fs::path{scene.file.path}.parent_path(); !folder.empty()) fs::create_directories(folder);
         fs::create_symlink("unmounted/record", scene.file.path);
     },
     Gives::Defaults, SaveDamage::Unreadable, false, "is a link to a file that is not there; it is left as it is", false},
    {"a folder",
     [](Scene& scene) { file_bytes::writeFile(scene.file.path + "/inside", {1}); }, Gives::Defaults,
     SaveDamage::Unreadable, false, "is not a file; it is left as it is", false},
    {"too long",
     [](Scene& scene) {
         Bytes longer = scene.file.players;
         longer.insert(longer.end(), {9, 9, 9});
         file_bytes::writeFile(scene.file.path, longer);
     },
     Gives::Long, SaveDamage::Mended, true, "", true},
    {"damaged", [](Scene& scene) { file_bytes::writeFile(scene.file.path, scene.file.damaged); }, Gives::Damaged,
     SaveDamage::Mended, true, "", true},
    {"a refused write", [](Scene& scene) { scene.refuseWrites(); }, Gives::Players, SaveDamage::None, false,
     "cannot be saved: its temporary file cannot be made (No space left on device)", true},
};

Bytes expectedRecord(const RecordFileUnderTest& file, Gives gives) {
    switch (gives) {
    case Gives::Defaults: return file.defaults;
    case Gives::Players: return file.players;
    case Gives::Long: return file.longGives;
    case Gives::Damaged: return file.damagedGives;
    }
    return {};
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

TEST(RunRecord, BothRecordFilesFollowOnePolicyForEveryWayTheFileIsFound) {
    for (const RecordFileUnderTest& file : {saveFile(), difficultyFile()}) {
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string{file.name} + ", " + outcome.what);
            TemporaryWorkingDirectory directory;
            Scene scene{file, {}, {}, {}, {}};
            outcome.setUp(scene);
            const std::string before = whatLiesAt(file.path);
            const std::unique_ptr<RunUnderTest> run = file.newRun();

            testing::internal::CaptureStderr();
            const Bytes first = run->read();
            const Bytes again = run->read(); // every scene, or every match start, reads the run's record
            const SaveDamage notice = run->takeDamageNotice();
            if (before == "nothing" && file.createdWhenMissing) {
                EXPECT_EQ(file_bytes::readFile(file.path), file.defaults) << "a missing file is made at once";
            } else {
                EXPECT_EQ(whatLiesAt(file.path), before) << "reading changes nothing on disk";
            }
            const bool firstWrite = run->write(file.changed);
            const bool secondWrite = run->write(file.changed); // the shop writes again on leaving
            const Bytes afterWrites = run->read();
            const std::string said = testing::internal::GetCapturedStderr();

            const Bytes expected = expectedRecord(file, outcome.gives);
            EXPECT_EQ(first, expected);
            EXPECT_EQ(again, expected);
            EXPECT_EQ(notice, outcome.notice);
            EXPECT_EQ(run->takeDamageNotice(), SaveDamage::None) << "told once";
            EXPECT_EQ(firstWrite, outcome.stored);
            EXPECT_EQ(secondWrite, outcome.stored);
            EXPECT_EQ(run->holdsUnsaved(), !outcome.stored);
            EXPECT_EQ(run->keepsInMemoryOnly(), outcome.notice == SaveDamage::Unreadable);
            EXPECT_EQ(afterWrites, file.changed) << "the run holds what it wrote, stored or not";

            const bool saysSomething = outcome.notice != SaveDamage::None || !outcome.stored;
            EXPECT_EQ(lines(said), saysSomething ? 1 : 0) << "said once a run: " << said;
            if (saysSomething) {
                EXPECT_NE(said.find("torvane: " + file.path + ": "), std::string::npos) << said;
            }
            const std::string part = outcome.gives == Gives::Damaged ? file.damagedSaid
                                     : outcome.gives == Gives::Long ? "holds " + std::to_string(file.players.size() + 3) + " bytes"
                                                                     : outcome.said;
            EXPECT_NE(said.find(part), std::string::npos) << said;
            if (outcome.stored) {
                EXPECT_EQ(file_bytes::readFile(file.path), file.changed);
            } else {
                EXPECT_EQ(whatLiesAt(file.path), before) << "what the run could not read or write is left as it was";
            }
            EXPECT_TRUE(file_bytes::temporariesBeside(file.path).empty()) << "no temporary left behind";

            scene.clear();
            const std::string cleared = whatLiesAt(file.path);
            testing::internal::CaptureStderr();
            EXPECT_EQ(run->write(file.players), outcome.laterStores);
            testing::internal::GetCapturedStderr();
            if (outcome.laterStores) {
                EXPECT_EQ(file_bytes::readFile(file.path), file.players) << "the next write that gets through stores it all";
            } else {
                EXPECT_EQ(whatLiesAt(file.path), cleared) << "the run that could not read the file never writes it";
            }
        }
    }
}

// The difficulty file is read again at every match start: a fault found again is not news, but
// the same fault after a sound file is.
TEST(RunRecord, AFaultFoundAgainIsSaidOnceAndAgainAfterASoundRead) {
    const RecordFileUnderTest file = difficultyFile();
    TemporaryWorkingDirectory directory;
    RunRecord<AIConfigFile> run;
    testing::internal::CaptureStderr();
    file_bytes::writeFile(file.path, file.damaged);
    run.read();
    run.read();
    const int saidForTwoReads = lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(saidForTwoReads, 1);

    testing::internal::CaptureStderr();
    file_bytes::writeFile(file.path, file.players);
    run.read();
    file_bytes::writeFile(file.path, file.damaged);
    run.read();
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()), 1) << "the same fault after a sound file is news";
}
