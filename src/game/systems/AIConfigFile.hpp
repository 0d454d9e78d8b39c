#pragma once
// The difficulty record in use and its file, "ai_config.dat" in the working directory.
// The file is created with level-1 defaults when missing, reread at the start of every offline
// match, and rewritten (atomically) after each result, level change and reset. The record goes
// through IAIConfigStore::instance(): the file unless another store is installed.
#include "systems/AIConfigData.hpp"
#include "systems/IAIConfigStore.hpp"

inline constexpr const char* AI_CONFIG_FILE = "ai_config.dat";

extern AIConfigData g_config; // the record in use; level-1 defaults until a load
extern bool isConfigLoaded;   // set by the first loadOrCreateConfig, never cleared

// The file as the difficulty's store (the default IAIConfigStore), one object per run (a test
// installs a fresh one as a fresh run). It holds the run's record: the last one read or saved.
// A file that is there but cannot be opened or read (no read permission, a failing disk,
// something other than a file) may hold the player's difficulty and statistics: it is never
// written over. The run then keeps its record in memory only (from the defaults when the file was
// never read in this run), so the difficulty still adapts, and every later load of the run gives
// that record without trying the file again; one line on the error stream says so. A write the
// file refuses (a read-only folder, a full disk) leaves the old file whole; until a later write
// gets through, loads give the run's record rather than the older one in the file, and the first
// refusal of the run is said on the error stream.
class AIConfigFileStore final : public IAIConfigStore {
public:
    AIConfigData load() override;
    void save(const AIConfigData& record) override;

private:
    // The record a load hands out, kept as the run's own.
    AIConfigData keep(const AIConfigData& record);

    bool fileLookedAt_{false}; // a load has learnt whether the file may be written over
    bool memoryOnly_{false};   // it may not: the run's record is held_, the file is left as it is
    bool writeRefused_{false}; // the last write did not get through: the file is older than held_
    bool refusalSaid_{false};  // a refused write has been said on the error stream
    AIConfigData held_{};
};

// Loads "ai_config.dat" into g_config, or creates it with the defaults when it does not exist.
// The file is untrusted: one of another size, or with negative match counts, gives the defaults
// (the file is left as it is until the next write) and one message on the error stream. A level
// or steering time that is not a positive finite number has the tuning recomputed (and one
// message): for a bad level from the level clamped into [0.5, 3] (1 for a level that is not a
// number, or one so near 0 or so large that its tuning would overflow), else from the level as it
// stands. A finite level out of [0.5, 3] is used as it is.
void loadOrCreateConfig();

// Writes g_config to "ai_config.dat"; a file that cannot be written, or that was there but could
// not be read, is left whole and the values live in memory only.
void saveConfig();
