#include "save/DiskSaveFileWriter.hpp"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

ISaveFileWriter::Created DiskSaveFileWriter::create(const std::string& path, std::optional<unsigned> permissions,
                                                    const void* bytes, std::size_t size) {
    // O_EXCL: a name someone else holds, even a pipe whose open would wait for a reader for ever or
    // a link that would lead the bytes elsewhere, is never opened.
    const mode_t mode = static_cast<mode_t>(permissions.value_or(0644));
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) return {Created::Failure::Create, errno};
    // The umask may have narrowed the bits a record already had; they are the player's to choose.
    int failure = permissions && ::fchmod(descriptor, mode) != 0 ? errno : 0;
    if (failure == 0 && !writeAll(descriptor, static_cast<const char*>(bytes), size)) failure = errno;
    if (failure == 0 && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    if (failure == 0) return {};
    ::unlink(path.c_str());
    return {Created::Failure::Write, failure};
}

int DiskSaveFileWriter::replace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int DiskSaveFileWriter::syncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    const int failure = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return failure;
}
