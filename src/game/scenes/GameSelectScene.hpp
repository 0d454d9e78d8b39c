#pragma once
#include <array>
#include <string>
#include <string_view>

#include "net/JoinFailure.hpp"
#include "net/PlayerIdentity.hpp"
#include "scenes/OptionMenuScene.hpp"
#include "scenes/TextBoxField.hpp"

// The game select, where "Jugar" leads: five option images stacked over the menu backdrop (a
// match against the computer, the tutorial, online play, back, close) and two text boxes at the
// top right for the player's name and the online room. A label beside the online option says
// which server the join goes to; X (or a right click on the option) switches it.
//
// While a box has the focus the keys type into it and nothing else: no hover, navigation, ESC
// or confirm. A click on a box gives it the focus, a click anywhere else takes it away.
//
// The online join runs across frames: the screen keeps drawing and says "Conectando..." while the
// client waits for the server (the input is held meanwhile), and a failed join leaves a line
// that says why until the next join. A connection lost later in the online flow (the arena
// choice, the lobby) comes back here and leaves the same line with its reason.
class GameSelectScene : public OptionMenuScene {
public:
    enum Option : int { VERSUS_COMPUTER = 0, TUTORIAL = 1, ONLINE = 2, BACK = 3, CLOSE = 4, OPTION_COUNT = 5 };
    enum class Focus { None, Name, Room };

    static constexpr std::array<std::string_view, OPTION_COUNT> optionPaths{
        "./assets/imgs/option/option_vanilla.png", "./assets/imgs/option/option_tutorial.png",
        "./assets/imgs/option/option_multijugador.png", "./assets/imgs/option/option_back.png",
        "./assets/imgs/option/option_close.png"};
    static constexpr std::array<int, OPTION_COUNT> optionY{10, 145, 280, 415, 550}; // top edges at H = 720

    static const TextBoxField nameBox; // g_PlayerName: codes 32 to 125 and the Spanish letters, at most 12
    static const TextBoxField roomBox; // roomText: digits, at most 6
    static constexpr std::string_view defaultName = DEFAULT_PLAYER_NAME;
    static constexpr std::string_view defaultRoom = "1";
    static constexpr std::string_view localServerWord = "Local";
    static constexpr std::string_view remoteServerWord = "Remoto";
    static constexpr std::string_view toggleHint = " (Pulsa X para cambiar)";
    static constexpr std::string_view connectingText = "Conectando...";
    // What the player reads after a failed join or a lost connection, by its reason.
    static std::string_view joinFailureText(JoinFailure why);
    // A screen of the online flow whose connection is gone leaves here why (None: the server was
    // lost) before it returns to the game select; the next game select takes it on entry and says
    // it. Only place this is set.
    static void reportLostConnection(JoinFailure why) { lossToTell = why == JoinFailure::None ? JoinFailure::ServerLost : why; }
    static inline JoinFailure lossToTell{JoinFailure::None};

    // Kept for the whole run: which box has the focus and the room number as typed (the name
    // and the room number themselves are the player's identity, PlayerIdentity.hpp).
    static inline Focus focus{Focus::None};
    static inline std::string roomText{defaultRoom};
    // Join through the loopback address; false: through the remote server. Local again on every
    // visit (every construction), except on a screen built to tell a connection lost before the
    // match: there the player tries the same server again. Entry alone changes nothing, and a
    // failed join leaves the screen, and so the choice, as it was.
    static inline bool useLocalServer{true};

    GameSelectScene();

    void onEnter() override;
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::GAME_SELECT; }

private:
    std::vector<vexil::texture*> loadOptionTextures() override;
    void carryOut(int option) override;
    void goBack() override;
    bool takesInputFirst(const IInputManager& keys) override;
    void betweenNavigationAndBack(const IInputManager& keys, OptionMenuInput::Frame& frame) override;
    void drawAfterOption(int index) const override;

    void join();
    void followJoin();
    void drawJoinStatus() const;
    void editName(const IInputManager& keys);
    void editRoom(const IInputManager& keys);
    void drawBox(const TextBoxField& box, const std::string& content, bool focused) const;

    bool joining_{false};
    std::string_view joinMessage_{}; // why the last join failed; empty while none did
};
