#pragma once
// The player's save record on disk, "./save/player_data.bin": the layout that RunRecord keeps it
// by (RunRecord.hpp says what a run does with the file). Scenes reach the run's record through
// ISaveStore (RunSaveStore.hpp). Every user keeps its own copy and writes after every change.
#include <cstddef>
#include <string>
#include <string_view>

#include "save/RunRecord.hpp"
#include "save/SaveData.hpp"

struct SaveFile {
    using Record = SaveData;
    static constexpr std::string_view DIRECTORY = "./save";
    static constexpr std::string_view PATH = "./save/player_data.bin";
    static constexpr std::string_view HELD = "record";
    // Every scene reads the record on entry: the run's record is read once and kept, so a file
    // changed meanwhile does not undo what the player bought or won.
    static constexpr RecordReads READS = RecordReads::OnFirstUse;
    static constexpr bool CREATED_WHEN_MISSING = false; // a first run writes at its first purchase or win

    // A short file keeps the defaults where it ends, a long one gives its first 16 bytes. Values no
    // play can produce are mended: coins below 0 become 0, a record without the starter skin gets
    // every free skin, and an equipped skin that is not owned becomes the first owned one.
    static std::string takeIn(SaveData& record, std::size_t fileSize);
};
