// Every screen's labels where the player can read them, at 1280 x 720 and 1920 x 1080: each
// label's ink (drawn by the real renderer and read back) lies on the screen, inside the box, band,
// button or badge it is written on, under nothing drawn after it but a veil that dims the whole
// screen, and clear of every other label. The overlays over a running match are drawn through the
// scene manager over a busy heads-up display: their labels also lie on a backing of their own
// through which little of the arena shows, and clear of every label the display drew in that frame.
//
// A screen is drawn once through the recording renderer (with the real font's widths), which
// gives every label, rectangle, badge and image in drawing order at the screen's size; each
// label is then drawn alone by the real renderer and its ink measured from the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "Graphics/ResourceManager.hpp"
#include "hud/HudAnimation.hpp"
#include "hud/MatchHud.hpp"
#include "net/PlayerIdentity.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/IMatchScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/SceneRegistry.hpp"
#include "scenes/ShopScene.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/FrontEndGlobals.hpp"
#include "support/GlTestWindow.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/HudWorld.hpp"
#include "types/Texture.hpp"

namespace {

struct Box {
    int left{0}, top{0}, right{0}, bottom{0}; // right and bottom exclusive
    bool empty() const { return right <= left || bottom <= top; }
    int area() const { return empty() ? 0 : (right - left) * (bottom - top); }
    bool contains(const Box& inner, int slack = 0) const {
        return inner.left >= left - slack && inner.top >= top - slack && inner.right <= right + slack && inner.bottom <= bottom + slack;
    }
    bool containsPoint(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Box intersection(const Box& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right), std::min(bottom, other.bottom)};
    }
    Box united(const Box& other) const {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right), std::max(bottom, other.bottom)};
    }
};

std::string describe(const Box& b) {
    std::ostringstream out;
    out << "[" << b.left << ".." << b.right << ") x [" << b.top << ".." << b.bottom << ")";
    return out.str();
}

// Where the real renderer puts the ink of `text` drawn at (0, 0), from the pixels it draws.
class InkMeter {
public:
    explicit InkMeter(OpenGLRenderer& renderer) : r_{renderer} {}

    Box inkAtOrigin(const std::string& text, int size) {
        const auto key = std::make_pair(text, size);
        if (const auto found = cache_.find(key); found != cache_.end())
            return found->second;
        const int pad = size / 2 + 4; // room for anything drawn left of or above its position
        const int wanted = r_.measureText(text, size) + 2 * pad, tall = 2 * size + 2 * pad;
        EXPECT_LE(wanted, r_.getScreenWidth()) << "\"" << text << "\" is measured on a window too small for it";
        const int width = std::min(wanted, r_.getScreenWidth()), height = std::min(tall, r_.getScreenHeight());
        r_.clearBackground(vexil::Black);
        r_.drawText(text, pad, pad, size, vexil::White);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, r_.getScreenHeight() - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Box ink{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
        bool any = false;
        for (int row = 0; row < height; ++row) // glReadPixels rows run from the bottom
            for (int column = 0; column < width; ++column)
                if (rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) * 4] > 60) {
                    const int y = height - 1 - row;
                    ink = ink.united({column, y, column + 1, y + 1});
                    any = true;
                }
        const Box result = any ? Box{ink.left - pad, ink.top - pad, ink.right - pad, ink.bottom - pad} : Box{};
        cache_.emplace(key, result);
        return result;
    }

private:
    OpenGLRenderer& r_;
    std::map<std::pair<std::string, int>, Box> cache_;
};

// What a screen drew, in order: its labels and the shapes and images they may sit on or under.
struct Drawing {
    struct Label {
        std::string text;
        int x, y, size;
        Box ink;       // clipped to the scissor box it was drawn in
        int order;     // position in the drawing
    };
    struct Shape {
        Box box;
        int order;
        bool fill; // a rectangle or disc a label may be written on
        std::string what;
        int alpha{255}; // of a fill's colour
    };
    std::vector<Label> labels;
    std::vector<Shape> shapes;
};

