#include "save/RecordFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "save/ISaveFileReader.hpp"
#include "save/ISaveFileWriter.hpp"

namespace RecordFile {

namespace {

namespace fs = std::filesystem;

// Names drawn for a temporary before a write gives up: one is taken only by a crash's leftover or
// by someone else's file, so a handful in a row means the folder is being played with.
constexpr int TEMPORARY_NAME_DRAWS = 16;

RecordRead unreadable(std::string why) { return {RecordRead::Found::Unreadable, 0, std::move(why)}; }

RecordWrite refused(const std::string& what, int error) {
    return {false, what + " (" + std::string{std::strerror(error)} + ")"};
}

// Whether `path` is a symbolic link whose target is not there (a folder not mounted now, say): a
// record may well lie behind it, so it is one that cannot be read, not none at all.
bool isDanglingLink(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return false;
    return !fs::exists(path, error) && !error;
}

// A name beside `destination` for its temporary. Random, so a name left by a crash, or one that
// someone else holds, is only a reason to draw again.
std::string temporaryBeside(const std::string& destination) {
    static thread_local std::mt19937_64 draw{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%012llx",
                  static_cast<unsigned long long>(draw() & 0xFFFFFFFFFFFFull));
    return destination + suffix;
}

// Why a link in the record's place leads to no file a write could replace.
std::string whyUnfollowable(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return "it is a link to a file that is not there";
    return "it is a link that cannot be followed (" + error.message() + ")"; // a loop of links, say
}

} // namespace

RecordRead read(const std::string& path, void* record, std::size_t size) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) // a plain file where its folder should be, too
        return isDanglingLink(path) ? unreadable("is a link to a file that is not there") : RecordRead{};
    if (error) // a folder on the way that may not be searched, say: a record may lie behind it
        return unreadable("cannot be looked at (" + error.message() + ")");
    if (status.type() != fs::file_type::regular) // a folder; a pipe, whose read would never end
        return unreadable("is not a file");

    // One byte more than the record tells a long file from an exact one without trusting its size.
    std::vector<unsigned char> bytes(size + 1);
    const ISaveFileReader::Result got = ISaveFileReader::instance().readStart(path, bytes.data(), bytes.size());
    if (got.outcome != ISaveFileReader::Outcome::Read) return unreadable(ISaveFileReader::failureText(got));
    std::memcpy(record, bytes.data(), got.count < size ? got.count : size);
    std::size_t found = got.count;
    if (found > size) {
        const auto whole = fs::file_size(path, error);
        if (!error) found = static_cast<std::size_t>(whole);
    }
    return {RecordRead::Found::Read, found, ""};
}

RecordWrite write(const std::string& path, const void* bytes, std::size_t size) {
    std::error_code error;
    if (const fs::path folder = fs::path{path}.parent_path(); !folder.empty()) {
        fs::create_directories(folder, error);
        if (error) return {false, folder.string() + " cannot be made a folder (" + error.message() + ")"};
    }
    std::string destination = path;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        destination = fs::canonical(path, error).string();
        if (error) return {false, whyUnfollowable(error)};
    }

    // A record the player made private stays private: the new file takes the old one's bits.
    std::optional<unsigned> permissions;
    if (const fs::file_status old = fs::status(destination, error); fs::is_regular_file(old))
        permissions = static_cast<unsigned>(old.permissions() & fs::perms::all);

    ISaveFileWriter& disk = ISaveFileWriter::instance();
    std::string temporary;
    ISaveFileWriter::Created made;
    for (int draw = 0; draw < TEMPORARY_NAME_DRAWS; ++draw) {
        temporary = temporaryBeside(destination);
        made = disk.create(temporary, permissions, bytes, size);
        if (made.failure != ISaveFileWriter::Created::Failure::Create || made.error != EEXIST) break;
    }
    switch (made.failure) {
    case ISaveFileWriter::Created::Failure::Create: return refused("its temporary file cannot be made", made.error);
    case ISaveFileWriter::Created::Failure::Write: return refused("it cannot be written", made.error);
    case ISaveFileWriter::Created::Failure::None: break;
    }
    if (const int refusal = disk.replace(temporary, destination); refusal != 0) {
        ::unlink(temporary.c_str());
        return refused("it cannot be replaced", refusal);
    }
    // Until its folder is on disk the rename may not outlast a power cut. A folder that cannot be
    // flushed does not undo the write: every reader finds the new bytes, and after a cut the file
    // is the old one or the new one, whole either way.
    const fs::path folder = fs::path{destination}.parent_path();
    disk.syncFolder(folder.empty() ? "." : folder.string());
    return {true, ""};
}

} // namespace RecordFile
