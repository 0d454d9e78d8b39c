#pragma once
// The front end's process-wide state that screen tests set up (the AI difficulty shown by the HUD
// and the victory screen, without its file; the player's name; the game select's focus and server; the
// victory's winner), put back as it was when the test ends.
#include <string>

#include "net/PlayerIdentity.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/VictoryScene.hpp"

class ScopedFrontEndGlobals {
public:
    ScopedFrontEndGlobals() : savedConfig_{g_config}, savedLoaded_{isConfigLoaded}, savedName_{g_PlayerName} {
        g_config = AIConfigData{};
        isConfigLoaded = true;
    }
    ~ScopedFrontEndGlobals() {
        g_config = savedConfig_;
        isConfigLoaded = savedLoaded_;
        g_PlayerName = savedName_;
        GameSelectScene::focus = GameSelectScene::Focus::None;
        GameSelectScene::useLocalServer = true;
        VictoryScene::winnerName = VictoryScene::NOBODY;
        VictoryScene::winnerIsPlayer = false;
    }
    ScopedFrontEndGlobals(const ScopedFrontEndGlobals&) = delete;
    ScopedFrontEndGlobals& operator=(const ScopedFrontEndGlobals&) = delete;

private:
    AIConfigData savedConfig_;
    bool savedLoaded_;
    std::string savedName_;
};
