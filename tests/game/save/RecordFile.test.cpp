// The record files' writer on a real disk, against what may lie in a record's folder: nothing that
// already lies under a name it might use is opened, the record keeps its permission bits, a link
// it cannot follow is told as what it is, and the rename is made to last.
#include "save/RecordFile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ServiceSeam.hpp"
#include "save/DiskSaveFileWriter.hpp"
#include "support/FileBytes.hpp"
#include "support/RefusingSaveFileWriter.hpp"
#include "support/TemporaryWorkingDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using file_bytes::Bytes;

const std::string RECORD = "save/player_data.bin";
const Bytes OLD_BYTES{1, 2, 3, 4};
const Bytes NEW_BYTES{9, 8, 7, 6, 5};

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_{::umask(mask)} {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

void lay(const std::string& path, const Bytes& bytes, unsigned mode) {
    file_bytes::writeFile(path, bytes);
    fs::permissions(path, static_cast<fs::perms>(mode));
}

std::string describeFile(const Bytes& bytes, unsigned mode) {
    char described[32];
    std::snprintf(described, sizeof described, "a file of mode %04o holding", mode);
    std::string text = described;
    for (const unsigned char byte : bytes) text += " " + std::to_string(byte);
    return text;
}

// Everything below the working directory, opening nothing but plain files (a pipe's open would wait).
std::map<std::string, std::string> whatLiesHere() {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{"."}) {
        const fs::file_status status = entry.symlink_status();
        const std::string path = entry.path().lexically_relative(".").string();
        switch (status.type()) {
        case fs::file_type::regular:
            found[path] = describeFile(file_bytes::readFile(path), static_cast<unsigned>(status.permissions() & fs::perms::all));
            break;
        case fs::file_type::symlink: found[path] = "a link to " + fs::read_symlink(entry.path()).string(); break;
        case fs::file_type::fifo: found[path] = "a pipe"; break;
        case fs::file_type::directory: found[path] = "a folder"; break;
        default: found[path] = "something else"; break;
        }
    }
    return found;
}

// The write on a thread of its own, so that a write stalled by something in the folder fails the
// test within seconds instead of hanging it: every pipe there is then opened for reading, which
// lets a stalled open through.
RecordWrite writeWithinSeconds(const std::string& path, const Bytes& bytes) {
    std::future<RecordWrite> writing =
        std::async(std::launch::async, [&] { return RecordFile::write(path, bytes.data(), bytes.size()); });
    if (writing.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return writing.get();
    ADD_FAILURE() << "the write stalled on something that lies in the record's folder";
    std::vector<int> readers;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{"."})
        if (entry.symlink_status().type() == fs::file_type::fifo)
            readers.push_back(::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    RecordWrite result = writing.get();
    for (const int reader : readers) ::close(reader);
    return result;
}

struct PlantedFolder {
    const char* what;
    mode_t umask;
    std::function<void()> plant; // what lies in the working directory before the write
    const char* writtenFile;     // the file that holds the new bytes, when the write gets through
    unsigned mode;               // its permission bits then
    const char* refusedBecause;  // when the write is refused: part of its reason
};

} // namespace

TEST(RecordFile, TheWriterOpensNothingThatLiesThereKeepsTheRecordsBitsAndSaysWhatALinkIs) {
    const PlantedFolder rows[] = {
        {"a pipe at the name the temporary had in older versions", 022,
         [] {
             lay(RECORD, OLD_BYTES, 0644);
             ASSERT_EQ(::mkfifo((RECORD + ".tmp").c_str(), 0644), 0);
         },
         "save/player_data.bin", 0644, nullptr},
        {"a read-only temporary left by a crash", 022,
         [] {
             lay(RECORD, OLD_BYTES, 0644);
             lay(RECORD + ".tmp", {0xEE, 0xEE}, 0400);
         },
         "save/player_data.bin", 0644, nullptr},
        {"a private record", 022, [] { lay(RECORD, OLD_BYTES, 0600); }, "save/player_data.bin", 0600, nullptr},
        {"a record shared with its group, under a narrower umask", 077, [] { lay(RECORD, OLD_BYTES, 0664); },
         "save/player_data.bin", 0664, nullptr},
        {"a private record reached through a link", 022,
         [] {
             lay("elsewhere/data.bin", OLD_BYTES, 0600);
             fs::create_directories("save");
             fs::create_symlink("../elsewhere/data.bin", RECORD);
         },
         "elsewhere/data.bin", 0600, nullptr},
        {"a new record under umask 022", 022, [] { fs::create_directories("save"); }, "save/player_data.bin", 0644, nullptr},
        {"a new record under umask 027", 027, [] { fs::create_directories("save"); }, "save/player_data.bin", 0640,
         nullptr},
        {"a loop of links", 022,
         [] {
             fs::create_directories("save");
             fs::create_symlink("other", RECORD);
             fs::create_symlink("player_data.bin", "save/other");
         },
         nullptr, 0, "it is a link that cannot be followed (Too many levels of symbolic links)"},
    };
    for (const PlantedFolder& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryWorkingDirectory directory;
        const ScopedUmask umask{row.umask};
        row.plant();
        std::map<std::string, std::string> expected = whatLiesHere();
        if (row.writtenFile != nullptr) expected[row.writtenFile] = describeFile(NEW_BYTES, row.mode);

        const RecordWrite written = writeWithinSeconds(RECORD, NEW_BYTES);

        EXPECT_EQ(written.written, row.writtenFile != nullptr) << written.why;
        if (row.refusedBecause != nullptr) {
            EXPECT_NE(written.why.find(row.refusedBecause), std::string::npos) << written.why;
        }
        EXPECT_EQ(whatLiesHere(), expected) << "only the record changes, and no temporary is left";
    }
}

