// Every word a player can read is Spanish and spelled as Spanish is: a scripted tour of the front
// end's screens, the overlays and the heads-up display in its states collects every text drawn,
// and each word must be in the game's Spanish vocabulary (tests/data/spanish_words.txt, accents
// and all) or among the few names that are not Spanish on purpose. A new English word, or a
// Spanish one missing its accent, fails here with the word and the text it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/Utf8.hpp"
#include "TestPaths.hpp"
#include "hud/HudAnimation.hpp"
#include "hud/MatchHud.hpp"
#include "net/PlayerIdentity.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/SceneRegistry.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/FrontEndGlobals.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/HudWorld.hpp"

namespace {

// Not Spanish, and rightly so: names of the game, its makers and its libraries, and the keys
// as their caps are printed.
const std::set<std::string> notSpanishOnPurpose{
    "torvane", "wendrake", "pelgrin", "studio",                                        // names
    "opengl",  "glfw",     "assimp",  "freetype", "enet", "fmod",                      // libraries
    "esc",     "enter",    "tab",     "wasd",                                          // keys
};

bool isLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7); }

char32_t lower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    return c;
}

std::string utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The words of a text, lower case; single letters (a, y, keys such as E and X) are not words here.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::u32string word;
    const auto flush = [&] {
        if (word.size() > 1)
            words.push_back(utf8(word));
        word.clear();
    };
    for (const char32_t c : vexil::decodeUtf8(text)) {
        if (isLetter(c))
            word += lower(c);
        else
            flush();
    }
    flush();
    return words;
}

std::set<std::string> readLines(const std::string& path) {
    std::set<std::string> lines;
    std::ifstream file{path};
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#')
            lines.insert(line);
    return lines;
}

class SpanishWords : public ::testing::Test {
protected:
    ScopedFrontEndGlobals globals_;

    // Every text drawn, with where it was seen.
    std::map<std::string, std::string> seen;

    void keep(const RecordingRenderer& renderer, const std::string& where) {
        for (const std::string& text : renderer.drawnTexts())
            seen.emplace(text, where);
    }

    // A screen driven the way a player looks around it: the arrows and W/A/S/D, the pointer
    // sweeping the screen, X and the right button; nothing that confirms or leaves it.
    // `saves` sets up the save record the screen finds (a damaged one, a refused write).
    void tour(SceneType type, const std::function<void(MemorySaveStore&)>& saves = {}) {
        HeadlessFrontEnd services;
        if (saves)
            saves(services.saves);
        std::unique_ptr<Scene> scene = SceneRegistry::find(type)->build();
        scene->enter();
        static constexpr InputKey keys[] = {KEY_DOWN, KEY_RIGHT, KEY_S, KEY_D, KEY_X, KEY_UP, KEY_LEFT, KEY_W, KEY_A, MOUSE_RIGHT};
        for (int index = 0; index < 400; ++index) {
            if (index % 9 == 0)
                services.input.tap(keys[(index / 9) % std::size(keys)]);
            services.input.setMousePosition(static_cast<float>((index * 37) % 1280), static_cast<float>((index * 23) % 720));
            services.frame(*scene);
            keep(services.renderer, std::string{sceneTypeName(type)});
        }
        scene->onExit();
        scene->teardown();
    }

};

