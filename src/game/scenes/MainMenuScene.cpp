#include "scenes/MainMenuScene.hpp"

#include "AudioConfig.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "IProcessExit.hpp"
#include "input/IInputManager.hpp"
#include "scenes/SettingsScene.hpp"
#include "systems/SoundSYS.hpp"
#include "types/Texture.hpp"

void MainMenuScene::onEnter() {
    changeScene = false;
    input.enter();
    scrollingBack = scrollingMid = scrollingFore = 0.0f; // the backdrop starts from its origin on every entry
    loadTextures();
    loadOptionTextures();
    if (!motesInitialized) {
        initMotes();
        motesInitialized = true;
    }
    IRenderer::instance().showCursor();
}

void MainMenuScene::loadOptionTextures() {
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    for (int index : {PLAY, SHOP, CREDITS, CLOSE, SETTINGS})
        optionTextures[index] = resources.getTexture(optionPaths[index]);
    if (optionTextures[SETTINGS] == nullptr || optionTextures[SETTINGS]->width() == 0)
        optionTextures[SETTINGS] = resources.getTexture(settingsFallbackPath);
}

void MainMenuScene::updateScrolling() { scrollLayers(0.1f, 0.5f, 1.0f); }

void MainMenuScene::update() {
    updateScrolling();
    updateMotes(IRenderer::instance().getFrameTime());
    handleInput();
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
}

float MainMenuScene::optionScale(const vexil::texture& image) const {
    const vexil::texture* play = optionTextures[PLAY];
    const float base = play != nullptr && play->height() > 0 && image.height() > 0
                           ? static_cast<float>(play->height()) / static_cast<float>(image.height())
                           : 0.2f;
    return base * 0.3f * screenScale();
}

std::optional<OptionMenuInput::HitBox> MainMenuScene::hitBox(int index) const {
    const vexil::texture* image = optionTextures[static_cast<std::size_t>(index)];
    if (image == nullptr)
        return std::nullopt;
    const float k = optionScale(*image);
    const float width = static_cast<float>(image->width()) * k;
    const float left = (static_cast<float>(IRenderer::instance().getScreenWidth()) - width) * 0.5f;
    const float top = static_cast<float>(optionY[static_cast<std::size_t>(index)]) * screenScale();
    return OptionMenuInput::HitBox{left, top, left + width, top + static_cast<float>(image->height()) * k};
}

void MainMenuScene::handleInput() {
    std::array<std::optional<OptionMenuInput::HitBox>, OPTION_COUNT> hitBoxes;
    for (int index = 0; index < OPTION_COUNT; ++index)
        hitBoxes[static_cast<std::size_t>(index)] = hitBox(index);

    const OptionMenuInput::Frame frame = input.handle(IInputManager::instance(), hitBoxes);
    if (frame.cursor == OptionMenuInput::Cursor::Show)
        IRenderer::instance().showCursor();
    else if (frame.cursor == OptionMenuInput::Cursor::Hide)
        IRenderer::instance().hideCursor();
    for (int move = 0; move < frame.highlightMoves; ++move)
        spawnSound(AudioConfig::Events::MENU_NAV);
    if (frame.back) {
        spawnSound(AudioConfig::Events::MENU_OK);
        mainMenuNext = SceneType::MENU;
        changeScene = true;
    } else if (frame.confirmed) {
        spawnSound(AudioConfig::Events::MENU_OK);
        carryOut(*frame.confirmed);
    }
}

void MainMenuScene::carryOut(int option) {
    switch (option) {
    case PLAY: mainMenuNext = SceneType::GAME_SELECT; break;
    case SHOP: mainMenuNext = SceneType::SHOP; break;
    case CREDITS: mainMenuNext = SceneType::CREDITS; break;
    case SETTINGS:
        SettingsScene::previousScene = SceneType::MAIN_MENU;
        mainMenuNext = SceneType::SETTINGS;
        break;
    default:
        // Ends the process at once: no scene clean-up runs (a test's exit hook returns here).
        IProcessExit::instance().exit(0);
        return;
    }
    changeScene = true;
}

void MainMenuScene::draw() const {
    IRenderer::instance().clearBackground(vexil::DarkBlue);
    drawParallax();
    drawMotes();
    for (int index = 0; index < OPTION_COUNT; ++index)
        drawOption(optionTextures[static_cast<std::size_t>(index)], optionY[static_cast<std::size_t>(index)],
                   index == input.selectedIndex(), input.confirmPressed());
}

void MainMenuScene::drawOption(const vexil::texture* image, int y, bool selected, bool pressed) const {
    if (image == nullptr)
        return;
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    float zoom = 1.0f;
    vexil::color tint{200, 200, 200, 255};
    int top = static_cast<int>(static_cast<float>(y) * s);
    if (selected && pressed) {
        zoom = 1.05f;
        tint = {100, 100, 100, 255};
        top += static_cast<int>(6.0f * s);
    } else if (selected) {
        zoom = 1.15f;
        tint = vexil::White;
    }

    const float k = optionScale(*image) * zoom;
    const int drawnWidth = static_cast<int>(static_cast<float>(image->width()) * k);
    const int left = (renderer.getScreenWidth() - drawnWidth) / 2;
    renderer.drawTextureEx(*image, {static_cast<float>(left), static_cast<float>(top)}, 0.0f, k, tint);
    if (!selected)
        return;

    // Arrows on both sides, centred on the image.
    const int arrowSize = static_cast<int>(zoom * 50.0f * s);
    const int arrowTop = top + static_cast<int>((static_cast<float>(image->height()) * k - static_cast<float>(arrowSize)) * 0.5f);
    const vexil::color arrowColour = pressed ? vexil::color{200, 180, 0, 255} : vexil::color{255, 255, 0, 255};
    renderer.drawText(">", left - static_cast<int>(60.0f * s), arrowTop, arrowSize, arrowColour);
    renderer.drawText("<", left + drawnWidth + static_cast<int>(30.0f * s), arrowTop, arrowSize, arrowColour);
}
