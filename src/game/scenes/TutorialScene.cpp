#include "scenes/TutorialScene.hpp"

#include <algorithm>

#include "Graphics/IRenderer.hpp"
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
    "Click Izquierdo - Modo Torvane",
    "Click Derecho - Camara Trasera",
    "E - Usar Objeto",
    "",
    "",
    "OBJETOS DISPONIBLES",
    "",
    "Bota de Velocidad",
    "Mejora tu velocidad de movimiento",
    "",
    "Jamon",
    "Recupera parte de tu salud",
    "",
    "Lanza Torpedo",
    "Dispara tu lanza contra rivales",
    "",
    "Escudo",
    "Proteccion temporal contra ataques",
    "",
    "Muelle",
    "Realiza un salto muy alto",
    "",
    "Espantapajaros",
    "Paraliza las monturas rivales",
    "",
    "Pocion de Fuerza",
    "Empuja mas lejos a tus rivales",
    "",
    "Bota a Distancia",
    "Patea a tus rivales lejos de ti",
    "",
    "Dash",
    "Movimiento rapido a corta distancia",
    "",
    "Cafe",
    "Rivals pierden control temporalmente",
    "",
    "Portal",
    "Intercambia posicion con un rival",
    "",
    "",
    "COMO JUGAR",
    "",
    "Recoge objetos del escenario",
    "Usa E para activar tu objeto",
    "Derriba a tus rivales",
    "Se el ultimo en pie",
    "",
    "",
    "BUENA SUERTE",
    "",
    "",
    "",
};

TutorialScene::TutorialScene() : MenuScene{SceneType::MAIN_MENU}, lines(text.begin(), text.end()) {}

TutorialScene::Style TutorialScene::styleOf(std::string_view line) {
    static constexpr std::string_view headings[] = {"CONTROLES", "OBJETOS DISPONIBLES", "COMO JUGAR", "BUENA SUERTE"};
    static constexpr std::string_view items[] = {"Bota de Velocidad", "Jamon",           "Lanza Torpedo",    "Escudo",
                                                 "Muelle",            "Espantapajaros", "Pocion de Fuerza", "Bota a Distancia",
                                                 "Dash",              "Cafe",           "Portal"};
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
    return {30, vexil::White};
}

void TutorialScene::onEnter() {
    MenuScenery& scenery = shared();
    scenery.scrollingBack = scenery.scrollingMid = scenery.scrollingFore = 0.0f;
    scrollPosition = START_POSITION;
    IRenderer::instance().showCursor();
}

void TutorialScene::update() {
    updateScrolling(); // no layers are loaded here: the background stays plain
    scrollPosition -= scrollSpeed;
    if (scrollPosition < -static_cast<float>(lines.size() * LINE_PITCH)) {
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
    const int width = renderer.getScreenWidth();
    const int top = static_cast<int>(scrollPosition);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int y = top + LINE_PITCH * static_cast<int>(index);
        if (y < -49 || y > 769)
            continue;
        const StyleLook look = lookOf(styleOf(lines[index]));
        renderer.drawText(lines[index], (width - renderer.measureText(lines[index], look.size)) / 2, y, look.size, look.colour);
    }
    renderer.drawText(footer, 280, 680, 20, vexil::LightGray);
}
