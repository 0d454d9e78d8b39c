#pragma once
// The heads-up display on a recording renderer, over a store the test builds (HudWorld), with
// its images loaded from the run directory by a headless resource cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "hud/HudAnimation.hpp"
#include "hud/MatchHud.hpp"
#include "match/HeadlessServices.hpp"
#include "save/AIConfigFile.hpp"
#include "support/HudWorld.hpp"
#include "support/RecordingRenderer.hpp"
#include "systems/ai/AI_SYS.hpp"

class HudTest : public ::testing::Test {
protected:
    HudTest() {
        hud.loadTextures();
        HudAnimation::current() = {};
        // The difficulty label reads the level in memory: no difficulty file is read or written.
        g_config = AIConfigData{};
        isConfigLoaded = true;
    }
    ~HudTest() override {
        g_config = savedConfig_;
        isConfigLoaded = savedLoaded_;
        AI_SYS& ai = AI_SYS::instance();
        ai.edgeDistance = savedLive_[0];
        ai.criticalDistance = savedLive_[1];
        ai.attackSpeed = savedLive_[2];
        ai.chargeSpeed = savedLive_[3];
    }

    // Draws one HUD frame on a fresh recording; the screen is `height` lines high, 16:9.
    void draw(int height = 720) {
        recorder.clear();
        recorder.screenHeight = height;
        recorder.screenWidth = height * 16 / 9;
        hud.drawHUD(world.store(), world.state);
    }

    std::vector<RecordedCall> calls(std::string_view op) const { return recorder.callsOf(op); }
    // The first drawText whose text is exactly `text`; fails the test when there is none.
    RecordedCall text(std::string_view wanted) const {
        for (const RecordedCall& c : recorder.callsOf("drawText"))
            if (c.text == wanted) return c;
        ADD_FAILURE() << "no text \"" << wanted << "\"";
        return {};
    }
    bool drewRectangle(std::vector<float> xywh, vexil::color colour) const {
        xywh.push_back(0.0f); // rotation
        const auto all = recorder.callsOf("drawRectangle");
        return std::any_of(all.begin(), all.end(), [&](const RecordedCall& c) { return c.numbers == xywh && c.colour == colour; });
    }
    int texturesOf(const void* texture) const {
        const auto all = recorder.callsOf("drawTextureEx");
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const RecordedCall& c) { return c.resource == texture; }));
    }

    AIConfigData savedConfig_{g_config};
    bool savedLoaded_{isConfigLoaded};
    float savedLive_[4]{AI_SYS::instance().edgeDistance, AI_SYS::instance().criticalDistance, AI_SYS::instance().attackSpeed,
                        AI_SYS::instance().chargeSpeed};
    HeadlessServices services;
    HudWorld world;
    MatchHud hud;
    RecordingRenderer recorder;
    vexil::ScopedService<IRenderer> recorderSeam{recorder};
};
