#pragma once
// A difficulty held in memory at one level: every load gives that level's record and results are
// not kept, so each match starts at the same level whatever the one before it reported.
#include "systems/ai/IAIConfigStore.hpp"

class HeldAIConfig final : public IAIConfigStore {
public:
    explicit HeldAIConfig(float level) { record_.setTuningFromLevel(level); }

    AIConfigData load() override { return record_; }
    void save(const AIConfigData&) override {}

private:
    AIConfigData record_{};
};
