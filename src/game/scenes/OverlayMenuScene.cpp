#include "scenes/OverlayMenuScene.hpp"

#include "AudioConfig.hpp"
#include "Graphics/IRenderer.hpp"
#include "input/IInputManager.hpp"
#include "systems/SoundSYS.hpp"

OverlayMenuScene::OverlayMenuScene(SceneType ownType, std::span<const Entry> options)
    : ChangeRequestingScene{ownType}, options_(options.begin(), options.end()),
      input{OptionMenuInput::Rules{.optionCount = static_cast<int>(options.size()),
                                   .actOnPress = true,
                                   .pointer = false,
                                   .waitOnEntry = false}} {}

void OverlayMenuScene::onEnter() {
    input.enter();
    IRenderer::instance().showCursor();
}

void OverlayMenuScene::onExit() {
    if (nextScene == SceneType::GAME)
        IRenderer::instance().hideCursor();
}

void OverlayMenuScene::teardown() { SoundSYS::instance()->releaseSounds(entityManager); }

void OverlayMenuScene::update() {
    const OptionMenuInput::Frame frame =
        input.handle(IInputManager::instance(), {}, [this](const IInputManager& keys, OptionMenuInput::Frame& step) {
            if (otherBackKeyPressed(keys))
                step.back = true;
        });
    for (int move = 0; move < frame.highlightMoves; ++move)
        spawnSound(AudioConfig::Events::MENU_NAV);
    if (frame.back) {
        spawnSound(AudioConfig::Events::MENU_OK);
        goBack();
    } else if (frame.confirmed) {
        spawnSound(AudioConfig::Events::MENU_OK);
        carryOut(*frame.confirmed);
    }
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
}

void OverlayMenuScene::spawnSound(const std::string& event) {
    SoundSYS::instance()->spawnSound(entityManager, event, {0.0f, 0.0f, 0.0f}, false);
}

void OverlayMenuScene::drawOptions() const {
    for (int index = 0; index < static_cast<int>(options_.size()); ++index)
        drawOption(options_[static_cast<std::size_t>(index)].label, options_[static_cast<std::size_t>(index)].y,
                   index == input.selectedIndex());
}

void OverlayMenuScene::drawOption(std::string_view text, int y, bool selected) const {
    const IRenderer& renderer = IRenderer::instance();
    const int size = selected ? 50 : 40;
    const vexil::color colour = selected ? vexil::Yellow : vexil::White;
    const int width = renderer.measureText(text, size);
    const int x = (renderer.getScreenWidth() - width) / 2;
    renderer.drawText(text, x, y, size, colour);
    if (!selected)
        return;
    renderer.drawText(">", x - 60, y, size, vexil::Yellow);
    renderer.drawText("<", x + width + 30, y, size, vexil::Yellow);
}
