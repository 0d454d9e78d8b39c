// The adaptive difficulty: one step per offline result, the level set from the settings, resets.
#include <algorithm>
#include <limits>

#include "save/AIConfigFile.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

constexpr float WIN_STEP = 0.1f;
// A player loss drops the level twice as far as a win raises it: from 1.0, a win gives 1.1 and a
// loss gives 0.8, before the clamp.
constexpr float LOSS_STEP = 0.2f;

// A counter read from an untrusted file must not overflow when it is counted on.
void countOne(std::int32_t& counter) {
    // Saturates at the largest int32 instead of wrapping to a negative count.
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

} // namespace

void AI_SYS::reportGameResult(bool playerWon) {
    countOne(g_config.gamesPlayed);
    float level = g_config.level;
    if (playerWon) {
        countOne(g_config.wins);
        level += WIN_STEP;
    } else {
        countOne(g_config.losses);
        level -= LOSS_STEP;
    }
    // The level is clamped before tuning is derived, so repeated results cannot push it past the
    // bounds.
    if (level < AIConfigData::MIN_LEVEL) level = AIConfigData::MIN_LEVEL;
    if (level > AIConfigData::MAX_LEVEL) level = AIConfigData::MAX_LEVEL;
    g_config.setTuningFromLevel(level);
    g_config.lastReportedLevel = level;
    // Each result is written out at once.
    saveConfig();
}

void AI_SYS::setDifficultyLevel(float requested) {
    // Loads the configuration lazily, so the settings apply on top of the stored state.
    if (!isConfigLoaded) loadOrCreateConfig();
    const float level = AIConfigData::steerableLevel(requested);
    g_config.setTuningFromLevel(level);
    // Choosing a level wipes the win, loss and game history, so adaptation starts again from the
    // chosen level.
    g_config.wins = 0;
    g_config.losses = 0;
    g_config.gamesPlayed = 0;
    g_config.lastReportedLevel = 0.0f;
    g_config.reserved104 = 0.001f;
    saveConfig();
    setLiveValues(level);
}

float AI_SYS::getCurrentDifficulty() {
    if (!isConfigLoaded) loadOrCreateConfig();
    return g_config.level;
}

float AI_SYS::getWinRate() const {
    // With no games played, this returns 0 rather than dividing by zero.
    if (g_config.gamesPlayed == 0) return 0.0f;
    return static_cast<float>(g_config.wins) / static_cast<float>(g_config.gamesPlayed);
}

std::int32_t AI_SYS::getGamesPlayed() const { return g_config.gamesPlayed; }

void AI_SYS::resetDifficulty() {
    // Every stored value returns to its default, statistics included.
    g_config = AIConfigData{};
    saveConfig();
}

void AI_SYS::resetStats() {
    g_config.wins = 0;
    g_config.losses = 0;
    g_config.gamesPlayed = 0;
    saveConfig();
}

void AI_SYS::resetDebugParams() {
    if (!isConfigLoaded) loadOrCreateConfig();
    // Reapplies the live values from the stored level.
    setLiveValues(g_config.level);
}
