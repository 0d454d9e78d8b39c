// The menus led by the keys hide the pointer without capturing it: a captured pointer is warped
// to the centre and reports made-up positions, which lit an option the pointer was not over.
#include <gtest/gtest.h>

#include "scenes/MainMenuScene.hpp"
#include "support/HeadlessFrontEnd.hpp"

namespace {

TEST(MenuPointer, KeyboardNavigationHidesThePointerWithoutCapturingIt) {
    HeadlessFrontEnd services;
    MainMenuScene menu;
    menu.enter();
    services.input.setMousePosition(5.0f, 5.0f); // off every option
    services.frame(menu);
    services.input.tap(KEY_DOWN);
    services.frame(menu);
    EXPECT_FALSE(services.renderer.cursorVisible());
    EXPECT_FALSE(services.renderer.cursorCaptured());
    EXPECT_EQ(services.renderer.count("hideCursor"), 0);
    EXPECT_EQ(menu.getSelectedIndex(), MainMenuScene::SHOP);

    // The pointer really is still off every option: nothing but SHOP is lit until it moves onto one.
    services.frame(menu);
    EXPECT_EQ(menu.getSelectedIndex(), MainMenuScene::SHOP);
}

} // namespace
