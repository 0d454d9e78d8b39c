// Every test runs with the content the game hands the engine at start-up, as the game does.
#include "content/GameContent.hpp"

namespace {

const bool gameContentInstalled = [] {
    vexil::EngineContent::install(GameContent::forEngine());
    return true;
}();

} // namespace
