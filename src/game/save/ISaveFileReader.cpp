/*
 * Uses the disk reader when no other reader is installed, and words a failed result for the error
 * stream.
 */
#include "save/ISaveFileReader.hpp"

#include <cstring>

#include "ServiceSeam.hpp"
#include "save/DiskSaveFileReader.hpp"

template <>
ISaveFileReader& vexil::ServiceSeam<ISaveFileReader>::fallback() {
    static DiskSaveFileReader disk;
    return disk;
}

ISaveFileReader& ISaveFileReader::instance() { return vexil::ServiceSeam<ISaveFileReader>::get(); }

std::string ISaveFileReader::failureText(const Result& result) {
    // Any outcome other than OpenFailed is worded as a read failure, so this is meant for results
    // that failed.
    const char* failed = result.outcome == Outcome::OpenFailed ? "cannot be opened (" : "cannot be read (";
    return failed + std::string{std::strerror(result.error)} + ")";
}
