/*
 * Runs the result screen after a match. onEnter takes the statics the match left and clears
 * winnerIsPlayer, plays the winner's voice and scatters the confetti; for an offline match only,
 * it pays coins into the save record and writes the record at once. Each update keeps an online
 * room's connection alive, moves the confetti by the frame time, and on ESC, SPACE or a left click
 * plays the confirm sound and asks for the menu. draw lays out what these left in 720-high units.
 * The scene's own entity manager holds its sounds until teardown releases them.
 */
#include "scenes/VictoryScene.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "hud/HudText.hpp"
#include "input/IInputManager.hpp"
#include "net/INetClient.hpp"
#include "save/ISaveStore.hpp"
#include "save/SaveNotices.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/HintFooter.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

// Starts as NOBODY, so a screen opened before any match wrote a result reads as no knight left,
// not as a named winner.
std::string VictoryScene::winnerName = VictoryScene::NOBODY;
std::string VictoryScene::winnerVoice;
bool VictoryScene::winnerIsPlayer = false;
bool VictoryScene::isMultiplayerMatch = false;

namespace {

// Only the rgb of these six is used: initConfetti gives each piece its own alpha.
constexpr std::array<vexil::color, 6> palette{{{255, 215, 0, 255},
                                               {255, 255, 255, 255},
                                               {255, 240, 80, 255},
                                               {255, 140, 0, 255},
                                               {255, 80, 200, 255},
                                               {100, 220, 255, 255}}};

// Each of the scene's sounds is spawned at the origin, in the scene's own store.
void spawnOneShot(vexil::EntityManager& store, const std::string& event) {
    SoundSYS::instance()->spawnSound(store, event, {0.0f, 0.0f, 0.0f}, false);
}

} // namespace

VictoryScene::VictoryScene() : ChangeRequestingScene{SceneType::VICTORY} {}

void VictoryScene::loadSaveData() { saveData = ISaveStore::instance().read(); }

void VictoryScene::saveSaveData() {
    if (!ISaveStore::instance().write(saveData))
        saveRefused_ = true;
}

// Counts only what the purse took: with 30 coins of room left, a reward of 100 adds 30 to
// coinsPaid. rewardDue_ is set even when nothing fit, which makes coinsLine say the purse is full,
// and the immediate write lets a refusal show on this same visit.
void VictoryScene::pay(int reward) {
    const std::int32_t before = saveData.coins;
    saveData.addCoins(reward);
    coinsPaid += saveData.coins - before; // a purse at the 32-bit top takes less, or nothing
    rewardDue_ = true;
    saveSaveData();
}

std::string VictoryScene::coinsLine() const {
    if (!rewardDue_)
        return {};
    if (coinsPaid == 0)
        return "+0 monedas: tu bolsa está llena";
    return "+" + std::to_string(coinsPaid) + " monedas";
}

// The player's own win is checked first, so a win by a knight named NOBODY still counts as a win.
bool VictoryScene::noKnightLeft() const { return !playerWon && winnerName == NOBODY; }

void VictoryScene::onEnter() {
    playerWon = winnerIsPlayer;
    // Reset on every entry, so nothing from an earlier visit shows.
    coinsPaid = 0;
    rewardDue_ = false;
    saveRefused_ = false;
    winnerIsPlayer = false;
    IRenderer::instance().showCursor();
    SoundSYS::instance()->playMusic(MUSIC_NONE);
    if (!winnerVoice.empty())
        spawnOneShot(entityManager, winnerVoice);
    initConfetti();
    // Read before any pay, so the reward is added to what the store holds now.
    loadSaveData();
    lostNotice = {};
    // A match whose connection is already gone on arrival is not kept alive, and it gets no lost
    // notice.
    roomKeptAlive = isMultiplayerMatch && INetClient::instance().connected();
    // Online results stop here: no coins and no write.
    if (isMultiplayerMatch)
        return;
    // At most one reward per visit, because noKnightLeft needs !playerWon.
    if (playerWon)
        pay(WIN_REWARD);
    if (noKnightLeft())
        pay(NO_WINNER_REWARD);
}

std::string VictoryScene::headline() const {
    if (playerWon)
        return "GANASTE";
    if (noKnightLeft())
        return "Nadie gana";
    return "GANA " + hudText::displayable(winnerName);
}

void VictoryScene::teardown() { SoundSYS::instance()->releaseSounds(entityManager); }

void VictoryScene::initConfetti() {
    // A zero-sized window still gets its confetti, all in the first column.
    const int width = std::max(1, IRenderer::instance().getScreenWidth());
    for (Confetti& piece : confetti) {
        piece.active = true;
        piece.x = static_cast<float>(std::rand() % width);
        // Starts up to 399 pixels above the top, so the pieces arrive over a moment rather than
        // all at once.
        piece.y = -static_cast<float>(std::rand() % 400);
        // vx lies in [-60, 59] and vy in [60, 179], in pixels per second of frame time.
        piece.vx = static_cast<float>(std::rand() % 120 - 60);
        piece.vy = static_cast<float>(std::rand() % 120 + 60);
        piece.width = static_cast<float>(std::rand() % 10 + 8);
        piece.height = static_cast<float>(std::rand() % 6 + 4);
        // Alpha lies in 220..255.
        const auto alpha = static_cast<std::uint8_t>(220 + std::rand() % 36);
        const vexil::color& base = palette[static_cast<std::size_t>(std::rand() % 6)];
        piece.colour = {base.r, base.g, base.b, alpha};
    }
}

