#include "save/Serializable.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace serialization {

namespace {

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

bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    const std::string temporary = path + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    bool written = writeAll(descriptor, static_cast<const char*>(bytes), size);
    written = ::fsync(descriptor) == 0 && written;
    written = ::close(descriptor) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

WholeRead readWholeFile(const std::string& path, void* bytes, std::size_t size, std::size_t& foundSize) {
    foundSize = 0;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return WholeRead::Missing;
    if (error || status.type() != std::filesystem::file_type::regular) return WholeRead::Unreadable;

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return WholeRead::Unreadable;
    // One byte more than wanted tells a longer file from an exact one without trusting its size.
    std::string buffer(size + 1, '\0');
    foundSize = std::fread(buffer.data(), 1, buffer.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return WholeRead::Unreadable;
    if (foundSize != size) {
        if (foundSize > size) {
            const auto whole = std::filesystem::file_size(path, error);
            if (!error) foundSize = static_cast<std::size_t>(whole);
        }
        return WholeRead::WrongSize;
    }
    std::memcpy(bytes, buffer.data(), size);
    return WholeRead::Read;
}

} // namespace serialization