Drawing collect(const std::vector<RecordedCall>& calls, int screenWidth, int screenHeight, InkMeter& meter) {
    Drawing drawing;
    std::optional<Box> clip;
    for (std::size_t order = 0; order < calls.size(); ++order) {
        const RecordedCall& call = calls[order];
        const auto n = [&](std::size_t i) { return static_cast<int>(call.numbers[i]); };
        const int at = static_cast<int>(order);
        if (call.op == "beginScissorMode") {
            clip = Box{n(0), screenHeight - n(1) - n(3), n(0) + n(2), screenHeight - n(1)}; // from the bottom-left corner
        } else if (call.op == "endScissorMode") {
            clip.reset();
        } else if (call.op == "drawText") {
            Box ink = meter.inkAtOrigin(call.text, n(2));
            if (ink.empty())
                continue; // blanks
            ink = {ink.left + n(0), ink.top + n(1), ink.right + n(0), ink.bottom + n(1)};
            if (clip)
                ink = ink.intersection(*clip);
            if (!ink.empty())
                drawing.labels.push_back({call.text, n(0), n(1), n(2), ink, at});
        } else if (call.op == "drawRectangle") {
            const Box box{n(0), n(1), n(0) + n(2), n(1) + n(3)};
            // A see-through rectangle over the whole screen dims what lies under it, hiding nothing.
            const bool veil = box.contains({0, 0, screenWidth, screenHeight}) && call.colour.a < 255;
            drawing.shapes.push_back({box, at, true, veil ? "veil" : "rectangle", call.colour.a});
        } else if (call.op == "drawCircle") {
            const int radius = static_cast<int>(call.numbers[2]);
            drawing.shapes.push_back({{n(0) - radius, n(1) - radius, n(0) + radius, n(1) + radius}, at, true, "disc", call.colour.a});
        } else if (call.op == "drawTextureEx") {
            const auto* image = static_cast<const vexil::texture*>(call.resource);
            const float scale = call.numbers[3];
            const int left = static_cast<int>(call.numbers[0]), top = static_cast<int>(call.numbers[1]);
            drawing.shapes.push_back({{left, top, left + static_cast<int>(static_cast<float>(image->width()) * scale),
                                       top + static_cast<int>(static_cast<float>(image->height()) * scale)},
                                      at, false, "image"});
        }
    }
    // A label drawn again a few pixels away (its shadow or outline) is one label.
    std::vector<Drawing::Label> merged;
    for (const Drawing::Label& label : drawing.labels) {
        const int near = std::max(6, label.size / 6);
        auto same = std::find_if(merged.begin(), merged.end(), [&](const Drawing::Label& other) {
            return other.text == label.text && other.size == label.size && std::abs(other.x - label.x) <= near &&
                   std::abs(other.y - label.y) <= near;
        });
        if (same == merged.end()) {
            merged.push_back(label);
        } else {
            same->ink = same->ink.united(label.ink);
            same->x = label.x; // the last copy is the label itself, the earlier ones its shadow
            same->y = label.y;
            same->order = label.order;
        }
    }
    drawing.labels = merged;
    return drawing;
}

