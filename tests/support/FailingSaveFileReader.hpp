#pragma once
// A save (or difficulty) file reader whose open or read fails as a file without read permission or a failing disk
// makes them fail; tests run as root, who opens a file of mode 000 all the same. Install it with
// vexil::ScopedService<ISaveFileReader>; it never looks at the file.
//
//   FailingSaveFileReader unreadable{FailingSaveFileReader::Failure::Open};
//   vexil::ScopedService<ISaveFileReader> seam{unreadable};
#include <cerrno>
#include <cstring>
#include <string_view>

#include "save/ISaveFileReader.hpp"

class FailingSaveFileReader final : public ISaveFileReader {
public:
    enum class Failure {
        Open, // permission denied
        Read, // an I/O error after a few bytes, which must not be taken for a short record
    };
    static constexpr Failure BOTH[] = {Failure::Open, Failure::Read};

    explicit FailingSaveFileReader(Failure failure) : failure_{failure} {}

    Result readStart(const std::string&, unsigned char* bytes, std::size_t capacity) override {
        if (failure_ == Failure::Open)
            return {Outcome::OpenFailed, 0, EACCES};
        const std::size_t partial = capacity < 5 ? capacity : 5;
        std::memset(bytes, 0xEE, partial);
        return {Outcome::ReadFailed, partial, EIO};
    }

    static std::string_view name(Failure failure) {
        return failure == Failure::Open ? "the open is refused" : "the read fails midway";
    }

private:
    Failure failure_;
};
