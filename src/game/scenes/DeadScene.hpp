#pragma once
#include <array>
#include <string>
#include <string_view>

#include "scenes/BloodDrop.hpp"
#include "scenes/IDeathScreen.hpp"
#include "scenes/OverlayMenuScene.hpp"

class IMatchScene;

// The death screen: pushed over the match when the player's knight has died, while the match
// runs on underneath (the scene manager simulates it). It stops the music, plays the death voice
// the match recorded once, rains blood over the live picture and offers, on its panel, to watch
// the rest of the match or to leave for the title. If the match ends meanwhile, the scene manager
// replaces it with the victory screen.
//
// It calls nothing on the match under it: the player's model goes when spectating starts.
//
// The interface comes first among the bases: the overlay holds an entity store of a few
// megabytes, and a base placed after it would lie further from the object's start than the
// sanitizer's dynamic-type check accepts.
class DeadScene : public IDeathScreen, public OverlayMenuScene {
public:
    enum Option : int { SPECTATE = 0, TITLE = 1, OPTION_COUNT = 2 };
    static constexpr std::array<Entry, OPTION_COUNT> options{{{"Espectar partida", 330}, {"Pantalla de Título", 410}}};
    static constexpr std::string_view titleText = "Moriste";
    static constexpr int DROP_COUNT = 60;

    // The death voice of the knight whose death the match recorded last; empty until then, and
    // again once a death screen has played it.
    static inline std::string playerVoice{};

    DeadScene();

    void onEnter() override; // music stopped, the voice played once, the drops scattered
    void onExit() override;  // forgets the match
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::DEAD; }

    void setMatchUnder(IMatchScene* match) override { gameScene = match; }
    bool isSpectateRequested() const override { return spectateRequested; }

    const std::array<BloodDrop, DROP_COUNT>& getDrops() const { return drops; }
    IMatchScene* getMatchUnder() const { return gameScene; }

private:
    void carryOut(int option) override;
    void goBack() override;
    void initDrops();
    void updateDrops(float dt);
    void drawDrops() const;

    IMatchScene* gameScene{nullptr}; // the match going on underneath; not owned
    std::array<BloodDrop, DROP_COUNT> drops{};
    bool spectateRequested{false};   // read by the scene manager with the request for GAME
};
