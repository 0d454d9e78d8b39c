/*
 * Gives the difficulty service its fallback, a static adapter whose two calls forward to the AI
 * system's singleton; instance() reaches it through the service seam.
 */
#include "systems/ai/IAIDifficulty.hpp"

#include "ServiceSeam.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

class AISystemDifficulty final : public IAIDifficulty {
public:
    float getCurrentDifficulty() override { return AI_SYS::instance().getCurrentDifficulty(); }
    void setDifficultyLevel(float level) override { AI_SYS::instance().setDifficultyLevel(level); }
};

} // namespace

template <>
IAIDifficulty& vexil::ServiceSeam<IAIDifficulty>::fallback() {
    static AISystemDifficulty difficulty;
    return difficulty;
}

IAIDifficulty& IAIDifficulty::instance() { return vexil::ServiceSeam<IAIDifficulty>::get(); }
