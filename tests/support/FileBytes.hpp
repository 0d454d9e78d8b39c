#pragma once
// A file's bytes as a test lays them down or finds them, without the game's reader: for setting
// up a record file and for checking what the game left on disk byte for byte.
//
//   file_bytes::writeFile(std::string{SaveFile::PATH}, {0xF4, 0x01});
//   EXPECT_EQ(file_bytes::readFile(AI_CONFIG_FILE), file_bytes::bytesOf(g_config));
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace file_bytes {

using Bytes = std::vector<unsigned char>;

// The whole file; none when it cannot be opened.
inline Bytes readFile(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    return Bytes{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// Replaces the file with `bytes`, making its folder when missing.
inline void writeFile(const std::string& path, const Bytes& bytes) {
    if (const auto folder = std::filesystem::path{path}.parent_path(); !folder.empty())
        std::filesystem::create_directories(folder);
    std::ofstream file{path, std::ios::binary | std::ios::trunc};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names beside the record at `path` that its writes' temporaries take ("<file>.tmp..."): none
// is left once a write is over, whether or not it got through.
inline std::vector<std::string> temporariesBeside(const std::string& path) {
    const std::filesystem::path record{path};
    const std::filesystem::path folder = record.has_parent_path() ? record.parent_path() : ".";
    const std::string prefix = record.filename().string() + ".tmp";
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder, error}, end; !error && entry != end; entry.increment(error))
        if (entry->path().filename().string().starts_with(prefix)) found.push_back(entry->path().filename().string());
    return found;
}

// A record's raw bytes: what its file holds.
template <typename Record>
Bytes bytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>, "a record file holds the record's raw bytes");
    Bytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

} // namespace file_bytes