// The faults of one drawing, one line each.
std::vector<std::string> faultsOf(const Drawing& drawing, int width, int height) {
    std::vector<std::string> faults;
    const Box screen{0, 0, width, height};
    for (const Drawing::Label& label : drawing.labels) {
        const std::string name = "\"" + label.text + "\" (ink " + describe(label.ink) + ")";
        if (!screen.contains(label.ink))
            faults.push_back(name + " runs off the screen");

        // The box it is written on: the smallest filled shape drawn before it under its first
        // letter that is big enough to be meant for it (specks such as motes and confetti are not).
        const int textWidth = label.ink.right - label.ink.left;
        const Drawing::Shape* box = nullptr;
        for (const Drawing::Shape& shape : drawing.shapes) {
            if (shape.order > label.order || !shape.fill)
                continue;
            const int w = shape.box.right - shape.box.left, h = shape.box.bottom - shape.box.top;
            if (!shape.box.containsPoint(label.x + 1, label.y + 1) || w < textWidth / 2 || h < label.size / 2)
                continue;
            if (box == nullptr || shape.box.area() < box->box.area())
                box = &shape;
        }
        if (box != nullptr && !box->box.contains(label.ink, 1))
            faults.push_back(name + " hangs out of its " + box->what + " " + describe(box->box));

        // Nothing big enough to hide letters is drawn over it later, but a veil that dims the screen.
        for (const Drawing::Shape& shape : drawing.shapes) {
            const int w = shape.box.right - shape.box.left, h = shape.box.bottom - shape.box.top;
            if (shape.order > label.order && shape.what != "veil" && std::min(w, h) >= 16 &&
                !shape.box.intersection(label.ink).empty())
                faults.push_back(name + " is covered by a later " + shape.what + " " + describe(shape.box));
        }
    }
    for (std::size_t a = 0; a < drawing.labels.size(); ++a)
        for (std::size_t b = a + 1; b < drawing.labels.size(); ++b)
            if (!drawing.labels[a].ink.intersection(drawing.labels[b].ink).empty())
                faults.push_back("\"" + drawing.labels[a].text + "\" and \"" + drawing.labels[b].text + "\" overlap (" +
                                 describe(drawing.labels[a].ink) + " and " + describe(drawing.labels[b].ink) + ")");
    return faults;
}

void frames(HeadlessFrontEnd& services, Scene& scene, int count) {
    for (int i = 0; i < count; ++i)
        services.frame(scene);
}

// Builds a registered scene, enters it and runs `count` frames (after `between`, if any); the
// renderer then holds the last frame's drawing.
void runScene(HeadlessFrontEnd& services, SceneType type, int count, const std::function<void(Scene&)>& between = {}) {
    std::unique_ptr<Scene> scene = SceneRegistry::find(type)->build();
    scene->enter();
    frames(services, *scene, 2);
    if (between)
        between(*scene);
    frames(services, *scene, count);
    scene->teardown(); // not onExit: the title would release images the drawing still names
}

struct ScreenCase {
    const char* name;
    std::vector<std::string> mustShow; // texts the drawing must hold, so the screen really was drawn as meant
    std::function<void(HeadlessFrontEnd&)> draw; // leaves the screen's last frame in the recording renderer
};

class LabelPlacement : public ::testing::Test {
protected:
    ScopedFrontEndGlobals globals_;
    LabelPlacement() : gl{glTestRenderer()} {}

    OpenGLRenderer& gl;
};

