// The shop's turning knight on the real renderer: drawn inside the preview view, and turning.
#include <gtest/gtest.h>

#include <string>

#include "ServiceSeam.hpp"
#include "scenes/ShopScene.hpp"
#include "support/GlTestWindow.hpp"
#include "support/HeadlessFrontEnd.hpp"

namespace {

const vexil::color viewBackground{90, 100, 120, 255};

// What the shop reaches besides the renderer, faked as in the headless tests.
struct ShopOnGl {
    OpenGLRenderer& renderer{glTestRenderer()};
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    ScriptedInput input;
    vexil::ScopedService<IInputManager> inputSeam{input};
    RecordingSoundEngine sound;
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    FixedClock clock;
    vexil::ScopedService<IClock> clockSeam{clock};
    MenuScenery scenery;
    vexil::ScopedService<MenuScenery> scenerySeam{scenery};
    MemorySaveStore saves;
    vexil::ScopedService<ISaveStore> savesSeam{saves};
};

// The preview's view on the screen: the shop's right panel above its buttons, in pixels.
struct PreviewView {
    explicit PreviewView(const IRenderer& renderer) {
        const float s = static_cast<float>(renderer.getScreenHeight()) / 720.0f;
        width = static_cast<int>(480 * s);
        x = renderer.getScreenWidth() - width - static_cast<int>(30 * s);
        top = static_cast<int>(95 * s);
        height = renderer.getScreenHeight() - static_cast<int>(20 * s) - static_cast<int>(160 * s) - top;
    }
    int x{0}, width{0}, top{0}, height{0};
};

} // namespace

TEST(ShopPreviewGL, TheSelectedKnightIsDrawnInsideThePreviewAndTurns) {
    ShopOnGl gl;
    ShopScene shop;
    shop.enter();
    gl.input.setMousePosition(5, 700);
    const PreviewView view{gl.renderer};
    const int panelX = view.x, panelW = view.width, top = view.top, viewH = view.height;

    // One paced frame (the preview turns by the frame time); the view is read before the swap.
    std::vector<vexil::color> sample;
    const auto frame = [&] {
        gl.renderer.beginDrawing();
        shop.update();
        gl.input.update();
        gl.renderer.clearBackground(vexil::Black);
        shop.draw();
        const int covered = countPixelsUnlike(panelX + 4, top + 4, panelW - 8, viewH - 8, viewBackground);
        sample.clear();
        for (int y = top + 4; y < top + viewH - 4; y += 8)
            for (int x = panelX + 4; x < panelX + panelW - 4; x += 8)
                sample.push_back(readPixel(x, y));
        gl.renderer.endDrawing();
        return covered;
    };
    gl.renderer.setTargetFPS(60.0f);
    gl.renderer.beginDrawing(); // the first frame's time starts here, not when the window opened
    gl.renderer.endDrawing();
    const int first = frame();
    EXPECT_GT(first, panelW * viewH / 50) << "the knight covers part of the view";
    const std::vector<vexil::color> before = sample;
    for (int index = 0; index < 90; ++index) // about 1.5 s: some 45 degrees of turn
        frame();
    int changed = 0;
    for (std::size_t at = 0; at < sample.size(); ++at)
        changed += sample[at] == before[at] ? 0 : 1;
    EXPECT_GT(changed, 20) << "the knight turns";
    shop.teardown();
}

TEST(ShopPreviewGL, EverySkinIsFramedWholeFromFeetToCrest) {
    ShopOnGl gl;
    ShopScene shop;
    shop.enter();
    gl.input.setMousePosition(5, 700);
    const PreviewView view{gl.renderer};
    const int panelX = view.x, panelW = view.width, top = view.top, viewH = view.height;
    for (int skin = 0; skin < SaveData::KNIGHT_COUNT; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        gl.renderer.beginDrawing();
        shop.update();
        gl.input.update();
        gl.renderer.clearBackground(vexil::Black);
        shop.draw();
        EXPECT_GT(countPixelsUnlike(panelX + 4, top + 4, panelW - 8, viewH - 8, viewBackground), panelW * viewH / 50)
            << "the knight is in the view";
        EXPECT_EQ(countPixelsUnlike(panelX + 4, top + 2, panelW - 8, 6, viewBackground), 0) << "nothing cut at the top";
        EXPECT_EQ(countPixelsUnlike(panelX + 4, top + viewH - 8, panelW - 8, 6, viewBackground), 0) << "nothing cut at the bottom";
        gl.renderer.endDrawing();
        gl.input.tap(KEY_RIGHT); // the next card, read by the next frame's update
    }
    shop.teardown();
}
