/*
 * Drives the title scene through a headless front end that records draw calls and provides a fake
 * clock, scripted input, sound, resources and scenery. The tests cover the backdrop and motes
 * following the hour, the logo that animates on the first visit and stays on its last frame
 * afterwards, the pulsing prompt, which keys lead to the main menu, the menu music, the cursor
 * shown again, and the notice about a damaged save record, which appears only once. Each test
 * builds its services before any scene.
 */
#include "scenes/MenuScene.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "ServiceSeam.hpp"
#include "save/RunSaveStore.hpp"
#include "save/SaveNotices.hpp"
#include "scenes/MenuBackdrop.hpp"
#include "support/FailingSaveFileReader.hpp"
#include "support/FileBytes.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/ScratchSaveFolder.hpp"
#include "systems/AudioConfig.hpp"
#include "types/Texture.hpp"

namespace {

// Returns the texture of the first recorded drawTextureEx call, or null if nothing was drawn;
// after the clear below, this is the first picture draw() puts down.
const vexil::texture* firstPicture(const RecordingRenderer& renderer) {
    const auto pictures = renderer.callsOf("drawTextureEx");
    return pictures.empty() ? nullptr : static_cast<const vexil::texture*>(pictures.front().resource);
}

// The most recent picture drawn; once the logo has settled, it should be the logo's current frame.
const vexil::texture* lastPicture(const RecordingRenderer& renderer) {
    const auto pictures = renderer.callsOf("drawTextureEx");
    return pictures.empty() ? nullptr : static_cast<const vexil::texture*>(pictures.back().resource);
}

TEST(TitleScreen, BackdropAndMoteColourFollowTheLocalHour) {
    for (int hour : {5, 6, 10, 17, 21}) {
        SCOPED_TRACE(hour);
        HeadlessFrontEnd services;
        services.clock.hour = hour;
        MenuScene title;
        title.onEnter();
        services.renderer.clear(); // the loading frames of the first fetches
        title.draw();
        const MenuBackdrop& band = MenuBackdrop::forHour(hour);
        EXPECT_EQ(firstPicture(services.renderer), services.resources.find(band.layerPaths[0]));
        // Only the first mote is compared, and its alpha is replaced by 255, because each mote has
        // its own opacity while the band's colour is opaque.
        const Mote& mote = services.scenery.motes.motes()[0];
        EXPECT_EQ((vexil::color{mote.r, mote.g, mote.b, 255}), band.moteColour);
    }
}

TEST(TitleScreen, LogoAnimatesOnTheFirstVisitOnlyAndLaterVisitsShowTheLastFrame) {
    HeadlessFrontEnd services;
    // With 0.05 s per frame, two frames make up the 0.1 s after which the logo first advances.
    services.renderer.frameTime = 0.05f;
    {
        MenuScene title;
        title.onEnter();
        title.draw();
        EXPECT_TRUE(services.renderer.drewText(MenuScene::titleText)) << "no logo frame before the first advance";

        services.frame(title);
        // After a single 0.05 s frame the logo has not advanced yet, so it still has no current
        // frame.
        EXPECT_EQ(title.getCurrentLogoFrame(), nullptr);
        services.frame(title); // 0.1 s: the first advance shows the second frame
        EXPECT_EQ(title.getCurrentLogoFrame(), services.resources.find(MenuScene::framePaths[1]));
        EXPECT_FALSE(services.renderer.drewText(MenuScene::titleText));
        for (int frame = 0; frame < 40; ++frame)
            services.frame(title);
        // The 42 frames so far come to 2.1 s, more than enough to reach frame 13, and the
        // animation stops there instead of going on.
        EXPECT_EQ(title.getCurrentLogoFrame(), services.resources.find(MenuScene::framePaths[13]));
        EXPECT_EQ(lastPicture(services.renderer), title.getCurrentLogoFrame());

        // Leaving unloads every frame path from the resources; the scenery outlives the scene, so
        // its list of logo frames has to be emptied as well.
        title.onExit();
        for (std::string_view path : MenuScene::framePaths)
            EXPECT_EQ(services.resources.find(path), nullptr) << path;
        EXPECT_TRUE(services.scenery.logoFrames.empty()) << "no pointer to a released frame is kept";
    }
    // A second scene with the same services counts as a later visit: onEnter alone brings back
    // frame 13, and ten more frames leave it unchanged.
    MenuScene again;
    again.onEnter();
    const vexil::texture* lastFrame = again.getCurrentLogoFrame();
    ASSERT_NE(lastFrame, nullptr);
    EXPECT_EQ(lastFrame, services.resources.find(MenuScene::framePaths[13]));
    for (int frame = 0; frame < 10; ++frame)
        services.frame(again);
    EXPECT_EQ(again.getCurrentLogoFrame(), lastFrame);
}

TEST(TitleScreen, PromptPulsesAndIsHiddenWhileFaint) {
    HeadlessFrontEnd services;
    MenuScene title;
    title.onEnter();
    const auto promptDraws = [&] {
        int count = 0;
        for (const std::string& text : services.renderer.drawnTexts())
            count += text == MenuScene::promptText;
        return count;
    };

    services.renderer.frameTime = 0.1f; // 0.15 of opacity per frame
    services.frame(title);
    // The prompt is not drawn while it is faint; after one frame its alpha is only 0.15.
    EXPECT_EQ(promptDraws(), 0) << "alpha 0.15";
    services.frame(title);
    services.frame(title);
    // Three 0.1 s frames at 1.5 alpha per second give 0.45.
    EXPECT_NEAR(title.getPromptAlpha(), 0.45f, 1e-5f);
    EXPECT_EQ(promptDraws(), 5) << "four outline copies and the white text";

    // A whole pulse, up to 1 and back to 0, takes about 1.33 s whatever the frame rate.
    for (float frameTime : {1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(frameTime);
        services.renderer.frameTime = frameTime;
        MenuScene fresh;
        fresh.onEnter();
        float elapsed = 0.0f;
        bool reachedTop = false;
        // The loop stops once alpha has reached exactly 1 and then come back to exactly 0, so the
        // pulse must clamp at both ends; the 5 s bound ends a run where that never happens.
        do {
            services.frame(fresh);
            elapsed += frameTime;
            reachedTop = reachedTop || fresh.getPromptAlpha() == 1.0f;
        } while (!(reachedTop && fresh.getPromptAlpha() == 0.0f) && elapsed < 5.0f);
        // Rising at 1.5 per second up to 1 and falling back again takes 2 / 1.5 = 4/3 s; two
        // frames of slack allow for the frames on which each end is reached.
        EXPECT_NEAR(elapsed, 4.0f / 3.0f, 2 * frameTime);
    }
}

TEST(TitleScreen, SpaceOrALeftClickLeadToTheMainMenuAndEnterDoesNot) {
    struct Case {
        InputKey key;
        bool leaves;
    };
    // Space and the left button leave the title, but Enter and Escape must not.
    for (const Case& c : {Case{KEY_SPACE, true}, Case{MOUSE_LEFT, true}, Case{KEY_ENTER, false}, Case{KEY_ESCAPE, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        HeadlessFrontEnd services;
        MenuScene title;
        title.onEnter();
        services.input.tap(c.key);
        services.frame(title);
        EXPECT_EQ(title.shouldChangeScene(), c.leaves);
        // The confirm sound starts exactly once when the title is left, and never when a key is
        // ignored.
        EXPECT_EQ(services.started(AudioConfig::Events::MENU_OK), c.leaves ? 1 : 0);
        if (c.leaves) {
            EXPECT_EQ(title.getNextScene(), SceneType::MAIN_MENU);
        }
    }
}

TEST(TitleScreen, ConstructionAsksForTheMenuMusic) {
    HeadlessFrontEnd services;
    MenuScene title;
    // The music is requested during construction, before onEnter runs.
    EXPECT_EQ(services.sound.music, MUSIC_MENU);
}

// A damaged save record found at start is mended (or, with a folder in its place, replaced by the
// default one; unreadable, left alone while the run keeps its own in memory) and the first title
// says so on screen, once; a sound record or none says nothing.
// Back from a menu whose keys led (the cursor hidden), the title, which takes a click, shows it.
TEST(TitleScreen, ShowsTheCursorAMenuHid) {
    HeadlessFrontEnd services;
    // Starts from the state a key-led menu leaves behind: the cursor hidden but not captured.
    services.renderer.hideCursorUncaptured();
    MenuScene title;
    title.onEnter();
    services.frame(title);
    EXPECT_TRUE(services.renderer.cursorVisible());
}

TEST(TitleScreen, TheFirstTitleSaysOnceThatTheSaveRecordWasDamaged) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes; // the record's file; empty: none
        bool folderInPlace;
        bool unreadable; // the record's file cannot be opened
        std::string_view notice; // empty: none
    };
    // A record that these cases expect to produce no notice.
    const std::vector<unsigned char> sound{0xE2, 0x04, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"no save yet", {}, false, false, {}},
        {"a sound record", sound, false, false, {}},
        {"negative coins and an unowned skin equipped", {0xF9, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}, false,
         false, saveNotice::MENDED},
        {"a short record", {0xF4, 0x01}, false, false, saveNotice::MENDED},
        {"a folder in the record's place", {}, true, false, saveNotice::UNREADABLE},
        {"a record that cannot be opened", sound, false, true, saveNotice::UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFrontEnd services;
        ScratchSaveFolder folder;
        // An empty byte list means no record file is written at all.
        if (!c.bytes.empty())
            file_bytes::writeFile(std::string{SaveFile::PATH}, c.bytes);
        if (c.folderInPlace)
            folder.refuse(ScratchSaveFolder::Refusal::FolderInPlaceOfTheFile);
        FailingSaveFileReader refused{FailingSaveFileReader::Failure::Open};
        // The failing reader is installed only for the unreadable case; the optional keeps its
        // seam in place until the end of the case.
        std::optional<vexil::ScopedService<ISaveFileReader>> readerSeam;
        if (c.unreadable)
            readerSeam.emplace(refused);
        // A fresh run store behind the save-store seam, declared outside the loop of visits so
        // that both visits share it.
        RunSaveStore run;
        vexil::ScopedService<ISaveStore> runSeam{run};
        // Standard error is captured and discarded, so any messages about mending or refusing the
        // record stay out of the test output.
        testing::internal::CaptureStderr();
        for (int visit = 0; visit < 2; ++visit) {
            MenuScene title;
            title.onEnter();
            services.frame(title);
            // The matching notice appears only on the first visit; the second visit must show
            // none, and no visit may draw the other notice.
            const bool told = visit == 0 && !c.notice.empty();
            EXPECT_EQ(title.getSaveNotice(), told ? c.notice : std::string_view{}) << "visit " << visit;
            for (std::string_view notice : {saveNotice::MENDED, saveNotice::UNREADABLE})
                EXPECT_EQ(services.renderer.drewText(std::string{notice}), told && notice == c.notice) << "visit " << visit;
            title.onExit();
        }
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
