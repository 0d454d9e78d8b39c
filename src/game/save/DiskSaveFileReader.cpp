#include "save/DiskSaveFileReader.hpp"

#include <cerrno>
#include <cstdio>

ISaveFileReader::Result DiskSaveFileReader::readStart(const std::string& path, unsigned char* bytes, std::size_t capacity) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {Outcome::OpenFailed, 0, errno};
    errno = 0;
    const std::size_t count = std::fread(bytes, 1, capacity, file);
    // A failed read may leave errno unset (the stream keeps only its error flag): say EIO then.
    const int error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (error != 0)
        return {Outcome::ReadFailed, count, error};
    return {Outcome::Read, count, 0};
}