TEST_F(SpanishWords, EveryWordOnEveryScreenAndTheHudIsSpanishOrANameOnPurpose) {
    g_PlayerName = std::string{GameSelectScene::defaultName}; // as a fresh run has it
    for (const SceneType type : {SceneType::SPLASH, SceneType::MENU, SceneType::MAIN_MENU, SceneType::GAME_SELECT, SceneType::LEVEL,
                                 SceneType::SETTINGS, SceneType::CREDITS, SceneType::TUTORIAL, SceneType::SHOP, SceneType::PAUSE,
                                 SceneType::DEAD})
        tour(type);
    g_PlayerName = std::string{GameSelectScene::defaultName};
    for (const auto& [winner, playerWon] : {std::pair{"Tú", true}, std::pair{"Guiomar", false}, std::pair{VictoryScene::NOBODY, false}}) {
        VictoryScene::winnerName = winner;
        VictoryScene::winnerIsPlayer = playerWon;
        tour(SceneType::VICTORY);
    }
    // What the screens say about the save record: damaged at start, a write refused, a full purse.
    tour(SceneType::MENU, [](MemorySaveStore& saves) { saves.damage = SaveDamage::Mended; });
    tour(SceneType::MENU, [](MemorySaveStore& saves) { saves.damage = SaveDamage::Unreadable; });
    tour(SceneType::SHOP, [](MemorySaveStore& saves) { saves.unsaved = SaveData{}; });
    tour(SceneType::SHOP, [](MemorySaveStore& saves) {
        saves.memoryOnly = true;
        saves.failWrites = true;
    });
    VictoryScene::winnerName = "Tú";
    VictoryScene::winnerIsPlayer = true;
    tour(SceneType::VICTORY, [](MemorySaveStore& saves) {
        saves.stored = SaveData{};
        saves.stored->coins = 2147483647;
        saves.failWrites = true;
    });
    tour(SceneType::VICTORY, [](MemorySaveStore& saves) {
        saves.memoryOnly = true;
        saves.failWrites = true;
    });

    // The heads-up display: every item kind, the roulette, the countdown, the lobby, spectating
    // and the tuning overlay.
    HeadlessFrontEnd services;
    HudWorld world;
    MatchHud hud;
    hud.loadTextures();
    HudAnimation::current() = {};
    world.addKnight<AITag>(12, 0, 0, "Guiomar");
    services.renderer.worldToScreen = {640, 300};
    KnightCMP& player = world.knight(world.player);
    const auto draw = [&](const std::string& where) {
        services.renderer.clear();
        hud.drawHUD(world.store(), world.state);
        keep(services.renderer, "HUD, " + where);
    };
    for (int kind = 0; kind <= 11; ++kind) {
        player.currentItem = static_cast<ItemType>(kind);
        draw("item " + std::to_string(kind));
    }
    player.rolling = true;
    draw("roulette");
    player.rolling = false;
    player.currentItem = ItemType::PositionSwap;
    world.state.spectating = true;
    draw("spectating");
    world.state.spectating = false;
    for (const float countdown : {3.5f, 2.5f, 1.5f, 0.5f}) {
        world.state.countdown = countdown;
        draw("countdown");
    }
    world.state.countdown = 0.0f;
    world.state.waitingInLobby = true;
    draw("lobby");
    world.state.waitingInLobby = false;
    world.state.aiEditorOpen = true;
    draw("AI editor");
    world.state.aiEditorOpen = false;
    world.state.loadingWarmup = 0;
    draw("loading");

    const std::set<std::string> vocabulary = readLines(std::string{TORVANE_TEST_DATA_DIR} + "/spanish_words.txt");
    ASSERT_GT(vocabulary.size(), 100u) << "the vocabulary file is missing";
    // The libraries' licences in the credits are quoted as their authors published them.
    std::ifstream licenceFile{"LibLicenses.txt"};
    std::stringstream licence;
    licence << licenceFile.rdbuf();
    std::map<std::string, std::string> unknown;
    for (const auto& [text, where] : seen) {
        if (text.size() > 3 && licence.str().find(text) != std::string::npos)
            continue;
        for (const std::string& word : wordsOf(text))
            if (vocabulary.count(word) == 0 && notSpanishOnPurpose.count(word) == 0)
                unknown.emplace(word, "\"" + text + "\" (" + where + ")");
    }
    for (const auto& [word, source] : unknown)
        ADD_FAILURE() << "\"" << word << "\" is not Spanish, or not spelled as Spanish is: " << source;
}

} // namespace
