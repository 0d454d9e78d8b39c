#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class IRenderer;

// One line of typed text on an option screen: its label, where it lies (at H = 720, right-aligned
// to the screen's edge), which characters it takes and how many.
struct TextBoxField {
    std::string_view label;
    int top;              // top edge at H = 720
    int labelGap;         // the label starts this far left of the box, at H = 720
    std::size_t maxLength; // characters, whatever their UTF-8 length
    bool (*accepts)(int code); // the code point of a typed character

    static constexpr int RIGHT_MARGIN = 240; // the box's left edge lies this far from the right edge, at H = 720
    static constexpr int WIDTH = 220;
    static constexpr int HEIGHT = 40;

    static constexpr int TEXT_SIZE = 20;   // label and content, at H = 720
    static constexpr int TEXT_INSET = 10;  // the content starts this far inside the box, at H = 720

    // Appends `code` (the code point typed this frame, 0 for none; stored as UTF-8) when the box takes it, has room
    // for another character and the content with its caret still fits inside the box as the
    // renderer draws it (wide letters fill it before the count does); true when it did.
    bool type(std::string& content, int code, const IRenderer& renderer) const;
    // BACKSPACE: the last character goes (all its bytes), if there is one.
    static void erase(std::string& content);
    // The box's rectangle on a screen `width` wide at scale `s`, in pixels.
    struct Rect {
        int left, top, width, height;
    };
    Rect rect(int screenWidth, float s) const;
    // Whether a pointer at (x, y) lies over the box, bounds included (measured in floats).
    bool contains(float x, float y, int screenWidth, float s) const;
};
