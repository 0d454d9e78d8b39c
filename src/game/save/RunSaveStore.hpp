#pragma once
// The save record as one run of the game holds it over the save file, under the record-file
// policy of RunRecord.hpp: read at its first use, then kept in memory, which is the truth for the
// rest of the run. A refused write (a full or read-only disk) takes nothing away from the player
// while the game runs, and the next write that works stores everything since; a record file that
// is there but cannot be read (no permission, a failing disk, a folder in its place) is never
// written over: that run's record lives in memory only.
#include "save/ISaveStore.hpp"
#include "save/RunRecord.hpp"
#include "save/SaveFile.hpp"

class RunSaveStore final : public ISaveStore {
public:
    SaveData read() override { return run_.read(); }
    bool write(const SaveData& record) override { return run_.write(record); }
    bool holdsUnsaved() const override { return run_.holdsUnsaved(); }
    bool keepsInMemoryOnly() const override { return run_.keepsInMemoryOnly(); }
    SaveDamage takeDamageNotice() override { return run_.takeDamageNotice(); }

private:
    RunRecord<SaveFile> run_;
};
