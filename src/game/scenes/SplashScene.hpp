#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "components/Components.hpp"
#include "scenes/ChangeRequestingScene.hpp"

namespace vexil {
class texture;
}

// The first scene of every run: two logos on black, one after the other, each fading in,
// holding a second and fading out while it slowly grows. Then, or at once on SPACE, ENTER or a
// left click, the intro sound plays and the title follows.
//
// Fades step by a fixed amount per frame; the hold and the zoom follow the frame time.
class SplashScene : public ChangeRequestingScene {
public:
    static constexpr std::array<std::string_view, 2> logoPaths{"./assets/imgs/logo1.png", "./assets/imgs/logo2.png"};
    static constexpr float fadeStep = 0.015f;    // opacity per frame
    static constexpr float holdSeconds = 1.0f;   // at full opacity
    static constexpr float zoomPerSecond = 0.015f;

    SplashScene();

    // Fetches both logos (without loading frames or mipmaps: the splash is the first picture the
    // game shows, and start-up builds one of these that is never entered).
    void onEnter() override;
    void onExit() override; // releases both logos
    void teardown() override; // the intro sound plays on over the title, then is freed
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::SPLASH; }

    int getCurrentLogo() const { return currentLogo; }
    float getAlpha() const { return alpha; }

private:
    // Plays the intro sound and asks for the title; once only, however many ways lead here in a frame.
    void finish();

    vexil::texture* logo1{nullptr};
    vexil::texture* logo2{nullptr};
    int currentLogo{1};
    float logoTime{0.0f};  // seconds since the current logo appeared: drives the zoom
    // Holds the intro sound. Built when that sound starts: a store is megabytes of pools to clear,
    // and start-up builds two splashes (one never entered) before the first picture.
    std::optional<vexil::EntityManager> entityManager;
    float alpha{0.0f};
    float holdTimer{0.0f}; // seconds since the logo became fully opaque
    bool fadingIn{true};
};
