/*
 * Shows the tutorial as lines of text rising from the bottom of the screen over the menu's plain
 * parallax backdrop, then returns to the main menu once the last line has gone past, or at once on
 * ESC, SPACE or a left click. Each line's size and colour come from matching its exact text
 * against fixed title, heading and item lists, so a line edited in text without editing the
 * matching list falls back to the plain style.
 */
#include "scenes/TutorialScene.hpp"

#include <algorithm>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "scenes/HintFooter.hpp"
#include "input/IInputManager.hpp"

// The item key is E, the one the match reads.
const std::array<std::string_view, 61> TutorialScene::text{
    "",
    "TUTORIAL",
    "",
    "",
    "CONTROLES",
    "",
    "WASD - Movimiento",
    "ESPACIO - Salto",
    "Clic Izquierdo - Modo Torvane",
    "Clic Derecho - Cámara Trasera",
    "E - Usar Objeto",
    "",
    "",
    "OBJETOS DISPONIBLES",
    "",
    "Bota de Velocidad",
    "Mejora tu velocidad de movimiento",
    "",
    "Jamón",
    "Recupera parte de tu salud",
    "",
    "Lanza Torpedo",
    "Dispara tu lanza contra rivales",
    "",
    "Escudo",
    "Protección temporal contra ataques",
    "",
    "Muelle",
    "Realiza un salto muy alto",
    "",
    "Espantapájaros",
    "Paraliza las monturas rivales",
    "",
    "Poción de Fuerza",
    "Empuja más lejos a tus rivales",
    "",
    "Bota a Distancia",
    "Patea a tus rivales lejos de ti",
    "",
    "Embestida",
    "Movimiento rápido a corta distancia",
    "",
    "Café",
    "Los rivales pierden el control",
    "",
    "Portal",
    "Intercambia posición con un rival",
    "",
    "",
    "CÓMO JUGAR",
    "",
    "Recoge objetos del escenario",
    "Usa E para activar tu objeto",
    "Derriba a tus rivales",
    "Sé el último en pie",
    "",
    "",
    "BUENA SUERTE",
    "",
    "",
    "",
};

TutorialScene::TutorialScene() : MenuScene{SceneType::MAIN_MENU}, lines(text.begin(), text.end()) {}

TutorialScene::Style TutorialScene::styleOf(std::string_view line) {
    static constexpr std::string_view headings[] = {"CONTROLES", "OBJETOS DISPONIBLES", "CÓMO JUGAR", "BUENA SUERTE"};
    static constexpr std::string_view items[] = {"Bota de Velocidad", "Jamón",           "Lanza Torpedo",    "Escudo",
                                                 "Muelle",            "Espantapájaros", "Poción de Fuerza", "Bota a Distancia",
                                                 "Embestida",              "Café",           "Portal"};
    // Matches are whole-line comparisons; description lines and blank lines fall through to Plain.
    if (line == "TUTORIAL")
        return Style::Title;
    if (std::find(std::begin(headings), std::end(headings), line) != std::end(headings))
        return Style::Heading;
    if (std::find(std::begin(items), std::end(items), line) != std::end(items))
        return Style::Item;
    return Style::Plain;
}

TutorialScene::StyleLook TutorialScene::lookOf(Style style) {
    switch (style) {
    case Style::Title: return {80, vexil::Red};
    case Style::Heading: return {50, vexil::Yellow};
    case Style::Item: return {35, vexil::Green};
    case Style::Plain: break;
    }
    // Plain, and any value the switch does not return for, gets 30-unit white text.
    return {30, vexil::White};
}

void TutorialScene::onEnter() {
    MenuScenery& scenery = shared();
    // Zeroes the shared scroll offsets so the backdrop starts in place on every visit.
    scenery.scrollingBack = scenery.scrollingMid = scenery.scrollingFore = 0.0f;
    scrollPosition = START_POSITION; // the text rises from the bottom edge
    IRenderer::instance().showCursor();
}

void TutorialScene::update() {
    updateScrolling(); // no layers are loaded here: the background stays plain
    scrollPosition -= scrollSpeed;
    // Ends when the block has moved by its full height: the last line's top then lies more than
    // one pitch above the top edge.
    if (scrollPosition < -static_cast<float>(lines.size() * LINE_PITCH)) {
        // Returning here skips the key check, so no second change is requested in that frame.
        requestChange(SceneType::MAIN_MENU);
        return;
    }
    const IInputManager& input = IInputManager::instance();
    if (input.isKeyPressed(KEY_ESCAPE) || input.isKeyPressed(KEY_SPACE) || input.isMouseButtonPressed(MOUSE_LEFT))
        requestChange(SceneType::MAIN_MENU);
}

void TutorialScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    renderer.clearBackground(vexil::DarkBlue);
    drawParallax();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int width = renderer.getScreenWidth();
    const int top = static_cast<int>(scrollPosition);
    constexpr int lastTop = static_cast<int>(START_POSITION) + 49; // below it a line is off screen
    beginScrollArea();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int y = top + LINE_PITCH * static_cast<int>(index); // layout units
        // Culls in layout units before scaling: a line is drawn only while its top lies between 49
        // units above the screen and lastTop.
        if (y < -49 || y > lastTop)
            continue;
        const StyleLook look = lookOf(styleOf(lines[index]));
        // Font size and y go through the same layout factor, so line spacing keeps its proportions
        // at any window height.
        const int size = px(static_cast<float>(look.size));
        // Centres each line by its width measured at the scaled size.
        renderer.drawText(lines[index], (width - renderer.measureText(lines[index], size)) / 2, px(static_cast<float>(y)), size,
                          look.colour);
    }
    endScrollArea();
    HintFooter::draw(footer);
}
