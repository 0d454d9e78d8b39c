/*
 * Runs the title screen and the backdrop the other menus reuse. Scroll offsets, logo frames, motes
 * and their once-only flags live in shared(), so they carry across menu scenes and visits. On
 * entry the backdrop layers are picked by the local hour, the logo frames are loaded on the first
 * visit only, and the logo plays once per run; later visits show its last frame. Each update
 * scrolls the layers, moves the motes, steps the logo and pulses the prompt; SPACE or a left click
 * asks for the main menu. onExit unloads the frames.
 */
#include "scenes/MenuScene.hpp"

#include <cmath>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "Graphics/ResourceManager.hpp"
#include "IClock.hpp"
#include "input/IInputManager.hpp"
#include "save/ISaveStore.hpp"
#include "save/SaveNotices.hpp"
#include "scenes/HintFooter.hpp"
#include "scenes/MenuBackdrop.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"
#include "types/Texture.hpp"

// The logo's frames in play order; the last one is what later visits show.
const std::array<std::string_view, 14> MenuScene::framePaths{
    "./assets/imgs/Gif_justas_a_la_vez2_001.png", "./assets/imgs/Gif_justas_a_la_vez2_002.png",
    "./assets/imgs/Gif_justas_a_la_vez2_003.png", "./assets/imgs/Gif_justas_a_la_vez2_004.png",
    "./assets/imgs/Gif_justas_a_la_vez2_005.png", "./assets/imgs/Gif_justas_a_la_vez2_006.png",
    "./assets/imgs/Gif_justas_a_la_vez2_007.png", "./assets/imgs/Gif_justas_a_la_vez2_008.png",
    "./assets/imgs/Gif_justas_a_la_vez2_009.png", "./assets/imgs/Gif_justas_a_la_vez2_010.png",
    "./assets/imgs/Gif_justas_a_la_vez2_011.png", "./assets/imgs/Gif_justas_a_la_vez2_012.png",
    "./assets/imgs/Gif_justas_a_la_vez2_013.png", "./assets/imgs/Gif_justas_a_la_vez2_014.png",
};

namespace {

// Two copies side by side, so the seam never shows while the offset runs over one scaled width.
void drawLayer(const IRenderer& renderer, const vexil::texture& layer, float offset, float scale) {
    renderer.drawTextureEx(layer, {offset, 0.0f}, 0.0f, scale, vexil::White);
    renderer.drawTextureEx(layer, {offset + static_cast<float>(layer.width()) * scale, 0.0f}, 0.0f, scale, vexil::White);
}

float scrolled(float offset, float step, const vexil::texture& layer, float scale) {
    // The offset moves left by step; once it reaches minus one scaled width it snaps to 0, where
    // the second copy then stood. With a 640-wide layer at k 2, it runs from 0 down to -1280 and
    // restarts.
    const float next = offset - step;
    return next <= -(static_cast<float>(layer.width()) * scale) ? 0.0f : next;
}

} // namespace

float MenuScene::screenScale() { return vexil::LayoutScale::current().s; }

void MenuScene::beginScrollArea() {
    const IRenderer& renderer = IRenderer::instance();
    const int band = HintFooter::bandHeight();
    // The scissor box is in window coordinates, from the bottom-left corner.
    renderer.beginScissorMode(0, band, renderer.getScreenWidth(), renderer.getScreenHeight() - band);
}

void MenuScene::endScrollArea() { IRenderer::instance().endScissorMode(); }

MenuScene::MenuScene() : MenuScene{SceneType::MENU} {}

MenuScene::MenuScene(SceneType initialNext) : ChangeRequestingScene{initialNext} {
    // Music starts when the scene is built, not on each entry.
    SoundSYS::instance()->playMusic(MUSIC_MENU);
}

void MenuScene::loadTextures() {
    // The hour is read on every entry, so the backdrop can change between visits.
    const MenuBackdrop& backdrop = MenuBackdrop::forHour(IClock::instance().localHour());
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    layerBack = resources.getTexture(backdrop.layerPaths[0]);
    layerMid = resources.getTexture(backdrop.layerPaths[1]);
    layerFore = resources.getTexture(backdrop.layerPaths[2]);
    // After the first load only the last frame is fetched.
    if (shared().resourcesLoaded)
        currentLogoFrame = resources.getTexture(framePaths.back());
    else {
        loadAnimatedLogo();
        shared().resourcesLoaded = true;
    }
}