namespace {

// Lets every step through to the disk, noting each, and what the record held when its folder was
// flushed.
class WatchingSaveFileWriter final : public ISaveFileWriter {
public:
    explicit WatchingSaveFileWriter(std::string record) : record_{std::move(record)} {}

    std::vector<std::string> steps;
    Bytes recordWhenFlushed;

    Created create(const std::string& path, std::optional<unsigned> permissions, const void* bytes,
                   std::size_t size) override {
        steps.push_back("create");
        return disk_.create(path, permissions, bytes, size);
    }
    int replace(const std::string& from, const std::string& to) override {
        steps.push_back("replace " + here(to));
        return disk_.replace(from, to);
    }
    int syncFolder(const std::string& folder) override {
        steps.push_back("flush " + here(folder));
        recordWhenFlushed = file_bytes::readFile(record_);
        return disk_.syncFolder(folder);
    }

private:
    // A path as seen from the working directory, whether the writer gave it so or whole.
    static std::string here(const std::string& path) {
        return fs::absolute(path).lexically_normal().lexically_relative(fs::current_path()).string();
    }

    std::string record_;
    DiskSaveFileWriter disk_;
};

} // namespace

// The folder holds the rename: it is flushed after it, and it is the folder of the file replaced.
TEST(RecordFile, TheFolderOfTheReplacedFileIsFlushedOnceTheRenameIsDone) {
    struct Case {
        const char* what;
        std::string path;
        std::function<void()> plant;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"a record in a folder", RECORD, [] { lay(RECORD, OLD_BYTES, 0644); },
         {"create", "replace save/player_data.bin", "flush save"}},
        {"a record beside the game", "ai_config.dat", [] {}, {"create", "replace ai_config.dat", "flush ."}},
        {"a record reached through a link", RECORD,
         [] {
             lay("elsewhere/data.bin", OLD_BYTES, 0644);
             fs::create_directories("save");
             fs::create_symlink("../elsewhere/data.bin", RECORD);
         },
         {"create", "replace elsewhere/data.bin", "flush elsewhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryWorkingDirectory directory;
        c.plant();
        WatchingSaveFileWriter watching{c.path};
        const vexil::ScopedService<ISaveFileWriter> seam{watching};

        ASSERT_TRUE(RecordFile::write(c.path, NEW_BYTES.data(), NEW_BYTES.size()).written);
        EXPECT_EQ(watching.steps, c.steps);
        EXPECT_EQ(watching.recordWhenFlushed, NEW_BYTES) << "the folder is flushed after the rename";
    }
}

// A step the disk refuses leaves the old record whole, says which step and why, and leaves no
// temporary behind.
TEST(RecordFile, ARefusedStepLeavesTheOldRecordAndNoTemporary) {
    using Step = RefusingSaveFileWriter::Step;
    struct Case {
        Step step;
        int error;
        const char* why;
    };
    for (const Case& c : {Case{Step::Create, ENOSPC, "its temporary file cannot be made (No space left on device)"},
                          Case{Step::Write, EIO, "it cannot be written (Input/output error)"},
                          Case{Step::Replace, EROFS, "it cannot be replaced (Read-only file system)"}}) {
        SCOPED_TRACE(RefusingSaveFileWriter::name(c.step));
        TemporaryWorkingDirectory directory;
        lay(RECORD, OLD_BYTES, 0644);
        RefusingSaveFileWriter refusing{c.step, c.error};
        const vexil::ScopedService<ISaveFileWriter> seam{refusing};

        const RecordWrite written = RecordFile::write(RECORD, NEW_BYTES.data(), NEW_BYTES.size());

        EXPECT_FALSE(written.written);
        EXPECT_EQ(written.why, c.why);
        EXPECT_EQ(file_bytes::readFile(RECORD), OLD_BYTES);
        EXPECT_TRUE(file_bytes::temporariesBeside(RECORD).empty());
    }
}
