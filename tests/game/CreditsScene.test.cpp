/*
 * Drives CreditsScene frame by frame through a headless front end that records draw calls and
 * sound starts. Each test writes its own licence file, or none, into a fresh working directory
 * before enter reads it. The licence text becomes entry 16 of the credits. The tests check the
 * entry's row count and where its rows are drawn, the scroll position at which the scene ends, and
 * which inputs leave at once.
 */
#include "scenes/CreditsScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/HeadlessFrontEnd.hpp"
#include "support/TemporaryWorkingDirectory.hpp"

namespace {

// Each test writes its own "LibLicenses.txt" (or none) in a working directory of its own.
class CreditsTest : public ::testing::Test {
protected:
    TemporaryWorkingDirectory directory;
    HeadlessFrontEnd services;

    void writeLicence(const std::string& bytes) {
        std::ofstream file{std::string{CreditsScene::licencePath}, std::ios::binary};
        file << bytes;
    }
    // Frames until the credits ask for a change (at most `limit`).
    int framesToTheEnd(CreditsScene& credits, int limit = 100000) {
        int frames = 0;
        while (!credits.shouldChangeScene() && frames < limit) {
            services.frame(credits);
            ++frames;
        }
        return frames;
    }
};

// With no licence file entry 16 is an empty string and adds no line breaks. The scroll ends at
// -1200, which takes 641 frames.
TEST_F(CreditsTest, WithoutALicenceFileTheTwentyFourEntriesEndAfter641Frames) {
    CreditsScene credits;
    credits.enter();
    ASSERT_EQ(credits.getLines().size(), 24u);
    EXPECT_EQ(credits.getLines()[16], "");
    EXPECT_EQ(credits.getLineBreakCount(), 0);
    EXPECT_EQ(credits.endThreshold(), -1200);
    EXPECT_EQ(framesToTheEnd(credits), 641);
    EXPECT_EQ(credits.getNextScene(), SceneType::MAIN_MENU);
    EXPECT_TRUE(services.sound.started.empty()) << "the credits make no sound";
}

TEST_F(CreditsTest, LicenceLinesBecomeRowsOfOneEntryWithoutTrailingCarriageReturns) {
    // Carriage returns and the final newline are dropped, leaving three rows and two breaks. Each
    // break moves the end 34 further, so the end is -(1200 + 68) = -1268.
    writeLicence("GLFW\r\nzlib licence\r\nfin\r\n");
    CreditsScene credits;
    credits.enter();
    EXPECT_EQ(credits.getLines()[16], "GLFW\nzlib licence\nfin");
    EXPECT_EQ(credits.getLineBreakCount(), 2);
    EXPECT_EQ(credits.endThreshold(), -(1200 + 2 * 34));

    // Entry 16 starts below 720 + the rows before it: 2 blank (34) + title (64) + 2 blank + heading
    // (44) + plain + 2 blank + heading + 2 plain + 2 blank + heading + plain.
    const int before = 34 * 2 + 64 + 34 * 2 + 44 + 34 + 34 * 2 + 44 + 34 * 2 + 34 * 2 + 44 + 34;
    // After 220 frames, each licence row must have been drawn at least once for the lookups below.
    for (int i = 0; i < 220; ++i)
        services.frame(credits);
    const int pen = credits.getScrollPosition() + before;
    const auto texts = services.renderer.callsOf("drawText");
    for (const char* row : {"GLFW", "zlib licence", "fin"}) {
        const auto found = std::find_if(texts.begin(), texts.end(), [row](const RecordedCall& call) { return call.text == row; });
        ASSERT_NE(found, texts.end()) << row;
        const int width = services.renderer.measureText(row, 30);
        // A row is centred on its own width with integer division. For example, a width of 201
        // gives (1280 - 201) / 2 = 539.
        EXPECT_EQ(found->numbers[0], static_cast<float>((1280 - width) / 2)) << "each row centred on its own";
        // Every row sits a whole number of 34-pixel rows below where the entry starts.
        EXPECT_EQ(static_cast<int>(found->numbers[1] - static_cast<float>(pen)) % 34, 0);
    }
}

TEST_F(CreditsTest, ALongLicenceHasScrolledOffCompletelyBeforeTheEnd) {
    std::string licence;
    for (int line = 0; line < 600; ++line)
        licence += "linea " + std::to_string(line) + "\n";
    licence += "ULTIMA LINEA";
    writeLicence(licence);
    CreditsScene credits;
    credits.enter();
    bool lastRowDrawn = false;
    float lastRowTop = 0.0f;
    while (!credits.shouldChangeScene()) {
        services.frame(credits);
        for (const auto& call : services.renderer.callsOf("drawText"))
            if (call.text == "GRACIAS POR JUGAR") {
                lastRowDrawn = true;
                lastRowTop = call.numbers[1];
            }
    }
    EXPECT_TRUE(lastRowDrawn) << "the closing thank-you is reached";
    // A top above 0 at the end would mean the end threshold does not count the licence's breaks.
    EXPECT_LT(lastRowTop, 0.0f) << "and has left the top of the screen before the end";
}

TEST_F(CreditsTest, AKeyOrAClickReturnsAtOnceAndBadBytesAreDrawnWithoutHarm) {
    // The licence holds malformed byte sequences, and drawing them must not stop the scene from
    // running.
    writeLicence(std::string{"ok \xff\xfe caf\xc3\xa9 \xe2\x82"} + "\n\xc3");
    for (InputKey key : {KEY_ESCAPE, KEY_SPACE, MOUSE_LEFT}) {
        CreditsScene credits;
        credits.enter();
        // Escape, space and a left click each leave for the main menu within one frame.
        services.input.tap(key);
        services.frame(credits);
        EXPECT_TRUE(credits.shouldChangeScene());
        EXPECT_EQ(credits.getNextScene(), SceneType::MAIN_MENU);
    }
    CreditsScene credits;
    credits.enter();
    services.input.tap(KEY_ENTER);
    services.frame(credits);
    EXPECT_FALSE(credits.shouldChangeScene()) << "ENTER does not leave";
    EXPECT_TRUE(services.renderer.drewText("Presiona ESC o ESPACIO para volver"));
}

} // namespace
