#include "scenes/PauseScene.hpp"

#include "Graphics/IRenderer.hpp"
#include "input/IInputManager.hpp"
#include "scenes/SettingsScene.hpp"

PauseScene::PauseScene() : OverlayMenuScene{SceneType::PAUSE, options} {}

void PauseScene::carryOut(int option) {
    switch (option) {
    case RESUME: requestChange(SceneType::GAME); break;
    case SETTINGS:
        SettingsScene::previousScene = SceneType::PAUSE;
        requestChange(SceneType::SETTINGS);
        break;
    default: requestChange(SceneType::MENU); break;
    }
}

void PauseScene::goBack() { requestChange(SceneType::GAME); }

// The key that opened the pause closes it again; the press that opened it is a frame old by now.
bool PauseScene::otherBackKeyPressed(const IInputManager& keys) const { return keys.isKeyPressed(KEY_P); }

void PauseScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    renderer.drawRectangle(0, 0, renderer.getScreenWidth(), renderer.getScreenHeight(), {0, 0, 0, 150}, 0.0f);
    drawPanel(titleText, vexil::Red);
}
