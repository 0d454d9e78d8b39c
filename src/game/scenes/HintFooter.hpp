#pragma once
#include <string_view>

// The hint at the bottom of a screen (how to leave the credits, the tutorial or the victory
// screen): a dark band across the screen with the hint centred in it, scaled with the screen
// height like the rest of the screen's layout.
struct HintFooter {
    static constexpr int BAND = 40; // the band's height, pixels at H = 720
    static constexpr int SIZE = 20; // the hint's text size, pixels at H = 720

    static int bandHeight(); // the band's height on the current screen, pixels
    static void draw(std::string_view hint);
};
