#include "save/RecordFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "save/ISaveFileReader.hpp"

namespace RecordFile {

namespace {

namespace fs = std::filesystem;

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
        if (error) return {false, "it is a link to a file that is not there"};
    }
    const std::string temporary = destination + ".tmp";
    // A link left in the temporary's place must not lead the write to some other file.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) return refused("its temporary file cannot be made", errno);
    int failure = writeAll(descriptor, static_cast<const char*>(bytes), size) ? 0 : errno;
    if (::fsync(descriptor) != 0 && failure == 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    if (failure == 0 && std::rename(temporary.c_str(), destination.c_str()) == 0) return {true, ""};
    const RecordWrite result =
        failure != 0 ? refused("it cannot be written", failure) : refused("it cannot be replaced", errno);
    std::remove(temporary.c_str());
    return result;
}

} // namespace RecordFile
