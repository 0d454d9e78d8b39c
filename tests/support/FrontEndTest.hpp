#pragma once
// A front-end test over HeadlessFrontEnd with the player's gestures in frames. The fixture says
// what one frame is (one scene's, or the scene manager's); the gestures are the same for all.
//
//   class MainMenuTest : public FrontEndTest {
//       MainMenuScene menu;
//       void frame() override { services.frame(menu); }
//   };

#include <gtest/gtest.h>

#include "scenes/OptionMenuScene.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "systems/AudioConfig.hpp"

class FrontEndTest : public ::testing::Test {
protected:
    HeadlessFrontEnd services;

    // One frame of what the test drives.
    virtual void frame() = 0;

    // A key down for one frame, then a frame with it up (so the same key can be tapped again).
    void tap(InputKey key) {
        services.input.tap(key);
        frame();
        frame();
    }
    // Presses and releases a confirm key over two frames: the option acts on the release.
    void confirmWith(InputKey key) {
        services.input.press(key);
        frame();
        services.input.release(key);
        frame();
    }
    // The pointer to the middle of option `index` of `screen`, which must have a hit box.
    void pointAt(const OptionMenuScene& screen, int index) {
        const auto box = screen.hitBox(index);
        ASSERT_TRUE(box.has_value());
        services.input.setMousePosition((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    }
    int navSounds() const { return services.started(AudioConfig::Events::MENU_NAV); }
    int okSounds() const { return services.started(AudioConfig::Events::MENU_OK); }
};