void MenuScene::loadAnimatedLogo() {
    logoFinished = false;
    shared().logoFrames.clear();
    shared().logoFrames.reserve(framePaths.size());
    for (std::string_view path : framePaths)
        shared().logoFrames.push_back(vexil::ResourceManager::instance().getTexture(path));
}

void MenuScene::updateAnimation() {
    if (shared().logoFrames.empty() || logoFinished)
        return;
    // At most one frame advances per call; the timer restarts at zero and drops any overshoot.
    logoTimer += IRenderer::instance().getFrameTime();
    if (logoTimer < logoFrameTime)
        return;
    logoTimer = 0.0f;
    ++logoFrameIndex;
    const int frameCount = static_cast<int>(shared().logoFrames.size());
    if (logoFrameIndex >= frameCount) {
        logoFinished = true;
        // Holds the last frame: with 14 frames the index stops at 13.
        logoFrameIndex = frameCount - 1;
    }
    currentLogoFrame = shared().logoFrames[static_cast<std::size_t>(logoFrameIndex)];
}

void MenuScene::updateScrolling() { scrollLayers(1.1f, 0.5f, 1.0f); }

void MenuScene::scrollLayers(float backStep, float midStep, float foreStep) {
    if (!hasAllLayers())
        return;
    // The same H / 360 factor as drawParallax, so the wrap point equals the drawn width. Steps are
    // per call, not scaled by frame time.
    const float k = static_cast<float>(IRenderer::instance().getScreenHeight()) / 360.0f;
    shared().scrollingBack = scrolled(shared().scrollingBack, backStep, *layerBack, k);
    shared().scrollingMid = scrolled(shared().scrollingMid, midStep, *layerMid, k);
    shared().scrollingFore = scrolled(shared().scrollingFore, foreStep, *layerFore, k);
}

void MenuScene::drawParallax() const {
    if (!hasAllLayers())
        return;
    const IRenderer& renderer = IRenderer::instance();
    const float k = static_cast<float>(renderer.getScreenHeight()) / 360.0f;
    // Back to front, so nearer layers cover farther ones.
    drawLayer(renderer, *layerBack, shared().scrollingBack, k);
    drawLayer(renderer, *layerMid, shared().scrollingMid, k);
    drawLayer(renderer, *layerFore, shared().scrollingFore, k);
}

void MenuScene::initMotes() {
    const IRenderer& renderer = IRenderer::instance();
    shared().motes.scatter(renderer.getScreenWidth(), renderer.getScreenHeight(),
                  MenuBackdrop::forHour(IClock::instance().localHour()).moteColour);
}

void MenuScene::scatterMotesOnce() {
    // Motes are scattered once per run, with the colour of the hour at that moment; later entries
    // keep them as they are.
    if (shared().motesInitialized)
        return;
    initMotes();
    shared().motesInitialized = true;
}

void MenuScene::updateMotes(float dt) {
    const IRenderer& renderer = IRenderer::instance();
    shared().motes.update(dt, renderer.getScreenWidth(), renderer.getScreenHeight());
}

void MenuScene::drawMotes() const {
    const IRenderer& renderer = IRenderer::instance();
    shared().motes.draw(renderer, renderer.getScreenHeight());
}

void MenuScene::spawnSound(const std::string& event) {
    SoundSYS::instance()->spawnSound(entityManager, event, {0.0f, 0.0f, 0.0f}, false);
}

void MenuScene::onEnter() {
    // The prompt starts invisible and fades in.
    promptAlpha = 0.0f;
    promptRising = true;
    // The notice is taken on entry; None clears any earlier text.
    switch (ISaveStore::instance().takeDamageNotice()) {
    case SaveDamage::Mended: saveNotice_ = saveNotice::MENDED; break;
    case SaveDamage::Unreadable: saveNotice_ = saveNotice::UNREADABLE; break;
    case SaveDamage::None: saveNotice_ = {}; break;
    }
    loadTextures();
    scatterMotesOnce();
    IRenderer::instance().showCursor(); // the title takes a click: a menu whose keys led hid it
    if (shared().hasPlayedAnimatedLogo)
        logoFinished = true; // later visits show the last frame, fetched by loadTextures
    else if (!shared().logoFrames.empty()) {
        logoFrameIndex = 0;
        logoTimer = 0.0f;
        logoFinished = false;
        // Set on the first entry with frames, so every later entry takes the branch above.
        shared().hasPlayedAnimatedLogo = true;
    }
}

