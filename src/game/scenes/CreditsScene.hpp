#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/MenuScene.hpp"

// The credits: a column of centred lines (title, studio, thanks, what the game is made with, the
// licence texts of the libraries it ships with, read from "LibLicenses.txt", and a closing
// thank-you) rising from the bottom of the screen by a fixed step per frame. When the text has
// scrolled off, or on ESC, SPACE or a click, it returns to the main menu. No sound, no motes, no
// backdrop: a plain dark-blue screen. Authored for a screen 720 pixels high and scaled with it,
// like every menu: positions and the scroll are in those layout units.
class CreditsScene : public MenuScene {
public:
    static constexpr std::string_view licencePath = "LibLicenses.txt";
    static constexpr std::string_view footerText = "Presiona ESC o ESPACIO para volver";
    static constexpr int START = 720;     // layout units: the first entry starts at the bottom edge
    static constexpr int ENTRY_ALLOWANCE = 50; // pixels of the end threshold per entry

    CreditsScene(); // reads the licence text

    void onEnter() override; // the scroll starts again from the bottom
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::CREDITS; }

    int getScrollPosition() const { return scrollPosition; }
    const std::vector<std::string>& getLines() const { return lines; }
    std::int64_t getLineBreakCount() const { return lineBreakCount; }
    // The scroll position below which the credits end: every entry's allowance plus a plain
    // row's pitch per line break, so the longest licence text has left the screen by then.
    int endThreshold() const;

    // Text size and colour of an entry, by its text: the title, a heading or plain.
    static int textSize(std::string_view entry);

private:
    int scrollPosition{START};
    int scrollSpeed{3}; // layout units per frame
    std::int64_t lineBreakCount{0};
    std::vector<std::string> lines;
    std::vector<std::vector<std::string_view>> rows; // each entry split at its line breaks, into `lines`
};
