#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "scenes/MenuScene.hpp"
#include "scenes/OptionMenuInput.hpp"

// The base of every option screen (main menu, game select, level select, shop, settings,
// credits, tutorial): option images over the menu backdrop, read with the option screens' input
// convention (OptionMenuInput) and drawn alike: the highlighted option larger and brighter with
// an arrow on each side, pressed while its confirm is held.
//
// A screen gives its option images, where they lie, its rules and what its options do; the rest
// (sounds, cursor, hit boxes, scale) is here. Layouts are authored for a screen 720 pixels high.
// Actions comes first among the bases: after the scene base, which holds its entity store by
// value, its offset in the object grows past what the sanitizers' vptr check accepts.
class OptionMenuScene : protected OptionMenuInput::Actions, public MenuScene {
public:
    void onEnter() override;
    void onExit() override {} // the option images stay cached
    void update() override;
    void draw() const override;

    int getSelectedIndex() const { return input.selectedIndex(); }
    // Where option `index` can be hovered (by default its drawing at zoom 1); none when it has
    // no image.
    virtual std::optional<OptionMenuInput::HitBox> hitBox(int index) const;

protected:
    // `optionTops`: each option's top edge at H = 720, one per option; `backdropSteps`: pixels
    // per frame of the back, middle and front layers.
    OptionMenuScene(SceneType ownType, const OptionMenuInput::Rules& rules, std::span<const int> optionTops,
                    std::array<float, 3> backdropSteps);

    // The images of the options, in option order (null: the option is not drawn nor hovered).
    virtual std::vector<vexil::texture*> loadOptionTextures() = 0;
    // The confirmed option's action (the confirm sound has played).
    void carryOut(int option) override = 0;
    // ESC (the confirm sound has played).
    void goBack() override = 0;
    void spawnSound(const std::string& event) override { MenuScene::spawnSound(event); }
    // The screen's own step between the navigation keys and ESC.
    virtual void betweenNavigationAndBack(const IInputManager& /*input*/, OptionMenuInput::Frame& /*frame*/) {}
    // Told every frame whether the pointer lies over an option.
    virtual void pointerOver(bool /*over*/) {}
    // Input the screen reads before the convention's (a text box being typed into); true ends
    // the frame's input there.
    virtual bool takesInputFirst(const IInputManager& /*input*/) { return false; }
    // Drawn right after option `index` (a label that belongs beside it).
    virtual void drawAfterOption(int /*index*/) const {}

    // Drawn scale of an option at zoom 1: every option as high as the first one at 0.3 x screen scale.
    float optionScale(const vexil::texture& image) const;
    const vexil::texture* optionTexture(int index) const;

    // Shows or hides the cursor as a frame of the input says.
    static void followCursor(const OptionMenuInput::Frame& frame);

    OptionMenuInput input;

private:
    void handleInput();
    void drawOption(int index, bool selected, bool pressed) const;

    std::vector<int> optionTops_;
    std::array<float, 3> backdropSteps_;
    std::vector<vexil::texture*> optionTextures_;
};
