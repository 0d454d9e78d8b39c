#pragma once
#include <array>
#include <string>
#include <string_view>

#include "components/Components.hpp"
#include "save/SaveData.hpp"
#include "scenes/ChangeRequestingScene.hpp"
#include "scenes/Confetti.hpp"

// The overlay over a finished match: confetti, who won ("GANASTE" and the player's name for the
// player's own win, "GANA" and the winner's name for another knight's, "Nadie gana" when none was
// left), the winner's victory voice, the coins the match paid (written to the save record; said
// when the purse is full or the record could not be written), and
// after the player's own win the computer's new difficulty. ESC, SPACE or a left click return to
// the title. After an online match the screen keeps the connection alive until it is left, and
// says so when the server is lost meanwhile.
//
// The match leaves the result here when its end is decided (the statics below); the screen reads
// them when it opens. The result lies on a dark band across the screen, the way back on the hint
// band at the bottom; authored for a screen 720 pixels high and scaled with it (LayoutScale).
class VictoryScene : public ChangeRequestingScene {
public:
    static constexpr int CONFETTI_COUNT = 120;
    static constexpr int WIN_REWARD = 100;     // coins for the player's own win
    static constexpr int NO_WINNER_REWARD = 50; // coins when no knight was left
    static constexpr const char* NOBODY = "Nadie";
    static constexpr std::string_view BACK_HINT = "Pulsa ESC para volver a la Pantalla de Título";
    // The result's band, at H = 720: the headline's top is 180 and the difficulty line's 410; the
    // band leaves room for one more line of text under it.
    static constexpr int BAND_TOP = 150;
    static constexpr int BAND_BOTTOM = 500;

    // Written by the match at the end of a match.
    static std::string winnerName;  // the last knight's name, or "Nadie" when none was left
    static std::string winnerVoice; // its victory voice event; empty when none was left
    // Set by the match when the last knight is the local player's own, known by the entity and
    // not by the name (a computer knight may carry the player's name). The screen takes it on
    // entry and clears it, so a later match's result never inherits it.
    static bool winnerIsPlayer;
    // An online match pays nothing and shows no difficulty (the computer's level does not move online).
    static bool isMultiplayerMatch;

    VictoryScene();

    void onEnter() override; // plays the voice, scatters the confetti, pays the reward
    void onExit() override {}
    void teardown() override; // sounds still playing are heard out, then freed
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::VICTORY; }

    const std::array<Confetti, CONFETTI_COUNT>& getConfetti() const { return confetti; }
    const SaveData& getSaveData() const { return saveData; }
    int getCoinsPaid() const { return coinsPaid; } // what the record really grew by: 0 on a full purse
    bool rewardDue() const { return rewardDue_; }
    bool saveRefused() const { return saveRefused_; }
    // The coin line: "+N monedas", or the purse is full; empty when the match paid nothing.
    std::string coinsLine() const;
    // "GANASTE", "GANA " and the winner's name, or "Nadie gana".
    std::string headline() const;

    void loadSaveData();
    void saveSaveData();

    void initConfetti();
    void updateConfetti(float dt);
    void drawConfetti() const;

private:
    bool noKnightLeft() const;
    void keepRoomAlive();
    void pay(int reward);

    bool playerWon{false}; // winnerIsPlayer as the screen found it on entry
    int coinsPaid{0};      // coins this visit added to the record
    bool rewardDue_{false};   // the match paid something, even if the purse had no room for it
    bool saveRefused_{false}; // a write of this visit was refused: the coins last for the run only
    bool roomKeptAlive{false};     // online, and the connection still up
    std::string_view lostNotice{}; // why the connection was lost on this screen; empty while it was not
    std::array<Confetti, CONFETTI_COUNT> confetti{};
    SaveData saveData{};
    vexil::EntityManager entityManager{100};
};