TEST_F(LabelPlacement, EveryScreensLabelsLieInsideTheirBoxesOnScreenAndApart) {
    const auto hud = [](HeadlessFrontEnd& services, bool spectating) {
        HudWorld world;
        MatchHud matchHud;
        matchHud.loadTextures();
        HudAnimation::current() = {};
        KnightCMP& player = world.knight(world.player);
        player.currentItem = ItemType::KnockbackBoost; // the longest item name
        const auto opponent = world.addKnight<AITag>(12, 0, 0, "Guiomar");
        world.knight(opponent).currentItem = ItemType::Dash;
        world.state.spectating = spectating;
        player.dead = spectating; // the player watches after dying: only the others are tagged
        services.renderer.worldToScreen = {static_cast<float>(services.renderer.screenWidth) * 0.5f,
                                           static_cast<float>(services.renderer.screenHeight) * 0.45f};
        services.renderer.clear();
        matchHud.drawHUD(world.store(), world.state);
    };
    const ScreenCase screens[] = {
        {"title", {"Pulsar ESPACIO para continuar"}, [](HeadlessFrontEnd& s) { runScene(s, SceneType::MENU, 40); }},
        {"main menu", {}, [](HeadlessFrontEnd& s) { runScene(s, SceneType::MAIN_MENU, 3); }},
        {"game select, a name of wide letters, the online option highlighted",
         {"WWWW", "Nombre:", "Sala ID:", "Local (Pulsa X para cambiar)", "<", ">"},
         [](HeadlessFrontEnd& s) {
             g_PlayerName.clear();
             runScene(s, SceneType::GAME_SELECT, 2, [&](Scene& scene) {
                 const float scale = static_cast<float>(s.renderer.screenHeight) / 720.0f;
                 s.input.setMousePosition(static_cast<float>(s.renderer.screenWidth) - 130.0f * scale, 40.0f * scale);
                 s.input.press(MOUSE_LEFT);
                 s.frame(scene);
                 s.input.release(MOUSE_LEFT);
                 s.frame(scene);
                 for (int i = 0; i < 14; ++i) {
                     s.input.type('W');
                     s.frame(scene);
                 }
                 s.input.tap(KEY_ENTER);
                 frames(s, scene, 2);
                 for (int i = 0; i < 2; ++i) {
                     s.input.tap(KEY_DOWN);
                     frames(s, scene, 2);
                 }
             });
         }},
        {"level select", {}, [](HeadlessFrontEnd& s) { runScene(s, SceneType::LEVEL, 3); }},
        {"settings", {"Volver"}, [](HeadlessFrontEnd& s) { runScene(s, SceneType::SETTINGS, 3); }},
        {"credits, the text over the footer", {"Presiona ESC o ESPACIO para volver"},
         [](HeadlessFrontEnd& s) { runScene(s, SceneType::CREDITS, 60); }},
        {"tutorial, the text over the footer", {"TUTORIAL", "Presiona ESC, ESPACIO o haz clic para continuar"},
         [](HeadlessFrontEnd& s) { runScene(s, SceneType::TUTORIAL, 60); }},
        {"shop", {"TIENDA DE CABALLEROS", "COMPRADO", "E", "EQUIPADO ACTUALMENTE", "Clásico"},
         [](HeadlessFrontEnd& s) { runScene(s, SceneType::SHOP, 3); }},
        {"shop, a skin on sale highlighted", {"COMPRAR AHORA", "300 Mon."},
         [](HeadlessFrontEnd& s) {
             runScene(s, SceneType::SHOP, 3, [&](Scene& scene) {
                 for (int i = 0; i < 2; ++i) {
                     s.input.tap(KEY_RIGHT);
                     frames(s, scene, 2);
                 }
             });
         }},
        {"pause", {"PAUSA", "Pantalla de Título"}, [](HeadlessFrontEnd& s) { runScene(s, SceneType::PAUSE, 3); }},
        {"death screen", {"Moriste", "Espectar partida"}, [](HeadlessFrontEnd& s) { runScene(s, SceneType::DEAD, 3); }},
        {"victory", {"GANASTE", "+100 monedas", "Dificultad IA"},
         [](HeadlessFrontEnd& s) {
             VictoryScene::winnerName = "Tú";
             VictoryScene::winnerIsPlayer = true;
             VictoryScene::isMultiplayerMatch = false;
             runScene(s, SceneType::VICTORY, 3);
         }},
        {"victory of another knight", {"GANA Guiomar"},
         [](HeadlessFrontEnd& s) {
             VictoryScene::winnerName = "Guiomar";
             VictoryScene::winnerIsPlayer = false;
             runScene(s, SceneType::VICTORY, 3);
         }},
        {"match HUD holding an item, a name tag ahead", {"Obj: Poción de Fuerza", "NORMAL (1.0x)", "100 / 100", "Guiomar"},
         [&](HeadlessFrontEnd& s) { hud(s, false); }},
        {"spectator HUD", {"ESC: Pantalla de Título"}, [&](HeadlessFrontEnd& s) { hud(s, true); }},
    };

    InkMeter meter{gl};
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        for (const ScreenCase& screen : screens) {
            SCOPED_TRACE(std::string{screen.name} + " at " + std::to_string(width) + " x " + std::to_string(height));
            HeadlessFrontEnd services;
            services.renderer.screenWidth = width;
            services.renderer.screenHeight = height;
            services.renderer.measuringRenderer = &gl;
            screen.draw(services);
            const std::vector<RecordedCall> calls = services.renderer.calls();
            for (const std::string& text : screen.mustShow)
                EXPECT_TRUE(services.renderer.drewText(text)) << "\"" << text << "\" is not drawn";
            const Drawing drawing = collect(calls, width, height, meter);
            EXPECT_FALSE(drawing.labels.empty());
            for (const std::string& fault : faultsOf(drawing, width, height))
                ADD_FAILURE() << fault;
        }
    }
}

