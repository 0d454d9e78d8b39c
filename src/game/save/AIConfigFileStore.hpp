#pragma once
// The difficulty file as the difficulty's store (the default IAIConfigStore), one object per run
// (a test installs a fresh one as a fresh run), under the record-file policy of RunRecord.hpp. A
// file that is there but cannot be read (no read permission, a failing disk, a folder in its
// place) may hold the player's difficulty and statistics: it is never written over, and the run
// keeps its record in memory only, so the difficulty still adapts. A write the file refuses (a
// read-only folder, a full disk) leaves the old file whole; until a later write gets through,
// loads give the run's record rather than the older one in the file.
#include "save/AIConfigFile.hpp"
#include "save/RunRecord.hpp"
#include "systems/ai/IAIConfigStore.hpp"

class AIConfigFileStore final : public IAIConfigStore {
public:
    AIConfigData load() override { return run_.read(); }
    void save(const AIConfigData& record) override { run_.write(record); }

private:
    RunRecord<AIConfigFile> run_;
};
