#pragma once
// A record file as one run of the game holds it: the one policy that the save record and the
// difficulty file follow, each with its own layout (SaveFile.hpp, AIConfigFile.hpp).
//
// - The run's record lives in memory and is the truth for the run. The file is read at its first
//   use, and again at later uses only when the layout asks for it (the difficulty is read again at
//   every match start) and the file holds the run's record (the last write got through).
// - A file that is there but cannot be read as the record (a folder or anything else that is not a
//   file in its place, a link to a file that is not there now, a failed open or read) may hold all
//   the player had: it is never written over, moved or replaced. The run keeps its record in
//   memory only, from the defaults when it had none yet, and says so once on the error stream.
// - A write the file system refuses leaves the old file whole: the run keeps what it wrote, says so
//   once, and the next write that gets through stores it all.
// - The bytes of a file are taken in as its layout says (mended, or given up for the defaults),
//   with one line on the error stream that is not said again while the following reads find the
//   same fault; a sound read forgets it.
// - A write before any read reads first: it must learn whether the file may be written over.
// One object is one run (a test makes a fresh one for a fresh run), and "once" is once for it.
//
// A layout names:
//   using Record = ...;                          // trivially copyable: its bytes are the file
//   static constexpr std::string_view PATH;      // the file
//   static constexpr std::string_view HELD;      // what the run keeps, for the error stream: "difficulty"
//   static constexpr RecordReads READS;          // when the file is read
//   static constexpr bool CREATED_WHEN_MISSING;  // a missing file is written with the defaults at once
//   static std::string takeIn(Record& record, std::size_t fileSize);
//       // makes a read file's bytes (lying over the defaults in `record`) the run's record;
//       // returns what was wrong with them, empty when nothing was
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "save/RecordFile.hpp"
#include "save/SaveDamage.hpp"

// When a run reads its record file.
enum class RecordReads {
    OnFirstUse, // once: later changes to the file do not undo the run's record
    OnEveryUse, // at every read the file may answer (after a write that got through)
};

namespace runRecord {
// "torvane: <path>: <what>" on the error stream.
void say(std::string_view path, std::string_view what);
// What a run says when it finds a file it cannot read, and when a write of it is refused.
std::string leftAsItIs(std::string_view why, std::string_view held, bool fromDefaults);
std::string notWritten(std::string_view why, std::string_view held);
} // namespace runRecord

template <typename Layout>
class RunRecord {
public:
    using Record = typename Layout::Record;
    static_assert(std::is_trivially_copyable_v<Record>, "a record file holds the record's raw bytes");

    // The run's record: read from the file when the policy above says so, else the one held.
    Record read() {
        if (held_ && (memoryOnly_ || unsaved_ || Layout::READS == RecordReads::OnFirstUse)) return *held_;
        const bool first = !held_;
        Record record{};
        const RecordRead found = RecordFile::read(path(), &record, sizeof record);
        switch (found.found) {
        case RecordRead::Found::Missing:
            lastFault_.clear();
            held_ = record;
            if (Layout::CREATED_WHEN_MISSING) store(record);
            return *held_;
        case RecordRead::Found::Unreadable:
            memoryOnly_ = true;
            if (first) damage_ = SaveDamage::Unreadable;
            runRecord::say(Layout::PATH, runRecord::leftAsItIs(found.why, Layout::HELD, first));
            if (first) held_ = record;
            return *held_;
        case RecordRead::Found::Read:
            break;
        }
        const std::string fault = Layout::takeIn(record, found.size);
        if (fault.empty())
            lastFault_.clear();
        else if (fault != lastFault_)
            runRecord::say(Layout::PATH, lastFault_ = fault);
        if (first) damage_ = fault.empty() ? SaveDamage::None : SaveDamage::Mended;
        held_ = record;
        return *held_;
    }

    // Makes `record` the run's record and stores it; false when it is not in the file (the file is
    // left as it was, and the run goes on with `record`).
    bool write(const Record& record) {
        if (!held_) read();
        held_ = record;
        if (memoryOnly_) {
            unsaved_ = true;
            return false;
        }
        return store(record);
    }

    // Whether the run's record is not in the file (its last write was refused, or the file is left
    // as it is).
    bool holdsUnsaved() const { return unsaved_; }
    // Whether the file could not be read: the run keeps its record in memory only, and never writes.
    bool keepsInMemoryOnly() const { return memoryOnly_; }
    // How the first read found the file, told once: later calls give None. Reads first when
    // nothing has yet.
    SaveDamage takeDamageNotice() {
        if (!held_) read();
        const SaveDamage found = damage_;
        damage_ = SaveDamage::None;
        return found;
    }

private:
    static std::string path() { return std::string{Layout::PATH}; }

    bool store(const Record& record) {
        const RecordWrite written = RecordFile::write(path(), &record, sizeof record);
        unsaved_ = !written.written;
        if (unsaved_ && !refusalSaid_) {
            refusalSaid_ = true;
            runRecord::say(Layout::PATH, runRecord::notWritten(written.why, Layout::HELD));
        }
        return written.written;
    }

    std::optional<Record> held_; // none until the first read
    bool memoryOnly_{false};     // the file could not be read: it is left as it is for the whole run
    bool unsaved_{false};        // the file does not hold held_
    bool refusalSaid_{false};
    std::string lastFault_;      // what was last said about the file's bytes
    SaveDamage damage_{SaveDamage::None}; // as the first read found the file, until it is told
};
