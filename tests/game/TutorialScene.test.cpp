#include "scenes/TutorialScene.hpp"

#include <gtest/gtest.h>

#include "support/HeadlessFrontEnd.hpp"

namespace {

class TutorialTest : public ::testing::Test {
protected:
    HeadlessFrontEnd services;
    TutorialScene tutorial;

    TutorialTest() { tutorial.onEnter(); }
    void frame() { services.frame(tutorial); }
};

TEST_F(TutorialTest, TheTextHasItsLinesInPlaceAndNamesTheItemKeyE) {
    const auto& text = TutorialScene::text;
    EXPECT_EQ(text[1], "TUTORIAL");
    EXPECT_EQ(text[4], "CONTROLES");
    EXPECT_EQ(text[10], "E - Usar Objeto");
    EXPECT_EQ(text[13], "OBJETOS DISPONIBLES");
    EXPECT_EQ(text[45], "Portal");
    EXPECT_EQ(text[49], "COMO JUGAR");
    EXPECT_EQ(text[52], "Usa E para activar tu objeto");
    EXPECT_EQ(text[57], "BUENA SUERTE");
    for (int blank : {0, 2, 3, 5, 11, 12, 14, 17, 20, 23, 26, 29, 32, 35, 38, 41, 44, 47, 48, 50, 55, 56, 58, 59, 60})
        EXPECT_EQ(text[blank], "") << blank;
}

TEST_F(TutorialTest, StylesFollowTheExactText) {
    using Style = TutorialScene::Style;
    EXPECT_EQ(TutorialScene::styleOf("TUTORIAL"), Style::Title);
    EXPECT_EQ(TutorialScene::styleOf("COMO JUGAR"), Style::Heading);
    EXPECT_EQ(TutorialScene::styleOf("Jamon"), Style::Item);
    EXPECT_EQ(TutorialScene::styleOf("Cafe"), Style::Item);
    EXPECT_EQ(TutorialScene::styleOf("jamon"), Style::Plain);
    EXPECT_EQ(TutorialScene::styleOf(""), Style::Plain);
    EXPECT_EQ(TutorialScene::lookOf(Style::Title).size, 80);
    EXPECT_EQ(TutorialScene::lookOf(Style::Item).colour, vexil::Green);
}

TEST_F(TutorialTest, UntouchedItEndsOnThe1265thUpdate) {
    for (int update = 0; update < 1264; ++update) {
        tutorial.update();
        ASSERT_FALSE(tutorial.shouldChangeScene()) << "after update " << update + 1;
    }
    EXPECT_FLOAT_EQ(tutorial.getScrollPosition(), -2440.0f);
    tutorial.update();
    EXPECT_TRUE(tutorial.shouldChangeScene());
    EXPECT_EQ(tutorial.getNextScene(), SceneType::MAIN_MENU);
}

TEST_F(TutorialTest, EscSpaceOrAClickLeaveAtOnceWithoutASound) {
    for (InputKey key : {KEY_ESCAPE, KEY_SPACE, MOUSE_LEFT}) {
        HeadlessFrontEnd fresh;
        TutorialScene scene;
        scene.onEnter();
        fresh.input.tap(key);
        fresh.frame(scene);
        EXPECT_TRUE(scene.shouldChangeScene()) << static_cast<int>(key);
        EXPECT_EQ(scene.getNextScene(), SceneType::MAIN_MENU);
        EXPECT_TRUE(fresh.sound.started.empty());
    }
    frame();
    EXPECT_FALSE(tutorial.shouldChangeScene()) << "ENTER and other keys do nothing";
}

TEST_F(TutorialTest, OnlyLinesInsideTheBandAreDrawnAndTheFooterStays) {
    tutorial.draw();
    EXPECT_TRUE(services.renderer.drewText("TUTORIAL"));
    EXPECT_FALSE(services.renderer.drewText("CONTROLES")) << "line 4 is below the band at first";
    for (const RecordedCall& call : services.renderer.callsOf("drawText")) {
        if (call.text == TutorialScene::footer) {
            EXPECT_EQ(call.numbers[0], 280.0f);
            EXPECT_EQ(call.numbers[1], 680.0f);
        }
    }
    while (tutorial.getScrollPosition() > 609.0f)
        tutorial.update();
    services.renderer.clear();
    tutorial.draw();
    EXPECT_TRUE(services.renderer.drewText("CONTROLES"));
    services.renderer.screenWidth = 1920;
    services.renderer.screenHeight = 1080;
    services.renderer.clear();
    tutorial.draw();
    for (const RecordedCall& call : services.renderer.callsOf("drawText")) {
        if (call.text == TutorialScene::footer) {
            EXPECT_EQ(call.numbers[0], 280.0f) << "fixed pixels whatever the window";
        }
    }
}

} // namespace
