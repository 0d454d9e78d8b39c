#pragma once
// The one reader and writer of the files that hold the player's progress as raw records: the save
// record and the difficulty file. What a run does with what they find is RunRecord's (RunRecord.hpp);
// what a record's bytes mean is its layout's (SaveFile.hpp, AIConfigFile.hpp).
#include <cstddef>
#include <string>

// What reading a record file found.
struct RecordRead {
    enum class Found {
        Missing,    // nothing is there (the normal first run): nothing was read
        Unreadable, // something is there that this game cannot read as its record: a link to a
                    // file that is not there now, a path that cannot be looked at, a folder or
                    // anything else that is not a file, a file whose open or read fails. It may
                    // hold all the player had, so it must outlive the run untouched.
        Read,       // a file, read: its leading bytes lie over the record
    };
    Found found{Found::Missing};
    std::size_t size{0}; // Read: the file's size in bytes, which need not be the record's
    std::string why;     // Unreadable: what stood in the way, as "cannot be opened (Permission denied)"
};

// What writing a record file did.
struct RecordWrite {
    bool written{false}; // the new bytes are in place
    std::string why;     // not written: what refused it, as "its temporary file cannot be made (No space left on device)"
};

namespace RecordFile {

// Reads the file at `path` through ISaveFileReader: up to `size` bytes of it are copied over the
// start of `record`, the rest of `record` stays as it was (so a record passed in with its defaults
// keeps them where a short file ends). Only a Read finding touches `record`, and never with a
// byte of a failed read.
RecordRead read(const std::string& path, void* record, std::size_t size);

// Writes `size` bytes to `path` (creating its folder when missing) through ISaveFileWriter, as an
// atomic replace: a new temporary file beside it, "<file>.tmp-" and twelve random hex digits, is
// created exclusively, so nothing that already lies there (a pipe, a link, a crash's leftover) is
// ever opened; it takes the old file's permission bits (a new record gets 0644 less the umask), is
// flushed to disk and renamed over `path`, and then the folder is flushed so that the rename
// outlasts a power cut. A crash in the middle leaves the old file whole, and a refused write
// leaves the old file untouched and no temporary behind. When `path` is a symbolic link (a record
// kept in a synchronised folder, say) the file it leads to is the one written, and the link stays;
// a link that leads nowhere, or round in a loop, is never replaced.
RecordWrite write(const std::string& path, const void* bytes, std::size_t size);

} // namespace RecordFile
