#pragma once
// The computer opponents' difficulty record in use and its file, "ai_config.dat" in the working
// directory: the layout that RunRecord keeps it by (RunRecord.hpp says what a run does with the
// file). The file is created with level-1 defaults when missing, read again at the start of every
// offline match, and rewritten after each result, level change and reset. The record goes through
// IAIConfigStore::instance(): the file (AIConfigFileStore.hpp) unless another store is installed.
#include <cstddef>
#include <string>
#include <string_view>

#include "save/RunRecord.hpp"
#include "systems/ai/AIConfigData.hpp"

inline constexpr const char* AI_CONFIG_FILE = "ai_config.dat";

struct AIConfigFile {
    using Record = AIConfigData;
    static constexpr std::string_view PATH = AI_CONFIG_FILE;
    static constexpr std::string_view HELD = "difficulty";
    static constexpr RecordReads READS = RecordReads::OnEveryUse; // each offline match plays the file's level
    static constexpr bool CREATED_WHEN_MISSING = true;

    // The file is untrusted: one of another size, or with negative match counts, gives the
    // defaults (the file is left as it is until the next write). A level or steering time that is
    // not a positive finite number has the tuning recomputed: for a bad level from the level
    // clamped into [0.5, 3] (1 for a level that is not a number, or one so near 0 or so large that
    // its tuning would overflow), else from the level as it stands. A finite level out of [0.5, 3]
    // is used as it is.
    static std::string takeIn(AIConfigData& record, std::size_t fileSize);
};

extern AIConfigData g_config; // the record in use; level-1 defaults until a load
extern bool isConfigLoaded;   // set by the first loadOrCreateConfig, never cleared

// Loads the installed store's record into g_config (from "ai_config.dat", creating it with the
// defaults when it does not exist).
void loadOrCreateConfig();

// Stores g_config; a file that cannot be written, or that was there but could not be read, is left
// whole and the values live in memory only.
void saveConfig();
