#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "scenes/MenuScene.hpp"
#include "scenes/OptionMenuInput.hpp"

// The main menu: five option images stacked over the menu backdrop (play, shop, credits,
// settings, close). Arrows, W/S or the pointer move the highlight; ENTER, SPACE or a left click
// confirm, and the option acts when the confirm is released. ESC returns to the title.
class MainMenuScene : public MenuScene {
public:
    enum Option : int { PLAY = 0, SHOP = 1, CREDITS = 2, SETTINGS = 3, CLOSE = 4, OPTION_COUNT = 5 };

    static constexpr std::array<std::string_view, OPTION_COUNT> optionPaths{
        "./assets/imgs/option/option_play.png", "./assets/imgs/option/option_shop.png",
        "./assets/imgs/option/option_credits.png", "./assets/imgs/option/option_settings.png",
        "./assets/imgs/option/option_close.png"};
    // Stands in for the settings image when that one is missing or empty.
    static constexpr std::string_view settingsFallbackPath = "./assets/imgs/option/option_back.png";
    static constexpr std::array<int, OPTION_COUNT> optionY{10, 145, 280, 415, 550}; // top edges at H = 720

    void onEnter() override;
    void onExit() override {} // the option images stay cached
    void update() override;
    void draw() const override;
    SceneType getNextScene() const override { return mainMenuNext; }
    SceneType getSceneType() const override { return SceneType::MAIN_MENU; }

    int getSelectedIndex() const { return input.selectedIndex(); }
    // Where option `index` can be hovered (its drawing at zoom 1); none when it has no image.
    std::optional<OptionMenuInput::HitBox> hitBox(int index) const;

private:
    void loadOptionTextures();
    void updateScrolling(); // back 0.1, middle 0.5, front 1.0 pixels per frame
    void handleInput();
    void carryOut(int option);
    // Drawn scale of an option at zoom 1: every option as high as the play image at 0.3 x screen scale.
    float optionScale(const vexil::texture& image) const;
    void drawOption(const vexil::texture* image, int y, bool selected, bool pressed) const;

    std::array<vexil::texture*, OPTION_COUNT> optionTextures{};
    OptionMenuInput input{OPTION_COUNT};
    SceneType mainMenuNext{SceneType::MAIN_MENU};
};
