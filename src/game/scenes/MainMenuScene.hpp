#pragma once
#include <array>
#include <string_view>

#include "scenes/OptionMenuScene.hpp"

// The main menu: five option images stacked over the menu backdrop (play, shop, credits,
// settings, close). Arrows, W/S or the pointer move the highlight; ENTER, SPACE or a left click
// confirm, and the option acts when the confirm is released. ESC returns to the title.
class MainMenuScene : public OptionMenuScene {
public:
    enum Option : int { PLAY = 0, SHOP = 1, CREDITS = 2, SETTINGS = 3, CLOSE = 4, OPTION_COUNT = 5 };

    static constexpr std::array<std::string_view, OPTION_COUNT> optionPaths{
        "./assets/imgs/option/option_play.png", "./assets/imgs/option/option_shop.png",
        "./assets/imgs/option/option_credits.png", "./assets/imgs/option/option_settings.png",
        "./assets/imgs/option/option_close.png"};
    // Stands in for the settings image when that one is missing or empty.
    static constexpr std::string_view settingsFallbackPath = "./assets/imgs/option/option_back.png";
    static constexpr std::array<int, OPTION_COUNT> optionY{10, 145, 280, 415, 550}; // top edges at H = 720

    MainMenuScene();

    void onEnter() override;
    SceneType getSceneType() const override { return SceneType::MAIN_MENU; }

private:
    std::vector<vexil::texture*> loadOptionTextures() override;
    void carryOut(int option) override;
    void goBack() override;
};
