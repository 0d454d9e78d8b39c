#pragma once
// The steps by which the files that hold the player's progress reach the disk: the save record and
// the difficulty file "ai_config.dat". RecordFile::write decides what is written where and in what
// order; this does each step. The game writes to the disk (DiskSaveFileWriter.hpp); tests install
// a writer that refuses a step, as a full or read-only disk refuses it, or one that watches the
// steps, with vexil::ScopedService<ISaveFileWriter>: a test run as root writes anywhere.
#include <cstddef>
#include <optional>
#include <string>

class ISaveFileWriter {
public:
    struct Created {
        enum class Failure { None, Create, Write };
        Failure failure{Failure::None};
        int error{0}; // the errno of the failed step
    };

    static ISaveFileWriter& instance(); // the installed writer, else the disk

    virtual ~ISaveFileWriter() = default;

    // Makes a new file at `path` holding `size` bytes, flushed to disk. Only where nothing lies:
    // whatever is there (a file, a link, a pipe) is never opened, and the creation fails with
    // EEXIST. Its permission bits are exactly `permissions` when given, else 0644 less the umask.
    // Create: nothing was made; Write: what was made is taken away again.
    virtual Created create(const std::string& path, std::optional<unsigned> permissions, const void* bytes,
                           std::size_t size) = 0;
    // Puts the file `from` in the place of `to`, at once (rename(2)): 0 or the errno.
    virtual int replace(const std::string& from, const std::string& to) = 0;
    // Flushes `folder`'s list of names to disk, so that a file put in place there outlasts a power
    // cut: 0 or the errno.
    virtual int syncFolder(const std::string& folder) = 0;

protected:
    ISaveFileWriter() = default;
    ISaveFileWriter(const ISaveFileWriter&) = default;
    ISaveFileWriter& operator=(const ISaveFileWriter&) = default;
};