void MenuScene::update() {
    const float dt = IRenderer::instance().getFrameTime();
    updateScrolling();
    updateMotes(dt);
    updateAnimation();

    // Alpha rises and falls at 1.5 per second, so each half of the pulse lasts about 0.67 s.
    const float step = dt * 1.5f;
    if (promptRising) {
        promptAlpha += step;
        if (promptAlpha >= 1.0f) {
            promptAlpha = 1.0f;
            promptRising = false;
        }
    } else {
        promptAlpha -= step;
        if (promptAlpha <= 0.0f) {
            promptAlpha = 0.0f;
            promptRising = true;
        }
    }

    const IInputManager& input = IInputManager::instance();
    if (input.isKeyPressed(KEY_SPACE) || input.isMouseButtonPressed(MOUSE_LEFT)) {
        spawnSound(AudioConfig::Events::MENU_OK);
        requestChange(SceneType::MAIN_MENU);
    }
    // Runs every frame, after any confirm sound has been spawned.
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
}

void MenuScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    const int width = renderer.getScreenWidth();
    const int height = renderer.getScreenHeight();
    const float s = screenScale();
    renderer.clearBackground(vexil::DarkBlue);
    drawParallax();
    drawMotes();

    // Without a logo frame, the title text stands in at the same place.
    if (currentLogoFrame != nullptr) {
        const float k = 0.65f * s;
        const float x = (static_cast<float>(width) - static_cast<float>(currentLogoFrame->width()) * k) * 0.5f;
        const float y = (static_cast<float>(height) - static_cast<float>(currentLogoFrame->height()) * k) * 0.5f - 30.0f * s;
        renderer.drawTextureEx(*currentLogoFrame, {x, y}, 0.0f, k, vexil::White);
    } else {
        const int size = static_cast<int>(120.0f * s);
        const int x = (width - renderer.measureText(titleText, size)) / 2;
        const int y = (height - size) / 2 - static_cast<int>(30.0f * s);
        renderer.drawText(titleText, x, y, size, {255, 215, 0, 255});
    }

    if (!saveNotice_.empty()) {
        // A band of its own above the prompt, so neither the backdrop nor the logo hides it.
        int size = static_cast<int>(22.0f * s);
        // Shrinks one step at a time until the notice fits within 20 scaled pixels of each edge,
        // but never below size 8.
        while (size > 8 && renderer.measureText(saveNotice_, size) > width - static_cast<int>(40.0f * s))
            --size;
        const int pad = static_cast<int>(8.0f * s);
        const int y = height - static_cast<int>(95.0f * s);
        renderer.drawRectangle(0, y - pad, width, size + 2 * pad, {0, 0, 0, 170}, 0.0f);
        renderer.drawText(saveNotice_, (width - renderer.measureText(saveNotice_, size)) / 2, y, size, {255, 200, 120, 255});
    }

    // Hidden in the faint part of the pulse; a white text with a dark outline of at least a pixel.
    if (promptAlpha > 0.3f) {
        const int size = static_cast<int>(25.0f * s);
        const auto alpha = static_cast<std::uint8_t>(255.0f * promptAlpha);
        const int x = (width - renderer.measureText(promptText, size)) / 2;
        const int y = height - static_cast<int>(40.0f * s);
        const int outline = std::max(1, static_cast<int>(2.0f * s));
        const vexil::color dark{0, 0, 0, alpha};
        // Four offset dark copies form the outline before the white text.
        renderer.drawText(promptText, x - outline, y, size, dark);
        renderer.drawText(promptText, x + outline, y, size, dark);
        renderer.drawText(promptText, x, y - outline, size, dark);
        renderer.drawText(promptText, x, y + outline, size, dark);
        renderer.drawText(promptText, x, y, size, {255, 255, 255, alpha});
    }
}

// Releases the sounds spawned through this scene's entity manager.
void MenuScene::teardown() { SoundSYS::instance()->releaseSounds(entityManager); }

void MenuScene::onExit() {
    vexil::ResourceManager::instance().unloadFilesByName(framePaths);
    // The frames are gone from the cache: forget the pointers rather than keep them dangling.
    // Later visits fetch the last frame anew and never animate.
    shared().logoFrames.clear();
}
