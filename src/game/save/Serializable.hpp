#pragma once
// A plain record stored as its raw bytes: derive the record from Serializable<Record>. The bytes
// are the record's memory (little-endian on every machine the game runs on), so the record must be
// trivially copyable and its layout is its file format. A record file is read only through
// RecordFile::read, under the run's policy (RunRecord.hpp).
#include <string>
#include <type_traits>

#include "save/RecordFile.hpp"

template <typename T>
class Serializable {
public:
    // Writes the record's sizeof(T) bytes to `path` (atomically replacing the file, see
    // RecordFile::write); false, leaving any old file as it was, when the file cannot be written.
    bool serialize(const std::string& path) const {
        static_assert(std::is_trivially_copyable_v<T>, "a serialised record is stored as raw bytes");
        return RecordFile::write(path, static_cast<const T*>(this), sizeof(T)).written;
    }
};
