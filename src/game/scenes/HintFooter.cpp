#include "scenes/HintFooter.hpp"

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"

int HintFooter::bandHeight() { return vexil::LayoutScale::current()(BAND); }

void HintFooter::draw(std::string_view hint) {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int width = renderer.getScreenWidth(), height = renderer.getScreenHeight();
    const int band = px(BAND), size = px(SIZE);
    renderer.drawRectangle(0, height - band, width, band, {0, 0, 0, 140}, 0.0f);
    // Text is placed by its top; its line is about 1.2 sizes high, centred on the band.
    renderer.drawText(hint, (width - renderer.measureText(hint, size)) / 2, height - band + (band - size) / 2 - px(2), size,
                      vexil::LightGray);
}
