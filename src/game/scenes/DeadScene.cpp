/*
 * Runs the death screen over a running match. onEnter clears the spectate choice, stops the music,
 * plays the stored death voice once and scatters the drops. Each frame the drops fall by the
 * screen scale and then the overlay menu handles input. Picking an option asks the scene manager
 * for GAME (spectating) or MENU, and drawing paints the rain under the red panel.
 */
#include "scenes/DeadScene.hpp"

#include <algorithm>
#include <utility>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "IRandom.hpp"
#include "systems/SoundSYS.hpp"

namespace {

// A draw in [0, bound): a window that reports no size yet (minimised) must not divide by zero.
int drawBelow(int bound) { return IRandom::instance().draw() % std::max(bound, 1); }

} // namespace

DeadScene::DeadScene() : OverlayMenuScene{SceneType::DEAD, options} {}

void DeadScene::onEnter() {
    // Cleared so a choice made on an earlier death screen is not read again with a new request.
    spectateRequested = false;
    OverlayMenuScene::onEnter();
    SoundSYS::instance()->playMusic(MUSIC_NONE);
    // Played once and forgotten: a later death screen never repeats a voice left from before.
    if (!playerVoice.empty())
        spawnSound(std::exchange(playerVoice, std::string{}));
    initDrops();
}

void DeadScene::onExit() {
    OverlayMenuScene::onExit();
    // The match is not owned; forgetting it keeps a later visit from pointing at the one this
    // screen left.
    gameScene = nullptr;
}

void DeadScene::carryOut(int option) {
    if (option == SPECTATE) {
        spectateRequested = true;
        // The flag is set before the request because the scene manager reads the two together.
        requestChange(SceneType::GAME);
    } else
        requestChange(SceneType::MENU);
}

void DeadScene::goBack() { requestChange(SceneType::MENU); }

void DeadScene::initDrops() {
    const IRenderer& renderer = IRenderer::instance();
    const int width = renderer.getScreenWidth();
    const int height = renderer.getScreenHeight();
    for (BloodDrop& drop : drops) {
        drop.x = static_cast<float>(drawBelow(width));
        drop.y = static_cast<float>(drawBelow(height));
        // Speed lies in [80, 200) layout units per second, scaled to the screen in updateDrops.
        drop.speed = static_cast<float>(drawBelow(120) + 80);
        drop.width = static_cast<float>(drawBelow(2) + 2);
        drop.length = static_cast<float>(drawBelow(14) + 10);
        drop.alpha = static_cast<std::uint8_t>(drawBelow(120) + 80);
        // The low two bits are both zero for one draw in four.
        if ((IRandom::instance().draw() & 3) == 0) {
            drop.r = drop.g = drop.b = 80; // one in four is grey
        } else {
            drop.r = static_cast<std::uint8_t>(160 + drawBelow(60));
            drop.g = drop.b = 0;
        }
    }
}

// The drops' sizes and speeds are authored at H = 720, their positions are the screen's pixels.
void DeadScene::updateDrops(float dt) {
    const IRenderer& renderer = IRenderer::instance();
    const float s = vexil::LayoutScale::of(renderer).s;
    for (BloodDrop& drop : drops) {
        drop.y += drop.speed * s * dt;
        if (drop.y > static_cast<float>(renderer.getScreenHeight())) {
            // Restarts one scaled length above the top edge, with a new column and speed but the
            // same size.
            drop.y = -drop.length * s;
            drop.x = static_cast<float>(drawBelow(renderer.getScreenWidth()));
            drop.speed = static_cast<float>(drawBelow(120) + 80);
        }
    }
}

void DeadScene::update() {
    updateDrops(IRenderer::instance().getFrameTime());
    OverlayMenuScene::update();
}

void DeadScene::drawDrops() const {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    for (const BloodDrop& drop : drops)
        renderer.drawRectangle(static_cast<int>(drop.x), static_cast<int>(drop.y), std::max(1, px(drop.width)), px(drop.length),
                               {drop.r, drop.g, drop.b, drop.alpha}, 0.0f);
}

void DeadScene::draw() const {
    drawDrops();
    drawPanel(titleText, vexil::Red);
}
