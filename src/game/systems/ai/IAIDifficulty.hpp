#pragma once
// The computer opponents' difficulty as the settings screen sees it. The game's is the AI system
// (which keeps it in "ai_config.dat"); tests install their own with
// vexil::ScopedService<IAIDifficulty>.
class IAIDifficulty {
public:
    virtual ~IAIDifficulty() = default;

    // The level, 0.5 to 3.0; the AI reads its file on first use.
    virtual float getCurrentDifficulty() = 0;
    // A new level: the AI's statistics start again and the file is rewritten.
    virtual void setDifficultyLevel(float level) = 0;

    static IAIDifficulty& instance();
};
