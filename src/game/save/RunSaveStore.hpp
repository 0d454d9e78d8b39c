#pragma once
// The save record as one run of the game holds it: read from the save file at its first use,
// then kept in memory, which is the truth for the rest of the run. A write changes the memory
// and then tries the file, so a write the file system refuses (a full or read-only disk, a folder
// where the file should be) takes nothing away from the player while the game runs, and the next
// write that works stores everything since. What is on disk is never lost: the file's own writes
// go through a temporary file and a rename, and a file that is there but could not be read (no
// permission, a failing disk) is never written over: that run's record lives in memory only.
#include <optional>

#include "save/ISaveStore.hpp"

class RunSaveStore final : public ISaveStore {
public:
    SaveData read() override;
    bool write(const SaveData& record) override;
    bool holdsUnsaved() const override { return unsaved_; }
    SaveDamage takeDamageNotice() override;
    bool keepsInMemoryOnly() const override { return memoryOnly_; }

private:
    std::optional<SaveData> record_; // none until the first read
    bool unsaved_{false};
    bool memoryOnly_{false}; // the file could not be read: it is left as it is for the whole run
    SaveDamage damage_{SaveDamage::None}; // as the first read found the file, until it is told
};