TEST_F(LabelPlacement, TheShopsBackButtonLiesWhollyOnScreen) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        HeadlessFrontEnd services;
        services.renderer.screenWidth = width;
        services.renderer.screenHeight = height;
        runScene(services, SceneType::SHOP, 3);
        const vexil::texture* back = vexil::ResourceManager::instance().getTexture(ShopScene::backImagePath);
        ASSERT_NE(back, nullptr);
        int drawn = 0;
        for (const RecordedCall& call : services.renderer.callsOf("drawTextureEx")) {
            if (call.resource != back)
                continue;
            ++drawn;
            const float scale = call.numbers[3];
            const Box box{static_cast<int>(call.numbers[0]), static_cast<int>(call.numbers[1]),
                          static_cast<int>(call.numbers[0] + static_cast<float>(back->width()) * scale),
                          static_cast<int>(call.numbers[1] + static_cast<float>(back->height()) * scale)};
            EXPECT_TRUE((Box{0, 0, width, height}.contains(box))) << "the back image " << describe(box) << " runs off the screen";
        }
        EXPECT_EQ(drawn, 1);
    }
}

// A match as the scene manager sees it, whose picture is its heads-up display at a busy moment:
// opponents ahead with name tags, damage numbers in the air, the player charging (its stamina
// ring) with a lock-on. The recording renderer puts every point of the world on one spot, which
// the test chooses.
class BusyHudMatch final : public IMatchScene {
public:
    explicit BusyHudMatch(const RecordingRenderer& renderer) : renderer_{renderer} {
        world_.makeBusy();
        // Full health: the health text lies on its bar's background, not on a part of its fill.
        world_.knight(world_.player).health = 100;
        hud_.loadTextures();
    }
    void ask(SceneType next) {
        next_ = next;
        asking_ = true;
    }
    HudWorld& world() { return world_; }
    std::size_t hudEnd() const { return hudEnd_; } // calls recorded when the last display was done

    void onEnter() override { asking_ = false; }
    void onExit() override {}
    void update() override {}
    void draw() const override {}
    SceneType getNextScene() const override { return next_; }
    bool shouldChangeScene() const override { return asking_; }
    SceneType getSceneType() const override { return SceneType::GAME; }
    const vexil::Camera& getCamera() const override { return world_.state.mainCamera; }
    void drawHUD(HudDetail detail) const override {
        world_.state.detail = detail;
        hud_.drawHUD(world_.store(), world_.state);
        hudEnd_ = renderer_.calls().size();
    }
    void stepUnderOverlay() override {}
    bool isOnline() const override { return false; }
    bool isShowingServerLost() const override { return false; }
    void enterSpectatorMode() override {}
    void removePlayerModel() override {}

private:
    const RecordingRenderer& renderer_;
    mutable HudWorld world_;
    MatchHud hud_;
    SceneType next_{SceneType::GAME};
    bool asking_{false};
    mutable std::size_t hudEnd_{0};
};

// The faults of an overlay's labels (those drawn from `overlayFrom` on) beside the drawing's own:
// each lies on fills of the overlay's own through which at most 30 % of what is under them shows.
std::vector<std::string> backingFaultsOf(const Drawing& drawing, std::size_t overlayFrom) {
    std::vector<std::string> faults;
    for (const Drawing::Label& label : drawing.labels) {
        if (static_cast<std::size_t>(label.order) < overlayFrom)
            continue;
        double seeThrough = 1.0;
        for (const Drawing::Shape& shape : drawing.shapes)
            if (shape.fill && static_cast<std::size_t>(shape.order) >= overlayFrom && shape.order < label.order &&
                shape.box.contains(label.ink, 1))
                seeThrough *= 1.0 - shape.alpha / 255.0;
        if (seeThrough > 0.3)
            faults.push_back("\"" + label.text + "\" (ink " + describe(label.ink) + ") lies on no backing of its own: " +
                             std::to_string(static_cast<int>(seeThrough * 100.0)) + " % of the match shows through");
    }
    return faults;
}

