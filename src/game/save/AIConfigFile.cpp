/*
 * Checks a difficulty record taken from the file and holds the process-wide record in use; loads
 * and saves go through the installed IAIConfigStore.
 */
#include "save/AIConfigFile.hpp"

#include <cmath>
#include <sstream>

#include "systems/ai/IAIConfigStore.hpp"

AIConfigData g_config{};
bool isConfigLoaded = false;

namespace {

bool positiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

// Fixes what would turn the opponents' steering into NaN or infinity; says what it did.
std::string repairTuning(AIConfigData& config) {
    // The level and both steering times must be positive and finite; the perception intervals need
    // only be finite, so zero or a negative interval passes.
    const bool usable = positiveFinite(config.level) && positiveFinite(config.steerTime0) &&
                        positiveFinite(config.steerTime1) && std::isfinite(config.perceptionInterval0) &&
                        std::isfinite(config.perceptionInterval1);
    // An empty text tells the caller nothing was repaired.
    if (usable) return "";
    const float level = AIConfigData::steerableLevel(config.level);
    std::ostringstream said;
    // The message is written before setTuningFromLevel, so it shows the values as they were read.
    said << "level " << config.level << " with steering times " << config.steerTime0 << " and " << config.steerTime1
         << " cannot steer; tuning recomputed for level " << level;
    config.setTuningFromLevel(level);
    return said.str();
}

std::string defaultsBecause(AIConfigData& record, const std::string& why) {
    // The whole record is replaced, counts included, not only the faulty fields.
    record = AIConfigData{};
    return why + "; using the default difficulty";
}

} // namespace

std::string AIConfigFile::takeIn(AIConfigData& record, std::size_t fileSize) {
    // Size is checked first and the counts next, so a record rejected there gets the defaults and
    // never reaches the tuning repair.
    if (fileSize != sizeof(AIConfigData))
        return defaultsBecause(record, "holds " + std::to_string(fileSize) + " bytes instead of " +
                                           std::to_string(sizeof(AIConfigData)));
    if (record.wins < 0 || record.losses < 0 || record.gamesPlayed < 0)
        return defaultsBecause(record, "negative match counts");
    return repairTuning(record);
}

void loadOrCreateConfig() {
    // The flag is set whatever the store returns, since load always yields a record.
    g_config = IAIConfigStore::instance().load();
    isConfigLoaded = true;
}

void saveConfig() { IAIConfigStore::instance().save(g_config); }
