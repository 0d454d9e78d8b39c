#pragma once
#include <array>
#include <string_view>

#include "color.hpp"

// The menus' time-of-day backdrop: three parallax layers (back, middle, front) and the colour
// of the motes, chosen by the local hour.
struct MenuBackdrop {
    enum class Band { Night, Early, Late, Day };

    Band band;
    std::array<std::string_view, 3> layerPaths; // back, middle, front
    vexil::color moteColour;

    // Night before 6 h or after 20 h, early 6 to 9 h, late 17 to 20 h, day 10 to 16 h.
    // An hour outside 0..23 (a broken clock) counts as night rather than failing.
    static constexpr const MenuBackdrop& forHour(int hour);
};

namespace menu_backdrop_detail {
// The file names do not match their bands ("tarde" is the early band, "morning" the late one);
// the images are painted for the band that uses them.
inline constexpr MenuBackdrop bands[] = {
    {MenuBackdrop::Band::Night,
     {"./assets/imgs/1_noche.png", "./assets/imgs/2_noche.png", "./assets/imgs/3_noche.png"},
     {200, 220, 255, 255}},
    {MenuBackdrop::Band::Early,
     {"./assets/imgs/1_tarde.png", "./assets/imgs/2_tarde.png", "./assets/imgs/3_tarde.png"},
     {255, 230, 120, 255}},
    {MenuBackdrop::Band::Late,
     {"./assets/imgs/1_morning.png", "./assets/imgs/2_morning.png", "./assets/imgs/3_morning.png"},
     {255, 140, 40, 255}},
    {MenuBackdrop::Band::Day,
     {"./assets/imgs/1_dia.png", "./assets/imgs/2_dia.png", "./assets/imgs/3_dia.png"},
     {180, 220, 80, 255}},
};
} // namespace menu_backdrop_detail

constexpr const MenuBackdrop& MenuBackdrop::forHour(int hour) {
    using menu_backdrop_detail::bands;
    if (hour < 6 || hour > 20)
        return bands[0];
    if (hour <= 9)
        return bands[1];
    if (hour >= 17)
        return bands[2];
    return bands[3];
}