void VictoryScene::updateConfetti(float dt) {
    const float height = static_cast<float>(IRenderer::instance().getScreenHeight());
    for (Confetti& piece : confetti) {
        if (!piece.active)
            continue;
        // Gravity adds 280 per second squared, and drag takes 40% of vx per second.
        piece.vy += 280.0f * dt;
        piece.vx = piece.vx * (1.0f - 0.4f * dt);
        piece.x += piece.vx * dt;
        piece.y += piece.vy * dt;
        // Over the last 100 pixels a piece fades from 220 down to 0. With a height of 720 and y =
        // 670, alpha is 220 × (1 − 50/100) = 110.
        if (piece.y > height - 100.0f) {
            const int alpha = static_cast<int>(220.0f * (1.0f - (piece.y - (height - 100.0f)) / 100.0f));
            // The clamp turns the negative value of a piece that has passed the bottom in one long
            // frame into 0.
            piece.colour.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
        }
        // A retired piece stays gone for the rest of the visit; only initConfetti brings pieces
        // back.
        if (piece.y > height)
            piece.active = false;
    }
}

void VictoryScene::drawConfetti() const {
    const IRenderer& renderer = IRenderer::instance();
    for (const Confetti& piece : confetti)
        if (piece.active)
            renderer.drawRectangle(static_cast<int>(piece.x), static_cast<int>(piece.y), static_cast<int>(piece.width),
                                   static_cast<int>(piece.height), piece.colour, 0.0f);
}

// The match under this screen sends nothing now; the server, still running the room, would drop
// the game as silent. A server lost meanwhile is only told: the result stands, and ESC leads on.
void VictoryScene::keepRoomAlive() {
    if (!roomKeptAlive)
        return;
    INetClient& client = INetClient::instance();
    // keepAlive comes before the check, so a drop during this call is seen in the same frame.
    client.keepAlive();
    if (client.connected())
        return;
    // Cleared so the notice is set only once and keepAlive is no longer called.
    roomKeptAlive = false;
    // A loss with no recorded reason is shown as ServerLost.
    lostNotice = GameSelectScene::joinFailureText(client.lostBecause() == JoinFailure::None ? JoinFailure::ServerLost
                                                                                           : client.lostBecause());
}

void VictoryScene::update() {
    keepRoomAlive();
    updateConfetti(IRenderer::instance().getFrameTime());
    const IInputManager& input = IInputManager::instance();
    if (input.isKeyPressed(KEY_ESCAPE) || input.isKeyPressed(KEY_SPACE) || input.isMouseButtonPressed(MOUSE_LEFT)) {
        spawnOneShot(entityManager, AudioConfig::Events::MENU_OK);
        requestChange(SceneType::MENU);
    }
    // Updated after any confirm sound is spawned in this frame.
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
}

void VictoryScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    const int width = renderer.getScreenWidth();
    const int height = renderer.getScreenHeight();
    // Sizes and tops are authored at H = 720.
    const auto centred = [&](std::string_view text, int y, int size, const vexil::color& colour) {
        // x is centred in real pixels; only y is scaled from layout units.
        renderer.drawText(text, width / 2 - renderer.measureText(text, size) / 2, px(static_cast<float>(y)), size, colour);
    };

    // Dims the whole arena under the screen.
    renderer.drawRectangle(0, 0, width, height, {0, 0, 0, 160}, 0.0f);
    drawConfetti();
    // The result's band: dark enough to read over any arena, the confetti falling behind it.
    renderer.drawRectangle(0, px(BAND_TOP), width, px(BAND_BOTTOM - BAND_TOP), {0, 0, 0, 170}, 0.0f);
    // The headline carries another knight's name, which may be long: it shrinks to fit the screen.
    const std::string title = headline();
    // Starts at 80 units and steps down by 4 units (at least one pixel) until the title fits
    // within the width less 40 units. The shrinking stops at 20 units, so a longer name still
    // overflows.
    int titleSize = px(80);
    while (titleSize > px(20) && renderer.measureText(title, titleSize) > width - px(40))
        titleSize -= std::max(1, px(4));
    centred(title, 180, titleSize, vexil::Yellow);
    if (playerWon)
        centred(hudText::displayable(winnerName), 290, px(50), vexil::White);
    if (const std::string coins = coinsLine(); !coins.empty())
        centred(coins, 360, px(30), {255, 215, 0, 255});
    // The difficulty line appears only after an offline win. From level 3 on it reads as the
    // maximum.
    if (playerWon && !isMultiplayerMatch) {
        const float level = AI_SYS::instance().getCurrentDifficulty();
        char line[64];
        // snprintf truncates the line to 63 bytes.
        std::snprintf(line, sizeof line,
                      level >= 3.0f ? "Dificultad IA: %.1fx (Máximo alcanzado)" : "Dificultad IA: %.1fx (+0.1x)", level);
        centred(line, 410, px(30), vexil::Green);
    }
    // The notices take the band's last lines: a refused save only after an offline match, a lost
    // server only after an online one, whose result has no coins or difficulty lines.
    if (saveRefused_) {
        centred(saveNotice::whyNotSaved(ISaveStore::instance()), 446, px(22), {255, 120, 100, 255});
        centred(saveNotice::KEPT_FOR_THE_RUN, 472, px(22), vexil::White);
    }
    if (!lostNotice.empty())
        centred(lostNotice, 460, px(24), {255, 120, 90, 255});
    // The way back is given on the hint band at the bottom.
    HintFooter::draw(BACK_HINT);
}
