#include "systems/AIConfigFile.hpp"

#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include "ServiceSeam.hpp"

AIConfigData g_config{};
bool isConfigLoaded = false;

namespace {

bool positiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

// Fixes what would turn the opponents' steering into NaN or infinity; reports what it did.
void repairTuning(AIConfigData& config) {
    const bool usable = positiveFinite(config.level) && positiveFinite(config.steerTime0) &&
                        positiveFinite(config.steerTime1) && std::isfinite(config.perceptionInterval0) &&
                        std::isfinite(config.perceptionInterval1);
    if (usable) return;
    const float level = AIConfigData::steerableLevel(config.level);
    std::cerr << "torvane: " << AI_CONFIG_FILE << ": level " << config.level << " with steering times "
              << config.steerTime0 << " and " << config.steerTime1 << " cannot steer; tuning recomputed for level "
              << level << "\n";
    config.setTuningFromLevel(level);
}

// The player's difficulty and statistics may be in a file the game cannot read: it must outlive
// this run untouched.
constexpr const char* LEFT_AS_IT_IS = "; it is left as it is, and this run keeps its difficulty in memory only";

AIConfigData defaultsBecause(const std::string& why) {
    std::cerr << "torvane: " << AI_CONFIG_FILE << ": " << why << "; using the default difficulty\n";
    return AIConfigData{};
}

} // namespace

AIConfigData AIConfigFileStore::keep(const AIConfigData& record) { return held_ = record; }

AIConfigData AIConfigFileStore::load() {
    if (memoryOnly_ || writeRefused_) return held_;
    // Every load before this one kept its record (an unreadable file ends the loads of the run).
    const bool runRecordHeld = std::exchange(fileLookedAt_, true);
    serialization::WholeReadReport found{};
    const auto read = AIConfigData::deserializeWhole(AI_CONFIG_FILE, found);
    switch (found.outcome) {
    case serialization::WholeRead::Missing:
        save(AIConfigData{});
        return held_;
    case serialization::WholeRead::Unreadable:
        std::cerr << "torvane: " << AI_CONFIG_FILE << ": " << found.why << LEFT_AS_IT_IS
                  << (runRecordHeld ? "" : ", starting from the default one") << "\n";
        memoryOnly_ = true;
        return held_;
    case serialization::WholeRead::WrongSize:
        return keep(defaultsBecause("holds " + std::to_string(found.foundSize) + " bytes instead of " +
                                    std::to_string(sizeof(AIConfigData))));
    case serialization::WholeRead::Read:
        break;
    }
    if (read->wins < 0 || read->losses < 0 || read->gamesPlayed < 0)
        return keep(defaultsBecause("negative match counts"));
    AIConfigData record = *read;
    repairTuning(record);
    return keep(record);
}

void AIConfigFileStore::save(const AIConfigData& record) {
    if (!fileLookedAt_) load(); // a reset before any load must still learn whether the file may be replaced
    keep(record);
    if (memoryOnly_) return;
    writeRefused_ = !record.serialize(AI_CONFIG_FILE);
    if (writeRefused_ && !refusalSaid_) {
        refusalSaid_ = true;
        std::cerr << "torvane: " << AI_CONFIG_FILE
                  << " cannot be written; the previous file is kept and this run keeps its difficulty in memory\n";
    }
}

template <>
IAIConfigStore& vexil::ServiceSeam<IAIConfigStore>::fallback() {
    static AIConfigFileStore file;
    return file;
}

IAIConfigStore& IAIConfigStore::instance() { return vexil::ServiceSeam<IAIConfigStore>::get(); }

void loadOrCreateConfig() {
    g_config = IAIConfigStore::instance().load();
    isConfigLoaded = true;
}

void saveConfig() { IAIConfigStore::instance().save(g_config); }
