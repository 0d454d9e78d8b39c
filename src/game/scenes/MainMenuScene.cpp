/*
 * Configures the shared option menu as the main menu: loadOptionTextures supplies one image per
 * option, indexed by the Option enum, and carryOut maps a confirmed option to a scene request or
 * to ending the process.
 */
#include "scenes/MainMenuScene.hpp"

#include "Graphics/ResourceManager.hpp"
#include "IProcessExit.hpp"
#include "scenes/SettingsScene.hpp"
#include "types/Texture.hpp"

MainMenuScene::MainMenuScene()
    : OptionMenuScene{SceneType::MAIN_MENU, {.optionCount = OPTION_COUNT}, optionY, {0.1f, 0.5f, 1.0f}} {}

void MainMenuScene::onEnter() {
    // The backdrop starts from its origin on every entry.
    MenuScenery& scenery = shared();
    // Reset on the shared scenery, so the other menus that read it also start from the origin.
    scenery.scrollingBack = scenery.scrollingMid = scenery.scrollingFore = 0.0f;
    OptionMenuScene::onEnter();
}

std::vector<vexil::texture*> MainMenuScene::loadOptionTextures() {
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    std::vector<vexil::texture*> textures(OPTION_COUNT);
    // The vector is indexed by option value, so the loop's order does not matter.
    for (int index : {PLAY, SHOP, CREDITS, CLOSE, SETTINGS})
        textures[index] = resources.getTexture(optionPaths[index]);
    // A null or zero-width settings image is replaced; the other options are taken as loaded.
    if (textures[SETTINGS] == nullptr || textures[SETTINGS]->width() == 0)
        textures[SETTINGS] = resources.getTexture(settingsFallbackPath);
    return textures;
}

void MainMenuScene::goBack() { requestChange(SceneType::MENU); }

void MainMenuScene::carryOut(int option) {
    switch (option) {
    case PLAY: requestChange(SceneType::GAME_SELECT); break;
    case SHOP: requestChange(SceneType::SHOP); break;
    case CREDITS: requestChange(SceneType::CREDITS); break;
    case SETTINGS:
        // Recorded before the request, for the settings scene to read.
        SettingsScene::previousScene = SceneType::MAIN_MENU;
        requestChange(SceneType::SETTINGS);
        break;
    default:
        // Ends the process at once: no scene clean-up runs (a test's exit hook returns here).
        IProcessExit::instance().exit(0);
        break;
    }
}
