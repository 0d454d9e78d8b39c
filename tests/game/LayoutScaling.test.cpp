// The screens that are drawn over a match or scroll (pause, death, settings from the pause,
// victory, tutorial, credits) and the hints of the heads-up display follow the screen's size as
// every menu does: at 1920 x 1080 each text is its 1280 x 720 self with position and size 1.5
// times as large (give or take the truncation of each scaled length).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hud/HudAnimation.hpp"
#include "hud/MatchHud.hpp"
#include "scenes/SceneRegistry.hpp"
#include "scenes/SettingsScene.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/FrontEndGlobals.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/HudWorld.hpp"

namespace {

struct ScalingCase {
    const char* name;
    std::function<void(HeadlessFrontEnd&)> draw;   // leaves one frame's drawing in the recording renderer
    std::vector<std::string> only;                 // the texts compared; all of them when empty
};

// Builds a registered scene, enters it and runs `count` frames; the renderer then holds the last one.
void runScene(HeadlessFrontEnd& services, SceneType type, int count) {
    std::unique_ptr<Scene> scene = SceneRegistry::find(type)->build();
    scene->enter();
    for (int i = 0; i < count; ++i)
        services.frame(*scene);
    scene->teardown();
}

std::vector<RecordedCall> textsOf(const HeadlessFrontEnd& services, const std::vector<std::string>& only) {
    std::vector<RecordedCall> texts;
    for (const RecordedCall& call : services.renderer.callsOf("drawText"))
        if (only.empty() || std::find(only.begin(), only.end(), call.text) != only.end())
            texts.push_back(call);
    return texts;
}

TEST(LayoutScaling, OverlaysScrollingScreensAndHintsScaleWithTheScreen) {
    ScopedFrontEndGlobals globals;
    const auto hud = [](HeadlessFrontEnd& s, bool spectating) {
        HudWorld world;
        MatchHud matchHud;
        matchHud.loadTextures();
        HudAnimation::current() = {};
        KnightCMP& player = world.knight(world.player);
        player.currentItem = ItemType::BootKick; // a targeted item without a target: "Sin objetivo"
        world.component<TargetingCMP>(world.player).hasTarget = false;
        world.state.spectating = spectating;
        player.dead = spectating;
        s.renderer.clear();
        matchHud.drawHUD(world.store(), world.state);
    };
    const ScalingCase cases[] = {
        {"pause", [](HeadlessFrontEnd& s) { runScene(s, SceneType::PAUSE, 3); }, {}},
        {"death screen", [](HeadlessFrontEnd& s) { runScene(s, SceneType::DEAD, 3); }, {}},
        {"settings from the pause",
         [](HeadlessFrontEnd& s) {
             SettingsScene::previousScene = SceneType::PAUSE;
             runScene(s, SceneType::SETTINGS, 3);
             SettingsScene::previousScene = SceneType::MAIN_MENU;
         },
         {}},
        {"victory",
         [](HeadlessFrontEnd& s) {
             VictoryScene::winnerName = "Tú";
             VictoryScene::winnerIsPlayer = true;
             runScene(s, SceneType::VICTORY, 3);
         },
         {}},
        {"tutorial", [](HeadlessFrontEnd& s) { runScene(s, SceneType::TUTORIAL, 200); }, {}},
        {"credits", [](HeadlessFrontEnd& s) { runScene(s, SceneType::CREDITS, 200); }, {}},
        {"the match's lock-on hint", [&](HeadlessFrontEnd& s) { hud(s, false); }, {"Sin objetivo"}},
        {"the spectator's band",
         [&](HeadlessFrontEnd& s) { hud(s, true); },
         {"C: Alternar Cámara libre   Clic Izq/Der: Cambiar objetivo   ESC: Pantalla de Título"}},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordedCall> at[2];
        for (int big = 0; big < 2; ++big) {
            HeadlessFrontEnd services;
            services.renderer.screenWidth = big ? 1920 : 1280;
            services.renderer.screenHeight = big ? 1080 : 720;
            c.draw(services);
            at[big] = textsOf(services, c.only);
        }
        ASSERT_FALSE(at[0].empty());
        ASSERT_EQ(at[0].size(), at[1].size());
        for (std::size_t i = 0; i < at[0].size(); ++i) {
            const RecordedCall &small = at[0][i], &large = at[1][i];
            ASSERT_EQ(small.text, large.text);
            const auto near = [](float got, float authored, float slack) { return std::abs(got - 1.5f * authored) <= slack; };
            EXPECT_TRUE(near(large.numbers[2], small.numbers[2], 1.0f))
                << "\"" << small.text << "\": size " << small.numbers[2] << " at 720 lines, " << large.numbers[2] << " at 1080";
            EXPECT_TRUE(near(large.numbers[0], small.numbers[0], 3.0f))
                << "\"" << small.text << "\": x " << small.numbers[0] << " at 720 lines, " << large.numbers[0] << " at 1080";
            EXPECT_TRUE(near(large.numbers[1], small.numbers[1], 3.0f))
                << "\"" << small.text << "\": y " << small.numbers[1] << " at 720 lines, " << large.numbers[1] << " at 1080";
        }
    }
}

} // namespace
