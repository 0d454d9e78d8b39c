#include "systems/AIConfigFile.hpp"

#include <cmath>
#include <iostream>
#include <string>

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

void useDefaults(const std::string& why) {
    std::cerr << "torvane: " << AI_CONFIG_FILE << ": " << why << "; using the default difficulty\n";
    g_config = AIConfigData{};
}

} // namespace

void loadOrCreateConfig() {
    serialization::WholeRead outcome{};
    std::size_t size = 0;
    const auto read = AIConfigData::deserializeWhole(AI_CONFIG_FILE, outcome, size);
    switch (outcome) {
    case serialization::WholeRead::Missing:
        g_config = AIConfigData{};
        saveConfig();
        break;
    case serialization::WholeRead::Unreadable:
        useDefaults("cannot be read");
        break;
    case serialization::WholeRead::WrongSize:
        useDefaults("holds " + std::to_string(size) + " bytes instead of " + std::to_string(sizeof(AIConfigData)));
        break;
    case serialization::WholeRead::Read:
        if (read->wins < 0 || read->losses < 0 || read->gamesPlayed < 0) {
            useDefaults("negative match counts");
            break;
        }
        g_config = *read;
        repairTuning(g_config);
        break;
    }
    isConfigLoaded = true;
}

void saveConfig() { g_config.serialize(AI_CONFIG_FILE); }
