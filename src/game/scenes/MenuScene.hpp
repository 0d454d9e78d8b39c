#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "components/Components.hpp"
#include "scenes/MenuScenery.hpp"
#include "scenes/ChangeRequestingScene.hpp"

namespace vexil {
class texture;
}

// The title screen, and the base of every option screen of the front end (main menu, credits,
// tutorial, shop, game select, level select).
//
// As the title it shows the time-of-day backdrop (three scrolling layers), the motes, the logo
// animation (once per run) and a pulsing prompt; SPACE or a left click leads to the main menu.
// The first visit also says when the save record read at start was damaged.
// As a base it lends its backdrop, its motes, its entity store for one-shot sounds and the menu
// music that every construction asks for.
//
// Menus animate by fixed steps per frame (scroll) and by the frame time (logo, prompt, motes);
// their layout is authored for a screen 720 pixels high and scaled by the screen height.
class MenuScene : public ChangeRequestingScene {
public:
    // The 14 frames of the logo animation, in order.
    static const std::array<std::string_view, 14> framePaths;
    static constexpr std::string_view titleText = "¡TORVANE!";
    static constexpr std::string_view promptText = "Pulsar ESPACIO para continuar";

    MenuScene(); // asks the sound service for the menu music
    ~MenuScene() override = default;

    void onEnter() override;
    void onExit() override; // releases the logo frames
    void teardown() override; // sounds still playing are heard out, then freed
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::MENU; }

    float getPromptAlpha() const { return promptAlpha; }
    // Said above the prompt on the title that follows start-up when the save record was found
    // damaged (the first visit takes the notice; later ones show none); empty otherwise.
    std::string_view getSaveNotice() const { return saveNotice_; }
    const vexil::texture* getCurrentLogoFrame() const { return currentLogoFrame; }

protected:
    explicit MenuScene(SceneType initialNext); // an option screen built over the title's backdrop

    // Backdrop layers by the local hour; the logo frames on the first call of the run, else the last frame.
    void loadTextures();
    void loadAnimatedLogo();
    void updateAnimation(); // advances the logo by the frame time, at most one frame per call
    void updateScrolling(); // the title's step of the shared offsets: back 1.1, middle 0.5, front 1.0 pixels per frame
    // Moves the shared offsets by these steps (pixels per frame); an offset that has run a whole
    // scaled layer width starts again at 0. Does nothing unless all three layers exist.
    void scrollLayers(float backStep, float midStep, float foreStep);
    void drawParallax() const;
    void initMotes();
    void scatterMotesOnce(); // the first menu screen of the run scatters them
    void updateMotes(float dt);
    void drawMotes() const;
    void spawnSound(const std::string& event); // a one-shot 2D sound entity at the origin
    bool hasAllLayers() const { return layerBack && layerMid && layerFore; }
    // Layouts are authored for a screen 720 pixels high: s = screen height / 720 (LayoutScale).
    static float screenScale();

    // The scrolling screens (credits, tutorial) draw their text between begin and end of the
    // scroll area, which clips it above their hint's band (HintFooter), so no line runs under it.
    static void beginScrollArea();
    static void endScrollArea();
    // The backdrop offsets, motes and logo state every menu screen shares (the front end's).
    static MenuScenery& shared() { return MenuScenery::instance(); }

    vexil::texture* layerBack{nullptr};
    vexil::texture* layerMid{nullptr};
    vexil::texture* layerFore{nullptr};
    vexil::texture* currentLogoFrame{nullptr}; // null: the title text is drawn instead
    float promptAlpha{0.0f};
    bool promptRising{true};
    int logoFrameIndex{0};
    float logoTimer{0.0f};
    float logoFrameTime{0.1f}; // seconds per logo frame
    bool logoFinished{false};
    std::string_view saveNotice_;
    vexil::EntityManager entityManager{1000};
};
