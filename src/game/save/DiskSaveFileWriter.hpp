#pragma once
// The save and difficulty files' steps to the disk, as system calls.
#include "save/ISaveFileWriter.hpp"

class DiskSaveFileWriter final : public ISaveFileWriter {
public:
    Created create(const std::string& path, std::optional<unsigned> permissions, const void* bytes,
                   std::size_t size) override;
    int replace(const std::string& from, const std::string& to) override;
    int syncFolder(const std::string& folder) override;
};
