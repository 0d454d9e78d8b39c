/*
 * Drives a generic option screen on top of the menu scene. Entering resets the input state, loads
 * the backdrop and the screen's option images, and shows the cursor. Each update scrolls the
 * backdrop by the screen's steps, moves the motes, handles input and then updates the sound
 * entities. Input builds one hit box per option from the same scale the drawing uses, passes them
 * to OptionMenuInput, and applies the resulting frame through the screen's overrides. Each option
 * is drawn centred horizontally at its authored top, scaled by the screen height.
 */
#include "scenes/OptionMenuScene.hpp"

#include "Graphics/IRenderer.hpp"
#include "input/IInputManager.hpp"
#include "systems/SoundSYS.hpp"
#include "types/Texture.hpp"

OptionMenuScene::OptionMenuScene(SceneType ownType, const OptionMenuInput::Rules& rules, std::span<const int> optionTops,
                                 std::array<float, 3> backdropSteps)
    : MenuScene{ownType}, input{rules}, optionTops_(optionTops.begin(), optionTops.end()), backdropSteps_{backdropSteps} {}

void OptionMenuScene::onEnter() {
    input.enter();
    loadTextures();
    optionTextures_ = loadOptionTextures();
    // Padding with nulls or cutting extra images leaves exactly one entry per option. Options
    // without an image are neither drawn nor hovered.
    optionTextures_.resize(static_cast<std::size_t>(input.rules().optionCount));
    scatterMotesOnce();
    IRenderer::instance().showCursor();
}

void OptionMenuScene::update() {
    scrollLayers(backdropSteps_[0], backdropSteps_[1], backdropSteps_[2]);
    updateMotes(IRenderer::instance().getFrameTime());
    handleInput();
    // Runs after the input, so sounds spawned this frame are picked up in the same update.
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
}

const vexil::texture* OptionMenuScene::optionTexture(int index) const {
    return index >= 0 && index < static_cast<int>(optionTextures_.size()) ? optionTextures_[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

float OptionMenuScene::optionScale(const vexil::texture& image) const {
    const vexil::texture* first = optionTexture(0);
    // Every option gets the first one's drawn height. With a first image 100 high and this one 200
    // high, base = 0.5 and k = 0.15 at H = 720, so both draw 30 pixels high; without usable
    // heights the base is 0.2.
    const float base = first != nullptr && first->height() > 0 && image.height() > 0
                           ? static_cast<float>(first->height()) / static_cast<float>(image.height())
                           : 0.2f;
    return base * 0.3f * screenScale();
}

std::optional<OptionMenuInput::HitBox> OptionMenuScene::hitBox(int index) const {
    const vexil::texture* image = optionTexture(index);
    if (image == nullptr)
        return std::nullopt;
    const float k = optionScale(*image);
    const float width = static_cast<float>(image->width()) * k;
    // Centred like drawOption at zoom 1; the larger zoom of the selected option does not grow its
    // box.
    const float left = (static_cast<float>(IRenderer::instance().getScreenWidth()) - width) * 0.5f;
    const float top = static_cast<float>(optionTops_[static_cast<std::size_t>(index)]) * screenScale();
    return OptionMenuInput::HitBox{left, top, left + width, top + static_cast<float>(image->height()) * k};
}

void OptionMenuScene::followCursor(const OptionMenuInput::Frame& frame) {
    // The pointer only hides while the keys lead: it stays free, so it is where the player sees it.
    if (frame.cursor == OptionMenuInput::Cursor::Show)
        IRenderer::instance().showCursor();
    else if (frame.cursor == OptionMenuInput::Cursor::Hide)
        IRenderer::instance().hideCursorUncaptured();
}

void OptionMenuScene::handleInput() {
    // A screen that takes the input first skips the whole frame: no hover, no cursor change, no
    // sound.
    if (takesInputFirst(IInputManager::instance()))
        return;
    // Rebuilt every frame, so the boxes follow any change of screen size.
    std::vector<std::optional<OptionMenuInput::HitBox>> hitBoxes;
    for (int index = 0; index < input.rules().optionCount; ++index)
        hitBoxes.push_back(hitBox(index));

    const OptionMenuInput::Frame frame =
        input.handle(IInputManager::instance(), hitBoxes, [this](const IInputManager& keys, OptionMenuInput::Frame& step) {
            betweenNavigationAndBack(keys, step);
        });
    // The screen hears about hover and the cursor is set before perform plays the sounds and
    // carries out the action.
    pointerOver(frame.overOption);
    followCursor(frame);
    OptionMenuInput::perform(frame, *this);
}

void OptionMenuScene::draw() const {
    // Draw order: backdrop, then motes, then options on top.
    IRenderer::instance().clearBackground(vexil::DarkBlue);
    drawParallax();
    drawMotes();
    for (int index = 0; index < input.rules().optionCount; ++index) {
        drawOption(index, index == input.selectedIndex(), input.confirmPressed());
        drawAfterOption(index);
    }
}

void OptionMenuScene::drawOption(int index, bool selected, bool pressed) const {
    const vexil::texture* image = optionTexture(index);
    if (image == nullptr)
        return;
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    float zoom = 1.0f;
    vexil::color tint{200, 200, 200, 255};
    int top = static_cast<int>(static_cast<float>(optionTops_[static_cast<std::size_t>(index)]) * s);
    // Selected and pressed: 5 % larger, darkened and pushed down 6 scaled pixels. Selected only:
    // 15 % larger and full white. All other options use a dim grey tint.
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
    // Integer centring: the image sits half the leftover width from the left edge.
    const int left = (renderer.getScreenWidth() - drawnWidth) / 2;
    renderer.drawTextureEx(*image, {static_cast<float>(left), static_cast<float>(top)}, 0.0f, k, tint);
    if (!selected)
        return;

    // Arrows on both sides, centred on the image. Text is placed by its top, and the ink of "<" and
    // ">" (drawn on the font's maths axis) is centred 5/8 of the size below it.
    const int arrowSize = static_cast<int>(zoom * 50.0f * s);
    // Example at s = 1 with zoom 1.15 and an image drawn 60 pixels high: arrowSize is 57 and
    // arrowTop = top + 30 - 35.6, which truncates to top - 5.
    const int arrowTop = top + static_cast<int>(static_cast<float>(image->height()) * k * 0.5f - static_cast<float>(arrowSize) * 0.625f);
    const vexil::color arrowColour = pressed ? vexil::color{200, 180, 0, 255} : vexil::color{255, 255, 0, 255};
    // ">" sits 60 scaled pixels left of the image and "<" 30 to its right, so both point inwards
    // at the option.
    renderer.drawText(">", left - static_cast<int>(60.0f * s), arrowTop, arrowSize, arrowColour);
    renderer.drawText("<", left + drawnWidth + static_cast<int>(30.0f * s), arrowTop, arrowSize, arrowColour);
}
