// The victory overlay on the real renderer: the darkened view, the confetti, "GANASTE" in yellow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <glad/gl.h>
#include <stb_image_write.h>

#include "ServiceSeam.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/GlTestWindow.hpp"
#include "support/HeadlessFrontEnd.hpp"

namespace {

// Where a person would look at it: TORVANE_TEST_SCREENSHOTS names a folder for the picture.
void keepScreenshot(const OpenGLRenderer& r, const char* name) {
    const char* folder = std::getenv("TORVANE_TEST_SCREENSHOTS");
    if (folder == nullptr)
        return;
    const int w = r.getScreenWidth();
    const int h = r.getScreenHeight();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    stbi_flip_vertically_on_write(1);
    stbi_write_png((std::string{folder} + "/" + name).c_str(), w, h, 4, rgba.data(), w * 4);
}

} // namespace

TEST(VictoryScreenGL, GanasteTheWinnerAndConfettiOverTheDarkenedView) {
    OpenGLRenderer& renderer = glTestRenderer();
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    RecordingSoundEngine sound;
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    MemorySaveStore saves;
    vexil::ScopedService<ISaveStore> savesSeam{saves};

    VictoryScene::winnerName = "Sir Pato"; // no difficulty line: the AI file is not read
    VictoryScene::winnerVoice.clear();
    VictoryScene victory;
    victory.enter();
    // A second of fall, whatever this machine's frame time: the confetti is well into the screen.
    renderer.beginDrawing();
    victory.updateConfetti(1.0f);
    renderer.clearBackground({40, 120, 40, 255}); // stands for the match below
    victory.draw();
    const int width = renderer.getScreenWidth();
    // The veil: (40,120,40) under black at 160/255, between the result's band and the hint's.
    const vexil::color veiled = readPixel(4, 600);
    EXPECT_NEAR(veiled.g, 120 * 95 / 255, 3);
    EXPECT_GT(countPixelsUnlike(0, 0, width, VictoryScene::BAND_TOP, veiled), 500) << "confetti falling above the result's band";
    int yellow = 0;
    for (int y = 180; y < 270; y += 2)
        for (int x = width / 2 - 200; x < width / 2 + 200; x += 2) {
            const vexil::color c = readPixel(x, y);
            yellow += c.r > 200 && c.g > 200 && c.b < 80 ? 1 : 0;
        }
    EXPECT_GT(yellow, 200) << "GANASTE in yellow";
    EXPECT_GT(countPixelsUnlike(width / 2 - 150, 300, 300, 60, veiled), 100) << "the winner's name";
    keepScreenshot(renderer, "victory.png");
    renderer.endDrawing();
    victory.teardown();
    VictoryScene::winnerName = VictoryScene::NOBODY;
}
