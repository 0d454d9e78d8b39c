/*
 * Checks that MenuBackdrop::forHour sorts the hour into one of four bands, each with its own back
 * layer and mote colour, and that every band's three layer paths carry the prefixes 1_, 2_ and 3_
 * in that order.
 */
#include "scenes/MenuBackdrop.hpp"

#include <gtest/gtest.h>

TEST(MenuBackdrop, BandFollowsTheLocalHourAtEveryBoundary) {
    using Band = MenuBackdrop::Band;
    struct Case {
        int hour;
        Band band;
        std::string_view backLayer;
        vexil::color mote;
    };
    // Each band is tested at its first and last hour: Night runs from 21 to 5, Early from 6 to 9,
    // Day from 10 to 16 and Late from 17 to 20; hours outside 0 to 23, such as -1 and 99, also
    // give Night.
    const Case cases[] = {
        {0, Band::Night, "./assets/imgs/1_noche.png", {200, 220, 255, 255}},
        {5, Band::Night, "./assets/imgs/1_noche.png", {200, 220, 255, 255}},
        {6, Band::Early, "./assets/imgs/1_tarde.png", {255, 230, 120, 255}},
        {9, Band::Early, "./assets/imgs/1_tarde.png", {255, 230, 120, 255}},
        {10, Band::Day, "./assets/imgs/1_dia.png", {180, 220, 80, 255}},
        {16, Band::Day, "./assets/imgs/1_dia.png", {180, 220, 80, 255}},
        {17, Band::Late, "./assets/imgs/1_morning.png", {255, 140, 40, 255}},
        {20, Band::Late, "./assets/imgs/1_morning.png", {255, 140, 40, 255}},
        {21, Band::Night, "./assets/imgs/1_noche.png", {200, 220, 255, 255}},
        {23, Band::Night, "./assets/imgs/1_noche.png", {200, 220, 255, 255}},
        {-1, Band::Night, "./assets/imgs/1_noche.png", {200, 220, 255, 255}},
        {99, Band::Night, "./assets/imgs/1_noche.png", {200, 220, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        const MenuBackdrop& backdrop = MenuBackdrop::forHour(c.hour);
        EXPECT_EQ(backdrop.band, c.band);
        // Only the back layer is compared here; the next test checks the other two layers by
        // prefix.
        EXPECT_EQ(backdrop.layerPaths[0], c.backLayer);
        EXPECT_EQ(backdrop.moteColour, c.mote);
    }
}

TEST(MenuBackdrop, EveryBandNamesItsThreeLayersInBackMiddleFrontOrder) {
    for (int hour = 0; hour < 24; ++hour) {
        const auto& paths = MenuBackdrop::forHour(hour).layerPaths;
        for (int layer = 0; layer < 3; ++layer) {
            // For layer 0 the prefix is "./assets/imgs/1_", so the path at index i must start with
            // i + 1 and an underscore; a path shorter than the prefix yields a shorter substring
            // and fails the comparison.
            const std::string prefix = "./assets/imgs/" + std::to_string(layer + 1) + "_";
            EXPECT_EQ(paths[layer].substr(0, prefix.size()), prefix) << paths[layer];
        }
    }
}
