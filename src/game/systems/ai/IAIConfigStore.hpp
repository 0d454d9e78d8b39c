#pragma once
// Where the computer opponents' difficulty record lives between matches. The game's is the file
// "ai_config.dat" (save/AIConfigFileStore.hpp); the headless match runner installs a level held
// in memory with vexil::ScopedService<IAIConfigStore>, so a balancing run neither reads nor moves
// the player's difficulty.
#include "systems/ai/AIConfigData.hpp"

class IAIConfigStore {
public:
    static IAIConfigStore& instance(); // the installed store, else the file

    virtual ~IAIConfigStore() = default;
    // The record to play with: the stored one, or the defaults when there is none or it is unusable.
    virtual AIConfigData load() = 0;
    // Keeps `record` for the next load (a store may keep nothing).
    virtual void save(const AIConfigData& record) = 0;

protected:
    IAIConfigStore() = default;
    IAIConfigStore(const IAIConfigStore&) = default;
    IAIConfigStore& operator=(const IAIConfigStore&) = default;
};
