#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/Components.hpp"
#include "scenes/ChangeRequestingScene.hpp"
#include "scenes/OptionMenuInput.hpp"

// The base of the overlays over a match that offer a few choices (pause, death screen): a dark
// panel across the middle of the screen with the overlay's title at its top and the text options
// under it, centred, the highlighted one larger in yellow between two arrows. The panel lies
// between the heads-up display's panels at the top and bottom edges, which the match still shows
// under it. Keyboard only, read with the option screens' input convention: a key acts on the
// frame it goes down, the highlight wraps, ENTER or SPACE carry out the highlighted option and ESC
// (last, so it wins) takes the overlay's way back. Authored for a screen 720 pixels high and
// scaled with it (LayoutScale).
//
// Menu sounds are one-shot entities in the overlay's own store. Leaving for the match hides the
// cursor again, so the match gets its captured pointer back.
// Actions comes first among the bases: after the scene base, which holds its entity store by
// value, its offset in the object grows past what the sanitizers' vptr check accepts.
class OverlayMenuScene : protected OptionMenuInput::Actions, public ChangeRequestingScene {
public:
    struct Entry {
        std::string_view label;
        int y; // top edge, pixels at H = 720
    };

    // The panel, at H = 720: from PANEL_TOP to PANEL_MARGIN below the last option's top, which
    // keeps it inside the band the heads-up display leaves free (its top panels end above 190,
    // its bottom ones start below 555).
    static constexpr int PANEL_TOP = 200;
    static constexpr int PANEL_WIDTH = 640;
    static constexpr int PANEL_MARGIN = 80;
    static constexpr int TITLE_TOP = 210;
    static constexpr int TITLE_SIZE = 80;

    void onEnter() override; // highlight on the first option, cursor shown
    void onExit() override;  // cursor hidden when going back to the match
    void teardown() override; // the last confirm sound is heard out
    void update() override;  // input, then the overlay's sounds

    int getSelectedIndex() const { return input.selectedIndex(); }

protected:
    OverlayMenuScene(SceneType ownType, std::span<const Entry> options);

    // The confirmed option's action (the confirm sound has played).
    void carryOut(int option) override = 0;
    // ESC, or the overlay's own way-back key (the confirm sound has played).
    void goBack() override = 0;
    // A way-back key of the overlay's own beside ESC (the pause's P).
    virtual bool otherBackKeyPressed(const IInputManager& /*keys*/) const { return false; }

    // The panel with `title` at its top and the options under it.
    void drawPanel(std::string_view title, const vexil::color& titleColour) const;
    void spawnSound(const std::string& event) override; // a one-shot 2D sound entity at the origin

    vexil::EntityManager entityManager{100}; // only the overlay's sound entities

private:
    void drawOption(std::string_view text, int y, bool selected) const;
    void drawOptions() const;

    std::vector<Entry> options_;
    OptionMenuInput input;
};
