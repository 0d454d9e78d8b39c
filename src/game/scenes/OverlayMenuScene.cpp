/*
 * Builds and runs the overlay menu that pause-like scenes share. The constructor copies the option
 * entries and sizes the keyboard input to their count. Each update reads the keys, lets a subclass
 * add its own back key to the frame's back flag, and hands the frame to `perform`, which calls
 * `carryOut`, `goBack` and `spawnSound` back on this object. It then advances the overlay's own
 * sound entities. Drawing lays a scaled panel from PANEL_TOP to just below the last option, then
 * draws every option with the selected one marked.
 */
#include "scenes/OverlayMenuScene.hpp"

#include <algorithm>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "input/IInputManager.hpp"
#include "systems/SoundSYS.hpp"

// The entries are copied into `options_`, so the span may point at a temporary. `options_` is
// declared before `input`, so both are built from the same span size.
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
    // Only a return to the match hides the cursor; going to settings or the title leaves it shown.
    if (nextScene == SceneType::GAME)
        IRenderer::instance().hideCursor();
}

void OverlayMenuScene::teardown() { SoundSYS::instance()->releaseSounds(entityManager); }

void OverlayMenuScene::update() {
    const OptionMenuInput::Frame frame =
        input.handle(IInputManager::instance(), {}, [this](const IInputManager& keys, OptionMenuInput::Frame& step) {
            // The hook can only set `back`, never clear it, so the subclass key adds a second way
            // back beside ESC.
            if (otherBackKeyPressed(keys))
                step.back = true;
        });
    OptionMenuInput::perform(frame, *this);
    // Sounds run after `perform`, so a confirm sound spawned by this frame's choice is updated in
    // the same frame.
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
}

void OverlayMenuScene::spawnSound(const std::string& event) {
    SoundSYS::instance()->spawnSound(entityManager, event, {0.0f, 0.0f, 0.0f}, false);
}

void OverlayMenuScene::drawPanel(std::string_view title, const vexil::color& titleColour) const {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int width = renderer.getScreenWidth();
    // The width is clamped to the screen, so `left` is never negative on a narrow window.
    const int panelWidth = std::min(width, px(PANEL_WIDTH));
    const int left = (width - panelWidth) / 2, top = px(PANEL_TOP);
    // For the pause at scale 1, the last option's y is 460, so bottom = 460 + 80 = 540 and the
    // panel is 340 high. With no options it ends at 210 + 80 + 80 = 370.
    const int bottom = px(static_cast<float>(options_.empty() ? TITLE_TOP + TITLE_SIZE : options_.back().y) + PANEL_MARGIN);
    // The border stays at least one pixel high when scaling would round 3 down to 0.
    const int edge = std::max(1, px(3));
    renderer.drawRectangle(left, top, panelWidth, bottom - top, {10, 10, 18, 215}, 0.0f);
    renderer.drawRectangle(left, top, panelWidth, edge, titleColour, 0.0f);
    renderer.drawRectangle(left, bottom - edge, panelWidth, edge, titleColour, 0.0f);
    const int titleSize = px(TITLE_SIZE);
    renderer.drawText(title, (width - renderer.measureText(title, titleSize)) / 2, px(TITLE_TOP), titleSize, titleColour);
    drawOptions();
}

void OverlayMenuScene::drawOptions() const {
    // Only the entry whose index equals the input's selection is drawn as selected.
    for (int index = 0; index < static_cast<int>(options_.size()); ++index)
        drawOption(options_[static_cast<std::size_t>(index)].label, options_[static_cast<std::size_t>(index)].y,
                   index == input.selectedIndex());
}

void OverlayMenuScene::drawOption(std::string_view text, int y, bool selected) const {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int size = px(selected ? 50 : 40);
    const vexil::color colour = selected ? vexil::Yellow : vexil::White;
    // The width is measured at the size just chosen, so the larger selected text is still centred.
    const int width = renderer.measureText(text, size);
    const int x = (renderer.getScreenWidth() - width) / 2;
    const int top = px(static_cast<float>(y));
    renderer.drawText(text, x, top, size, colour);
    if (!selected)
        return;
    renderer.drawText(">", x - px(60), top, size, vexil::Yellow);
    renderer.drawText("<", x + width + px(30), top, size, vexil::Yellow);
}
