#include "scenes/CreditsScene.hpp"

#include <algorithm>
#include <fstream>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "scenes/HintFooter.hpp"
#include "input/IInputManager.hpp"

namespace {

constexpr std::string_view TITLE = "¡TORVANE!";
constexpr std::string_view HEADINGS[] = {"UN JUEGO DE", "AGRADECIMIENTOS ESPECIALES", "HECHO CON", "GRACIAS POR JUGAR"};
constexpr int PLAIN_SIZE = 30;
constexpr int ROW_GAP = 4; // pixels between the rows of an entry and after it

bool isHeading(std::string_view entry) { return std::find(std::begin(HEADINGS), std::end(HEADINGS), entry) != std::end(HEADINGS); }

vexil::color colourOf(std::string_view entry) {
    if (entry == TITLE)
        return vexil::Red;
    return isHeading(entry) ? vexil::Yellow : vexil::White;
}

// The file's lines joined by line breaks, none after the last; a line's trailing CR (a file
// written on Windows) is dropped. No file, or an empty one, gives an empty entry.
std::string readLicence(std::string_view path) {
    std::ifstream file{std::string{path}, std::ios::binary};
    std::string text;
    bool first = true;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!first)
            text += '\n';
        text += line;
        first = false;
    }
    return text;
}

// The rows of an entry: its text split at every line break.
std::vector<std::string_view> rowsOf(std::string_view entry) {
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = entry.find('\n', start)) != std::string_view::npos; start = end + 1)
        rows.push_back(entry.substr(start, end - start));
    rows.push_back(entry.substr(start));
    return rows;
}

} // namespace

int CreditsScene::textSize(std::string_view entry) {
    if (entry == TITLE)
        return 60;
    return isHeading(entry) ? 40 : PLAIN_SIZE;
}

CreditsScene::CreditsScene() : MenuScene{SceneType::MAIN_MENU} {
    lines = {"",
             "",
             std::string{TITLE},
             "",
             "",
             "UN JUEGO DE",
             "WENDRAKE",
             "",
             "",
             "AGRADECIMIENTOS ESPECIALES",
             "A todos los que jugaron",
             "y apoyaron este proyecto",
             "",
             "",
             "HECHO CON",
             "C++20, OpenGL, GLFW, Assimp, FreeType, ENet y FMOD Studio",
             readLicence(licencePath),
             "",
             "",
             "",
             "GRACIAS POR JUGAR",
             "",
             "",
             ""};
    for (const std::string& entry : lines) {
        lineBreakCount += std::count(entry.begin(), entry.end(), '\n');
        rows.push_back(rowsOf(entry));
    }
}

int CreditsScene::endThreshold() const {
    // The drawn height of a plain row, not less: a long licence must scroll off before the end.
    return -(ENTRY_ALLOWANCE * static_cast<int>(lines.size()) + (PLAIN_SIZE + ROW_GAP) * static_cast<int>(lineBreakCount));
}

void CreditsScene::onEnter() {
    MenuScenery& scenery = shared();
    scenery.scrollingBack = scenery.scrollingMid = scenery.scrollingFore = 0.0f;
    scrollPosition = START; // the first entry rises from the bottom edge
    IRenderer::instance().showCursor();
}

void CreditsScene::update() {
    updateScrolling(); // no layers here: nothing moves
    scrollPosition -= scrollSpeed;
    if (scrollPosition < endThreshold()) {
        requestChange(SceneType::MAIN_MENU);
        return;
    }
    const IInputManager& input = IInputManager::instance();
    if (input.isKeyPressed(KEY_ESCAPE) || input.isKeyPressed(KEY_SPACE) || input.isMouseButtonPressed(MOUSE_LEFT))
        requestChange(SceneType::MAIN_MENU);
}

void CreditsScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    renderer.clearBackground(vexil::DarkBlue);
    drawParallax();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int width = renderer.getScreenWidth();
    constexpr int lastTop = START + 49; // below it a row is off screen (layout units, as the pen)
    int pen = scrollPosition;
    beginScrollArea();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& entry = lines[index];
        const std::vector<std::string_view>& entryRows = rows[index];
        const int size = textSize(entry);
        const int pitch = size + ROW_GAP;
        const int rowCount = static_cast<int>(entryRows.size());
        if (pen > -50 * rowCount && pen <= lastTop) {
            const vexil::color colour = colourOf(entry);
            for (int row = 0; row < rowCount; ++row) {
                const int top = pen + row * pitch;
                const std::string_view text = entryRows[static_cast<std::size_t>(row)];
                if (top <= -pitch || top > lastTop || text.empty())
                    continue; // off screen: a long licence draws only the rows in view
                const int drawnSize = px(static_cast<float>(size));
                renderer.drawText(text, (width - renderer.measureText(text, drawnSize)) / 2, px(static_cast<float>(top)), drawnSize,
                                  colour);
            }
        }
        pen += pitch * rowCount;
    }
    endScrollArea();
    HintFooter::draw(footerText);
}
