#pragma once
#include <array>
#include <string_view>

#include "scenes/OverlayMenuScene.hpp"

// The pause of a match: pushed over the match when the player presses P; the match is drawn
// frozen and dimmed underneath, with the panels of its heads-up display. It resumes the match (also ESC or P), opens the settings (which come back
// here) or leaves for the title, which ends the match.
class PauseScene : public OverlayMenuScene {
public:
    enum Option : int { RESUME = 0, SETTINGS = 1, TITLE = 2, OPTION_COUNT = 3 };
    static constexpr std::array<Entry, OPTION_COUNT> options{
        {{"Continuar", 320}, {"Configuración", 390}, {"Pantalla de Título", 460}}};
    static constexpr std::string_view titleText = "PAUSA";

    PauseScene();

    void draw() const override;
    SceneType getSceneType() const override { return SceneType::PAUSE; }

private:
    void carryOut(int option) override;
    void goBack() override;
    bool otherBackKeyPressed(const IInputManager& keys) const override;
};
