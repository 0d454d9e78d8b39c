#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "color.hpp"
#include "scenes/MenuScene.hpp"

// The tutorial, reached from the game select: a fixed text (the controls, the eleven items, the
// aim of the game) rises up a plain dark-blue screen at a fixed step per frame. When it has
// passed, or on ESC, SPACE or a left click, the main menu follows. No sound, no motes.
//
// Authored for a screen 720 pixels high and scaled with it, like every menu: a fixed 40-unit line
// pitch, the scroll in those units. Headings and the title are taller than the pitch, and the
// blank lines around them keep them clear of their neighbours.
class TutorialScene : public MenuScene {
public:
    enum class Style { Title, Heading, Item, Plain };
    struct StyleLook {
        int size;
        vexil::color colour;
    };

    static constexpr int LINE_PITCH = 40;
    static constexpr float START_POSITION = 720.0f; // layout units: the text starts at the bottom edge
    static constexpr float SCROLL_SPEED = 2.5f; // layout units per frame
    static constexpr std::string_view footer = "Presiona ESC, ESPACIO o haz clic para continuar";
    static const std::array<std::string_view, 61> text;

    TutorialScene();

    void onEnter() override;
    void onExit() override {}
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::TUTORIAL; }

    // A line's style follows from its exact text.
    static Style styleOf(std::string_view line);
    static StyleLook lookOf(Style style);
    float getScrollPosition() const { return scrollPosition; }

private:
    float scrollPosition{START_POSITION}; // top edge of line 0 on screen, layout units
    float scrollSpeed{SCROLL_SPEED};
    std::vector<std::string> lines;
};