TEST_F(LabelPlacement, OverlaysOverARunningMatchLieOnTheirOwnBackingApartFromTheHud) {
    struct OverlayCase {
        const char* name;
        std::vector<std::string> mustShow;
        std::function<void(HeadlessFrontEnd&, SceneManager&, BusyHudMatch&)> open; // from the running match
    };
    const auto run = [](HeadlessFrontEnd& s, SceneManager& manager, int count) {
        for (int i = 0; i < count; ++i)
            s.frame(manager);
    };
    const OverlayCase overlays[] = {
        {"pause", {"PAUSA", "Continuar", "Configuración", "Pantalla de Título", "100 / 100", "Obj: Bota a Distancia"},
         [&](HeadlessFrontEnd& s, SceneManager& m, BusyHudMatch& match) {
             match.ask(SceneType::PAUSE);
             run(s, m, 3);
         }},
        {"settings from the pause", {"AJUSTES", "Volver", "Música"},
         [&](HeadlessFrontEnd& s, SceneManager& m, BusyHudMatch& match) {
             match.ask(SceneType::PAUSE);
             run(s, m, 2);
             for (InputKey key : {KEY_DOWN, KEY_ENTER}) {
                 s.input.tap(key);
                 run(s, m, 2);
             }
             EXPECT_EQ(m.getCurrentSceneType(), SceneType::SETTINGS);
             run(s, m, 3);
         }},
        {"death screen", {"Moriste", "Espectar partida", "Pantalla de Título"},
         [&](HeadlessFrontEnd& s, SceneManager& m, BusyHudMatch& match) {
             KnightCMP& player = match.world().knight(match.world().player);
             player.health = 0;
             player.dead = true;
             match.ask(SceneType::DEAD);
             run(s, m, 3);
         }},
        {"victory", {"GANASTE", "Dificultad IA"},
         [&](HeadlessFrontEnd& s, SceneManager& m, BusyHudMatch& match) {
             VictoryScene::winnerName = "Tú";
             VictoryScene::winnerIsPlayer = true;
             VictoryScene::isMultiplayerMatch = false;
             match.world().state.matchState = MatchState::DONE;
             match.ask(SceneType::VICTORY);
             run(s, m, 3);
         }},
    };

    InkMeter meter{gl};
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        // The knights and the damage numbers ahead, where an overlay's middle lies, and lower down.
        for (const float spot : {0.45f, 0.6f}) {
            for (const OverlayCase& overlay : overlays) {
                SCOPED_TRACE(std::string{overlay.name} + " at " + std::to_string(width) + " x " + std::to_string(height) +
                             ", the knights at " + std::to_string(static_cast<int>(spot * 100.0f)) + " % of the height");
                HeadlessFrontEnd services;
                services.renderer.screenWidth = width;
                services.renderer.screenHeight = height;
                services.renderer.measuringRenderer = &gl;
                services.renderer.worldToScreen = {static_cast<float>(width) * 0.5f, static_cast<float>(height) * spot};
                HudAnimation::current() = {};
                SceneManager::Factories factories;
                BusyHudMatch* match = nullptr;
                factories[SceneType::GAME] = [&] {
                    auto built = std::make_unique<BusyHudMatch>(services.renderer);
                    match = built.get();
                    return built;
                };
                for (SceneType type : {SceneType::PAUSE, SceneType::SETTINGS, SceneType::DEAD, SceneType::VICTORY, SceneType::MENU})
                    factories[type] = SceneRegistry::find(type)->build;
                SceneManager manager{factories};
                manager.changeScene(SceneType::GAME);
                ASSERT_NE(match, nullptr);
                overlay.open(services, manager, *match);
                services.renderer.clear();
                services.frame(manager);
                for (const std::string& text : overlay.mustShow)
                    EXPECT_TRUE(services.renderer.drewText(text)) << "\"" << text << "\" is not drawn";
                const Drawing drawing = collect(services.renderer.calls(), width, height, meter);
                EXPECT_FALSE(drawing.labels.empty());
                for (const std::string& fault : faultsOf(drawing, width, height))
                    ADD_FAILURE() << fault;
                for (const std::string& fault : backingFaultsOf(drawing, match->hudEnd()))
                    ADD_FAILURE() << fault;
            }
        }
    }
}

} // namespace
