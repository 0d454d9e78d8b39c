#include "systems/AIConfigFile.hpp"

#include <cmath>
#include <iostream>
#include <string>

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

AIConfigData defaultsBecause(const std::string& why) {
    std::cerr << "torvane: " << AI_CONFIG_FILE << ": " << why << "; using the default difficulty\n";
    return AIConfigData{};
}

} // namespace

AIConfigData AIConfigFileStore::load() {
    serialization::WholeRead outcome{};
    std::size_t size = 0;
    const auto read = AIConfigData::deserializeWhole(AI_CONFIG_FILE, outcome, size);
    switch (outcome) {
    case serialization::WholeRead::Missing: {
        const AIConfigData defaults{};
        save(defaults);
        return defaults;
    }
    case serialization::WholeRead::Unreadable:
        return defaultsBecause("cannot be read");
    case serialization::WholeRead::WrongSize:
        return defaultsBecause("holds " + std::to_string(size) + " bytes instead of " +
                               std::to_string(sizeof(AIConfigData)));
    case serialization::WholeRead::Read:
        break;
    }
    if (read->wins < 0 || read->losses < 0 || read->gamesPlayed < 0) return defaultsBecause("negative match counts");
    AIConfigData record = *read;
    repairTuning(record);
    return record;
}

void AIConfigFileStore::save(const AIConfigData& record) { record.serialize(AI_CONFIG_FILE); }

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
