#pragma once
// A save on disk that this run cannot read, as a file made unreadable or a failing disk leaves
// it: 700 coins and two skins (the starter and skin 3, equipped), whose open or read then fails
// through an installed FailingSaveFileReader until the object goes. Make it inside a
// ScratchSaveFolder (or another fresh working directory).
//
//   UnreadableSave save{FailingSaveFileReader::Failure::Open};
//   ... a run buys and wins ...
//   EXPECT_TRUE(save.intact());
#include <filesystem>
#include <string>

#include "ServiceSeam.hpp"
#include "save/SaveFile.hpp"
#include "support/FailingSaveFileReader.hpp"
#include "support/FileBytes.hpp"

class UnreadableSave {
public:
    explicit UnreadableSave(FailingSaveFileReader::Failure failure) : reader_{failure} {
        file_bytes::writeFile(std::string{SaveFile::PATH}, file_bytes::bytesOf(record()));
    }

    // What the file holds.
    static SaveData record() {
        SaveData held{};
        held.coins = 700;
        held.unlockedKnights[3] = 1;
        held.equippedKnight = 3;
        return held;
    }

    // Whether the file still holds the record byte for byte, alone in its folder (not moved, and
    // no temporary left beside it).
    static bool intact() {
        if (file_bytes::readFile(std::string{SaveFile::PATH}) != file_bytes::bytesOf(record()))
            return false;
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator{std::string{SaveFile::DIRECTORY}})
            ++entries;
        return entries == 1;
    }

private:
    FailingSaveFileReader reader_;
    vexil::ScopedService<ISaveFileReader> seam_{reader_};
};
