/*
 * Writes a whole byte buffer to a file through a temporary beside the file it replaces, and reads
 * a file that must be exactly a given size. writeFileAtomically first resolves a link at the path
 * to its target. It then writes to "<target>.tmp" through writeAll, flushes and closes that file,
 * and renames it over the target. readWholeFile sorts the path by its status before reading
 * through ISaveFileReader, and isDanglingLink tells a link to nothing apart from a missing file.
 * The caller's buffer is touched only when the file is exactly the size asked for.
 */
#include "save/Serializable.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "save/ISaveFileReader.hpp"

namespace serialization {

namespace {

// A single write may store fewer bytes than asked, so the loop goes on until all are written. A
// call interrupted by a signal is retried. Any other error gives false, and the bytes already
// written stay in the file.
bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The file a write replaces: `path` itself, or the file a link at `path` leads to; empty for a
// link that leads nowhere.
std::string replacedFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    // canonical fails when the link's target is not there or the links loop. The empty string then
    // tells the caller not to write at all.
    return error ? std::string{} : target.string();
}

} // namespace

bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    const std::string destination = replacedFile(path);
    if (destination.empty()) return false;
    const std::string temporary = destination + ".tmp";
    // A link left in the temporary's place must not lead the write to some other file.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) return false;
    bool written = writeAll(descriptor, static_cast<const char*>(bytes), size);
    // Chaining the results this way makes fsync and close run even after a failed write, and a
    // failure in any of the three fails the whole write.
    written = ::fsync(descriptor) == 0 && written;
    written = ::close(descriptor) == 0 && written;
    if (written && std::rename(temporary.c_str(), destination.c_str()) == 0) return true;
    // On any failure, including a refused rename, the temporary is removed. The target is then
    // left exactly as it was.
    std::remove(temporary.c_str());
    return false;
}

bool isDanglingLink(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return false;
    // exists follows the link. A result of false with no error means the target is gone, while an
    // error counts as not dangling.
    return !std::filesystem::exists(path, error) && !error;
}

WholeReadReport readWholeFile(const std::string& path, void* bytes, std::size_t size) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // status follows links, so a link to nothing also reports not_found. isDanglingLink marks that
    // case as unreadable rather than missing.
    if (status.type() == std::filesystem::file_type::not_found) {
        if (isDanglingLink(path)) return {WholeRead::Unreadable, 0, DANGLING_LINK};
        return {WholeRead::Missing, 0, ""};
    }
    if (error) return {WholeRead::Unreadable, 0, "cannot be looked at (" + error.message() + ")"};
    if (status.type() != std::filesystem::file_type::regular) return {WholeRead::Unreadable, 0, "is not a file"};

    // One byte more than wanted tells a longer file from an exact one without trusting its size.
    std::vector<unsigned char> buffer(size + 1);
    const ISaveFileReader::Result got = ISaveFileReader::instance().readStart(path, buffer.data(), buffer.size());
    if (got.outcome != ISaveFileReader::Outcome::Read) return {WholeRead::Unreadable, 0, ISaveFileReader::failureText(got)};
    std::size_t foundSize = got.count;
    // With size 16, a 20-byte file returns a count of 17, and file_size then reports 20 as
    // WrongSize. A 10-byte file returns 10 directly.
    if (foundSize != size) {
        if (foundSize > size) {
            const auto whole = std::filesystem::file_size(path, error);
            if (!error) foundSize = static_cast<std::size_t>(whole);
        }
        return {WholeRead::WrongSize, foundSize, ""};
    }
    std::memcpy(bytes, buffer.data(), size);
    return {WholeRead::Read, foundSize, ""};
}

} // namespace serialization
