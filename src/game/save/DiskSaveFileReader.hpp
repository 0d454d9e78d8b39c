#pragma once
// The save file's bytes as the disk gives them.
#include "save/ISaveFileReader.hpp"

class DiskSaveFileReader final : public ISaveFileReader {
public:
    Result readStart(const std::string& path, unsigned char* bytes, std::size_t capacity) override;
};
