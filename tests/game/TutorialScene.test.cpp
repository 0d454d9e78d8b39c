/*
 * Checks the tutorial scene: its fixed text lines and their styles, the automatic end after a set
 * number of scroll updates, and the keys that leave early. It also checks how drawing clips the
 * scrolling lines above a footer band that scales with the screen height. The fixture enters the
 * scene on construction and runs frames through a headless front end that records renderer calls,
 * input and started sounds.
 */
#include "scenes/TutorialScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    EXPECT_EQ(text[49], "CÓMO JUGAR");
    EXPECT_EQ(text[52], "Usa E para activar tu objeto");
    EXPECT_EQ(text[57], "BUENA SUERTE");
    // These indices must hold empty strings; moving or adding a line shifts them and fails here.
    for (int blank : {0, 2, 3, 5, 11, 12, 14, 17, 20, 23, 26, 29, 32, 35, 38, 41, 44, 47, 48, 50, 55, 56, 58, 59, 60})
        EXPECT_EQ(text[blank], "") << blank;
}

TEST_F(TutorialTest, StylesFollowTheExactText) {
    using Style = TutorialScene::Style;
    EXPECT_EQ(TutorialScene::styleOf("TUTORIAL"), Style::Title);
    EXPECT_EQ(TutorialScene::styleOf("CÓMO JUGAR"), Style::Heading);
    // Matching is on the exact text, accents included, so the same word in lower case falls to
    // Plain.
    EXPECT_EQ(TutorialScene::styleOf("Jamón"), Style::Item);
    EXPECT_EQ(TutorialScene::styleOf("Café"), Style::Item);
    EXPECT_EQ(TutorialScene::styleOf("Embestida"), Style::Item);
    EXPECT_EQ(TutorialScene::styleOf("jamón"), Style::Plain);
    EXPECT_EQ(TutorialScene::styleOf(""), Style::Plain);
    EXPECT_EQ(TutorialScene::lookOf(Style::Title).size, 80);
    EXPECT_EQ(TutorialScene::lookOf(Style::Item).colour, vexil::Green);
}

TEST_F(TutorialTest, UntouchedItEndsOnThe1265thUpdate) {
    // For 1264 updates the scene does not ask to change; the 1265th makes it ask, with the scroll
    // then at -2440.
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
    // Each key gets a fresh front end and scene, so an earlier tap or change request cannot carry
    // over.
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
    // The fixture's scene gets a frame with nothing tapped and stays.
    frame();
    EXPECT_FALSE(tutorial.shouldChangeScene()) << "ENTER and other keys do nothing";
}

TEST_F(TutorialTest, OnlyLinesOnScreenAreDrawnClippedAboveTheFooterBand) {
    tutorial.draw();
    EXPECT_TRUE(services.renderer.drewText("TUTORIAL"));
    EXPECT_FALSE(services.renderer.drewText("CONTROLES")) << "line 4 is below the screen at first";
    while (tutorial.getScrollPosition() > 609.0f)
        tutorial.update();
    for (const int height : {720, 1080}) {
        SCOPED_TRACE(std::to_string(height) + " lines");
        // A 16:9 width for each height, so every size checked below scales by height / 720.
        services.renderer.screenWidth = height * 16 / 9;
        services.renderer.screenHeight = height;
        // Clearing drops the recorded calls so the checks below see only this draw.
        services.renderer.clear();
        tutorial.draw();
        EXPECT_TRUE(services.renderer.drewText("CONTROLES"));
        // The lines are clipped to the screen above the band (scissor boxes count from the bottom).
        const auto clip = services.renderer.callsOf("beginScissorMode");
        ASSERT_EQ(clip.size(), 1u);
        // 40 px at 720 lines, 60 px at 1080.
        const int band = height * 40 / 720; // the band scales with the screen like the text
        EXPECT_EQ(clip[0].numbers,
                  (std::vector<float>{0, static_cast<float>(band), static_cast<float>(height * 16 / 9), static_cast<float>(height - band)}));
        const auto texts = services.renderer.callsOf("drawText");
        ASSERT_EQ(texts.back().text, TutorialScene::footer) << "the hint comes last, after the clip ends";
        // Footer text size is 20 at 720 and 30 at 1080.
        EXPECT_EQ(texts.back().numbers[2], static_cast<float>(height * 20 / 720));
        EXPECT_EQ(services.renderer.count("endScissorMode"), 1);
        EXPECT_GE(texts.back().numbers[1], static_cast<float>(height - band)) << "inside the band";
        const auto controls = std::find_if(texts.begin(), texts.end(), [](const RecordedCall& call) { return call.text == "CONTROLES"; });
        ASSERT_NE(controls, texts.end());
        // Heading size is 50 at 720 and 75 at 1080.
        EXPECT_EQ(controls->numbers[2], static_cast<float>(height * 50 / 720)) << "a heading's size follows the screen";
    }
}

} // namespace
