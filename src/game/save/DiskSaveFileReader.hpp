#pragma once
// The save and difficulty files' bytes as the disk gives them.
#include "save/ISaveFileReader.hpp"

class DiskSaveFileReader final : public ISaveFileReader {
public:
    Result readStart(const std::string& path, unsigned char* bytes, std::size_t capacity) override;
};
