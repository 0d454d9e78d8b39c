/*
 * Plays the two start-up logos in turn: update runs each logo through fade in, hold and fade out
 * using alpha, holdTimer and fadingIn, and draw uses alpha, currentLogo and logoTime to show it
 * centred and slowly growing. When the second logo has faded out, or on a skip key, finish starts
 * the intro sound in a newly built entity store and requests the menu; update keeps ticking that
 * sound and teardown releases it.
 */
#include "scenes/SplashScene.hpp"

#include <algorithm>

#include "Graphics/IRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "input/IInputManager.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"
#include "types/Texture.hpp"

SplashScene::SplashScene() : ChangeRequestingScene{SceneType::MENU} {}

void SplashScene::onEnter() {
    logo1 = vexil::ResourceManager::instance().getPicture(logoPaths[0]);
    logo2 = vexil::ResourceManager::instance().getPicture(logoPaths[1]);
    currentLogo = 1;
    logoTime = 0.0f;
    alpha = 0.0f;
    holdTimer = 0.0f;
    fadingIn = true;
}

void SplashScene::onExit() { vexil::ResourceManager::instance().unloadFilesByName(logoPaths); }

void SplashScene::teardown() {
    if (entityManager)
        SoundSYS::instance()->releaseSounds(*entityManager);
}

// Returns once changeScene is set, so the fade ending and a key press in the same frame start only
// one intro sound.
void SplashScene::finish() {
    if (changeScene)
        return;
    entityManager.emplace();
    SoundSYS::instance()->spawnSound(*entityManager, AudioConfig::Events::Intro_Juego, {0.0f, 0.0f, 0.0f}, false);
    requestChange(SceneType::MENU);
}

void SplashScene::update() {
    const float dt = IRenderer::instance().getFrameTime();
    holdTimer += dt;
    logoTime += dt;

    if (fadingIn) {
        // Snaps to exactly 1 instead of overshooting: from 0 at 0.015 per frame this happens on
        // about the 67th frame.
        if (alpha + fadeStep >= 1.0f) {
            fadingIn = false;
            alpha = 1.0f;
            holdTimer = 0.0f; // the hold counts from full opacity
        } else
            alpha += fadeStep;
    } else if (holdTimer < holdSeconds)
        alpha = 1.0f;
    else {
        const float faded = alpha - fadeStep;
        if (faded > 0.0f)
            alpha = faded;
        else {
            alpha = 0.0f;
            if (currentLogo == 1) {
                fadingIn = true;
                currentLogo = 2;
                // Restarting logoTime makes the second logo start at the base size instead of the
                // first logo's grown one.
                logoTime = 0.0f;
                holdTimer = 0.0f;
            } else
                finish();
        }
    }

    const IInputManager& input = IInputManager::instance();
    if (input.isKeyPressed(KEY_SPACE) || input.isMouseButtonPressed(MOUSE_LEFT) || input.isKeyPressed(KEY_ENTER))
        finish();
    if (entityManager)
        SoundSYS::instance()->update(*entityManager, {0.0f, 0.0f, 0.0f});
}

void SplashScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    renderer.clearBackground(vexil::Black);
    const vexil::texture* logo = currentLogo == 1 ? logo1 : logo2;
    if (logo == nullptr || logo->width() == 0 || logo->height() == 0)
        return;
    const auto width = static_cast<float>(renderer.getScreenWidth());
    const auto height = static_cast<float>(renderer.getScreenHeight());
    const auto w = static_cast<float>(logo->width());
    const auto h = static_cast<float>(logo->height());
    // Fits the logo into three quarters of the screen, then adds the zoom: a 640x360 logo on
    // 1280x720 starts at 1.5 and reaches 1.53 after two seconds.
    const float k = std::min(height / h, width / w) * 0.75f + zoomPerSecond * logoTime;
    renderer.drawTextureEx(*logo, {(width - w * k) * 0.5f, (height - h * k) * 0.5f}, 0.0f, k,
                           {255, 255, 255, static_cast<std::uint8_t>(255.0f * alpha)});
}
