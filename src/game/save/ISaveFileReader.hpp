#pragma once
// Opens and reads the bytes of the files that hold the player's progress: the save record and the
// difficulty file "ai_config.dat". The game reads the disk (DiskSaveFileReader.hpp); tests install
// a reader whose open or read fails, as a file without read permission or a failing disk makes
// them fail, with vexil::ScopedService<ISaveFileReader>: a test run as root reads any file.
#include <cstddef>
#include <string>

class ISaveFileReader {
public:
    enum class Outcome { Read, OpenFailed, ReadFailed };
    struct Result {
        Outcome outcome{Outcome::Read};
        std::size_t count{0}; // the bytes placed in the buffer; only whole when read
        int error{0};         // the errno of a failed open or read
    };

    static ISaveFileReader& instance(); // the installed reader, else the disk
    // What went wrong with a read that did not succeed, for the error stream:
    // "cannot be opened (Permission denied)", "cannot be read (Input/output error)".
    static std::string failureText(const Result& result);

    virtual ~ISaveFileReader() = default;
    // Reads up to `capacity` bytes from the start of the file at `path` into `bytes`.
    virtual Result readStart(const std::string& path, unsigned char* bytes, std::size_t capacity) = 0;

protected:
    ISaveFileReader() = default;
    ISaveFileReader(const ISaveFileReader&) = default;
    ISaveFileReader& operator=(const ISaveFileReader&) = default;
};
