#pragma once
// Stores a plain record as its raw bytes: derive the record from Serializable<Record>.
//
//   struct SaveData : Serializable<SaveData> { std::int32_t coins{1250}; ... };
//   SaveData data = SaveData::deserialize("./save/player_data.bin");
//   data.serialize("./save/player_data.bin");
//
// The bytes are the record's memory (little-endian on every machine the game runs on), so the
// record must be trivially copyable and its layout is its file format.
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <type_traits>

namespace serialization {

// Writes `size` bytes to `path` through a temporary file beside it that is flushed to disk and
// then renamed over `path`: a crash in the middle leaves the old file whole. Returns whether the
// new bytes are in place; on failure the old file is untouched and the temporary removed. When
// `path` is a symbolic link (a record kept in a synchronised folder, say) the file it leads to is
// the one written, and the link stays; a link that leads nowhere is never replaced.
bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size);

// Whether `path` is a symbolic link whose target is not there (a folder not mounted now, say): a
// record may well lie behind it, so a reader takes it for one it cannot read, not for none at all.
bool isDanglingLink(const std::string& path);
// How a reader says so.
inline const std::string DANGLING_LINK{"is a link to a file that is not there"};

// What reading a whole record from a file found.
enum class WholeRead {
    Read,
    Missing,
    Unreadable, // something is there that could not be read: not a file, or its open or read failed
    WrongSize,
};

struct WholeReadReport {
    WholeRead outcome{WholeRead::Read};
    std::size_t foundSize{0}; // the file's size, when it could be read
    std::string why;          // what made it unreadable, as "cannot be opened (Permission denied)"
};

// Reads exactly `size` bytes of `path` into `bytes`, through ISaveFileReader; anything but a file
// of exactly that size leaves `bytes` alone.
WholeReadReport readWholeFile(const std::string& path, void* bytes, std::size_t size);

} // namespace serialization

template <typename T>
class Serializable {
public:
    // Writes the record's sizeof(T) bytes to `path` (atomically replacing the file); returns false,
    // leaving any old file as it was, when the file cannot be written.
    bool serialize(const std::string& path) const {
        static_assert(std::is_trivially_copyable_v<T>, "a serialised record is stored as raw bytes");
        return serialization::writeFileAtomically(path, static_cast<const T*>(this), sizeof(T));
    }

    // A T read over T's defaults from up to sizeof(T) bytes of `path`; a missing or unreadable
    // file gives the defaults, a shorter one replaces only the leading bytes it holds.
    static T deserialize(const std::string& path) {
        static_assert(std::is_trivially_copyable_v<T>, "a serialised record is stored as raw bytes");
        T record{};
        std::ifstream file{path, std::ios::binary};
        if (file) file.read(reinterpret_cast<char*>(&record), sizeof(T));
        return record;
    }

    // A T read from a file of exactly sizeof(T) bytes; nothing for any other file. `report` says
    // what was found.
    static std::optional<T> deserializeWhole(const std::string& path, serialization::WholeReadReport& report) {
        static_assert(std::is_trivially_copyable_v<T>, "a serialised record is stored as raw bytes");
        T record{};
        report = serialization::readWholeFile(path, &record, sizeof(T));
        if (report.outcome != serialization::WholeRead::Read) return std::nullopt;
        return record;
    }
};
