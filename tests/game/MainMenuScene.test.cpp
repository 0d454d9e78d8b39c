/*
 * Tests the main menu scene with scripted input: a list of five options with wraparound, confirms
 * that act on release, hover and click, cursor visibility, the drawn layout and re-entry. The
 * fixture enters the menu in its constructor. The menu then ignores input until a frame in which
 * all confirms are up, and settle() provides that frame. Most tests share the fixture's front end.
 * The per-option test builds a fresh front end and scene for each case, so its sound counts start
 * from zero.
 */
#include "scenes/MainMenuScene.hpp"

#include <gtest/gtest.h>

#include "scenes/SettingsScene.hpp"
#include "support/FrontEndTest.hpp"
#include "systems/AudioConfig.hpp"
#include "types/Texture.hpp"

namespace {

class MainMenuTest : public FrontEndTest {
protected:
    MainMenuScene menu;

    MainMenuTest() { menu.onEnter(); }

    // The first frame with every confirm input up ends the wait of the entry.
    void settle() { frame(); }

    void frame() override { services.frame(menu); }
    void pointAt(int option) { FrontEndTest::pointAt(menu, option); }
};

TEST_F(MainMenuTest, ArrowsAndWSMoveTheHighlightWithWrapAround) {
    struct Step {
        InputKey key;
        int selected;
    };
    // From 0, UP wraps to 4 (CLOSE), DOWN wraps back to 0, then S and W move like DOWN and UP.
    // Every key here moves the highlight, so each plays exactly one navigation sound.
    const Step steps[] = {{KEY_UP, 4}, {KEY_DOWN, 0}, {KEY_S, 1}, {KEY_DOWN, 2}, {KEY_W, 1},
                          {KEY_DOWN, 2}, {KEY_DOWN, 3}, {KEY_DOWN, 4}, {KEY_DOWN, 0}};
    int moves = 0;
    for (const Step& step : steps) {
        tap(step.key);
        ++moves;
        EXPECT_EQ(menu.getSelectedIndex(), step.selected) << "after key " << static_cast<int>(step.key);
        EXPECT_EQ(navSounds(), moves);
    }
    EXPECT_FALSE(menu.shouldChangeScene());
}

TEST_F(MainMenuTest, EachOptionActsOnTheReleaseOfItsConfirm) {
    struct Case {
        int option;
        InputKey confirm;
        SceneType next;
    };
    const Case cases[] = {{MainMenuScene::PLAY, KEY_ENTER, SceneType::GAME_SELECT},
                          {MainMenuScene::SHOP, KEY_SPACE, SceneType::SHOP},
                          {MainMenuScene::CREDITS, KEY_ENTER, SceneType::CREDITS},
                          {MainMenuScene::SETTINGS, KEY_SPACE, SceneType::SETTINGS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // A fresh front end per case means the single MENU_OK counted below belongs to this case
        // alone.
        HeadlessFrontEnd freshServices;
        MainMenuScene fresh;
        fresh.onEnter();
        freshServices.frame(fresh); // the wait of the entry ends
        for (int move = 0; move < c.option; ++move) {
            freshServices.input.tap(KEY_DOWN);
            freshServices.frame(fresh);
            // The second frame lets DOWN come up, so the next tap counts as a new press.
            freshServices.frame(fresh);
        }
        // The static is preset to PAUSE so that the SETTINGS case shows the menu overwrites it
        // with MAIN_MENU.
        SettingsScene::previousScene = SceneType::PAUSE;
        freshServices.input.press(c.confirm);
        freshServices.frame(fresh);
        EXPECT_FALSE(fresh.shouldChangeScene()) << "nothing happens while the confirm is held";
        freshServices.input.release(c.confirm);
        freshServices.frame(fresh);
        EXPECT_TRUE(fresh.shouldChangeScene());
        EXPECT_EQ(fresh.getNextScene(), c.next);
        EXPECT_EQ(freshServices.started(AudioConfig::Events::MENU_OK), 1);
        if (c.option == MainMenuScene::SETTINGS) {
            EXPECT_EQ(SettingsScene::previousScene, SceneType::MAIN_MENU);
        }
    }
}

TEST_F(MainMenuTest, CloseEndsTheProcessWithStatusZeroAtOnce) {
    tap(KEY_UP);
    ASSERT_EQ(menu.getSelectedIndex(), MainMenuScene::CLOSE);
    confirmWith(KEY_ENTER);
    // CLOSE records exit status 0 through the front end's process-exit seam and asks for no scene
    // change.
    EXPECT_EQ(services.processExit.statuses, std::vector<int>{0});
    EXPECT_FALSE(menu.shouldChangeScene());
}

TEST_F(MainMenuTest, EscapeReturnsToTheTitle) {
    tap(KEY_ESCAPE);
    EXPECT_TRUE(menu.shouldChangeScene());
    EXPECT_EQ(menu.getNextScene(), SceneType::MENU);
    EXPECT_EQ(okSounds(), 1);
}

TEST_F(MainMenuTest, AConfirmStillHeldFromTheTitleIsIgnoredUntilEverythingIsUp) {
    // SPACE is held from the constructor on. DOWN is ignored while it stays down, and its release
    // is not taken as a confirm.
    services.input.press(KEY_SPACE);
    frame();
    tap(KEY_DOWN);
    EXPECT_EQ(menu.getSelectedIndex(), 0) << "waiting for SPACE to be released";
    services.input.release(KEY_SPACE);
    frame();
    EXPECT_FALSE(menu.shouldChangeScene()) << "the held SPACE never confirms";
    tap(KEY_DOWN);
    EXPECT_EQ(menu.getSelectedIndex(), 1);
}

TEST_F(MainMenuTest, KeysAreIgnoredWhileAConfirmIsHeldAndTheReleaseConfirms) {
    // Without the settled frame, the ENTER press would count as one held over from the title.
    settle();
    services.input.press(KEY_ENTER);
    frame();
    tap(KEY_DOWN);
    EXPECT_EQ(menu.getSelectedIndex(), 0);
    services.input.release(KEY_ENTER);
    frame();
    EXPECT_EQ(menu.getNextScene(), SceneType::GAME_SELECT);
}

TEST_F(MainMenuTest, HoverHighlightsOnceAndMovingOffWhileClickingConfirms) {
    pointAt(MainMenuScene::SHOP);
    frame();
    EXPECT_EQ(menu.getSelectedIndex(), MainMenuScene::SHOP);
    EXPECT_EQ(navSounds(), 1);
    frame();
    EXPECT_EQ(navSounds(), 1) << "hovering the highlighted option again is silent";

    services.input.press(MOUSE_LEFT);
    frame();
    EXPECT_FALSE(menu.shouldChangeScene());
    // The click was pressed over SHOP, so moving off before the release still confirms SHOP.
    services.input.setMousePosition(5.0f, 5.0f); // off every option, button still down
    frame();
    EXPECT_TRUE(menu.shouldChangeScene());
    EXPECT_EQ(menu.getNextScene(), SceneType::SHOP);
}

TEST_F(MainMenuTest, KeyboardHidesTheCursorAndThePointerBringsItBack) {
    // The cursor starts visible, a key hides it, and moving the pointer over CLOSE shows it again
    // and selects by hover.
    EXPECT_TRUE(services.renderer.cursorVisible());
    tap(KEY_DOWN);
    EXPECT_FALSE(services.renderer.cursorVisible());
    pointAt(MainMenuScene::CLOSE);
    frame();
    EXPECT_TRUE(services.renderer.cursorVisible());
    EXPECT_EQ(menu.getSelectedIndex(), MainMenuScene::CLOSE) << "hover resumes once the pointer moves";
}

TEST_F(MainMenuTest, TheHighlightedOptionIsDrawnLargerWithArrowsAndHitBoxesDoNotOverlap) {
    frame();
    const auto pictures = services.renderer.callsOf("drawTextureEx");
    // 3 × 2 + 5 = 11 pictures: six backdrop drawings, then the options in order, so indices 6 and
    // 7 are PLAY and SHOP. The highlighted PLAY is drawn at 1.15 times SHOP's scale, white against
    // SHOP's grey.
    ASSERT_EQ(pictures.size(), 3u * 2u + MainMenuScene::OPTION_COUNT) << "three layers twice, then five options";
    const auto& play = pictures[6];
    const auto& shop = pictures[7];
    EXPECT_NEAR(play.numbers[3], shop.numbers[3] * 1.15f, 1e-4f) << "the play and shop images share a height";
    EXPECT_EQ(play.colour, vexil::White);
    EXPECT_EQ(shop.colour, (vexil::color{200, 200, 200, 255}));
    EXPECT_EQ(services.renderer.drawnTexts().size(), 2u); // ">" and "<"

    // Each option's hit box ends strictly above the next one's top, so a pointer position can
    // never lie over two options.
    for (int option = 0; option + 1 < MainMenuScene::OPTION_COUNT; ++option)
        EXPECT_LT(menu.hitBox(option)->bottom, menu.hitBox(option + 1)->top);
}

TEST_F(MainMenuTest, EnteringAgainPutsTheHighlightOnPlayAndTheBackdropAtItsOrigin) {
    tap(KEY_DOWN);
    // Thirty frames scroll the foreground to a negative offset. Entering again puts both the
    // highlight and the scroll back to 0.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_LT(services.scenery.scrollingFore, 0.0f);
    menu.onEnter();
    EXPECT_EQ(menu.getSelectedIndex(), 0);
    EXPECT_EQ(services.scenery.scrollingFore, 0.0f);
    EXPECT_FALSE(menu.shouldChangeScene());
}

} // namespace
