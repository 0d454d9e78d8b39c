#include "scenes/GameSelectScene.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "Graphics/IRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "IProcessExit.hpp"
#include "input/IInputManager.hpp"
#include "net/INetClient.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/ServerAddress.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/LevelScene.hpp"
#include "types/Texture.hpp"

namespace {

// Printable ASCII without the tilde, and the Spanish letters and marks the game's font draws
// (the computer's knights are called Íñigo and Nuño; a player must be able to be one too).
bool nameCharacter(int code) {
    if (code >= 32 && code <= 125)
        return true;
    constexpr std::u32string_view spanish = U"áéíóúüñÁÉÍÓÚÜÑ¿¡";
    return code > 0 && spanish.find(static_cast<char32_t>(code)) != std::u32string_view::npos;
}
bool digit(int code) { return code >= '0' && code <= '9'; }

// The room box holds digits only, at most six of them, so the number always fits.
std::uint64_t roomNumber(const std::string& text) {
    std::uint64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

} // namespace

const TextBoxField GameSelectScene::nameBox{"Nombre:", 20, 90, 12, &nameCharacter};
const TextBoxField GameSelectScene::roomBox{"Sala ID:", 70, 85, 6, &digit};

GameSelectScene::GameSelectScene()
    : OptionMenuScene{SceneType::GAME_SELECT, {.optionCount = OPTION_COUNT}, optionY, {0.1f, 0.5f, 1.0f}} {
    // Built to tell a lost connection, the screen keeps the server: the player tries it again.
    if (lossToTell == JoinFailure::None)
        useLocalServer = true;
}

void GameSelectScene::onEnter() {
    // The backdrop starts from its origin on every entry.
    MenuScenery& scenery = shared();
    scenery.scrollingBack = scenery.scrollingMid = scenery.scrollingFore = 0.0f;
    const JoinFailure lost = std::exchange(lossToTell, JoinFailure::None);
    OptionMenuScene::onEnter();
    if (lost != JoinFailure::None) {
        joinMessage_ = joinFailureText(lost);
        // The highlight stays on online play, whatever option the resting pointer lies over: the
        // ENTERs that would have picked the room's arena and started it must not lead into a
        // match against the computer.
        OptionMenuInput::Frame frame;
        input.choose(ONLINE, IInputManager::instance(), frame);
        followCursor(frame);
    }
}

std::vector<vexil::texture*> GameSelectScene::loadOptionTextures() {
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    std::vector<vexil::texture*> textures;
    for (std::string_view path : optionPaths)
        textures.push_back(resources.getTexture(path));
    return textures;
}

void GameSelectScene::update() {
    if (joining_)
        followJoin();
    OptionMenuScene::update();
}

std::string_view GameSelectScene::joinFailureText(JoinFailure why) {
    switch (why) {
    case JoinFailure::NoServer: return "No se pudo conectar con el servidor: no responde";
    case JoinFailure::NoAnswer: return "El servidor no ha respondido a tiempo";
    case JoinFailure::RoomFull: return "La sala está llena";
    case JoinFailure::MatchStarted: return "La partida de esa sala ya ha empezado";
    case JoinFailure::ServerFull: return "El servidor no admite más salas";
    case JoinFailure::AddressLimit: return "Demasiadas conexiones desde tu dirección";
    case JoinFailure::Refused: return "El servidor ha rechazado la conexión";
    case JoinFailure::ServerLost: return GameScene::serverLostText;
    case JoinFailure::LobbyClosed: return "La sala se ha cerrado: la partida no empezó a tiempo";
    case JoinFailure::None: break;
    }
    return "No se pudo conectar con el servidor";
}

bool GameSelectScene::takesInputFirst(const IInputManager& keys) {
    if (joining_)
        return true; // the join decides where the screen goes next
    if (keys.isMouseButtonPressed(MOUSE_LEFT)) {
        const vexil::vec2D<float> pointer = keys.getMousePosition();
        const int width = IRenderer::instance().getScreenWidth();
        const float s = screenScale();
        const Focus clicked = nameBox.contains(pointer.x, pointer.y, width, s)   ? Focus::Name
                              : roomBox.contains(pointer.x, pointer.y, width, s) ? Focus::Room
                                                                                 : Focus::None;
        // A click away from the room box applies nothing: the room number stays as it was, and
        // the box shows it again, so that the room shown is the room a join goes to.
        if (focus == Focus::Room && clicked != Focus::Room)
            roomText = std::to_string(g_PartyID);
        focus = clicked;
    }
    switch (focus) {
    case Focus::Name: editName(keys); return true;
    case Focus::Room: editRoom(keys); return true;
    case Focus::None: return false;
    }
    return false;
}

void GameSelectScene::editName(const IInputManager& keys) {
    nameBox.type(g_PlayerName, keys.getCharPressed(), IRenderer::instance());
    if (keys.isKeyPressed(KEY_BACKSPACE))
        TextBoxField::erase(g_PlayerName);
    if (keys.isKeyPressed(KEY_ENTER) || keys.isKeyPressed(KEY_ESCAPE)) {
        focus = Focus::None;
        if (g_PlayerName.empty())
            g_PlayerName = defaultName;
        input.awaitRelease(); // the ENTER that ends the typing confirms nothing
    }
}

void GameSelectScene::editRoom(const IInputManager& keys) {
    roomBox.type(roomText, keys.getCharPressed(), IRenderer::instance());
    if (keys.isKeyPressed(KEY_BACKSPACE))
        TextBoxField::erase(roomText);
    if (keys.isKeyPressed(KEY_ENTER) || keys.isKeyPressed(KEY_ESCAPE)) {
        focus = Focus::None;
        // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        if (roomText.empty())
            roomText = defaultRoom;
#pragma GCC diagnostic pop
        g_PartyID = roomNumber(roomText);
        input.awaitRelease();
    }
}

void GameSelectScene::betweenNavigationAndBack(const IInputManager& keys, OptionMenuInput::Frame& frame) {
    if (input.selectedIndex() != ONLINE)
        return;
    if (keys.isKeyPressed(KEY_X) || (frame.overOption && keys.isMouseButtonPressed(MOUSE_RIGHT)))
        useLocalServer = !useLocalServer;
}

void GameSelectScene::goBack() { requestChange(SceneType::MENU); }

void GameSelectScene::carryOut(int option) {
    switch (option) {
    case VERSUS_COMPUTER:
        LevelScene::forOnlineRoom = false;
        requestChange(SceneType::LEVEL);
        break;
    case TUTORIAL: requestChange(SceneType::TUTORIAL); break;
    case ONLINE: join(); break;
    case BACK: requestChange(SceneType::MAIN_MENU); break;
    default:
        // Ends the process at once: no scene clean-up runs (a test's exit hook returns here).
        IProcessExit::instance().exit(0);
        break;
    }
}

void GameSelectScene::join() {
    INetClient& client = INetClient::instance();
    // A connection left from an earlier join would otherwise linger beside the new one.
    if (client.connected())
        client.disconnect();
    const ServerAddress server = useLocalServer ? ServerAddress::local() : ServerAddress::remote();
    joinMessage_ = {};
    joining_ = true;
    client.startJoin(server.host, server.port);
    followJoin();
}

void GameSelectScene::followJoin() {
    INetClient& client = INetClient::instance();
    const int result = client.continueJoin();
    if (result == INetClient::JOIN_PENDING)
        return;
    joining_ = false;
    switch (result) {
    case 1: // this player created the room and picks its arena
        LevelScene::forOnlineRoom = true;
        requestChange(SceneType::LEVEL);
        break;
    case 2: // joined a room: the arena came with the answer
        requestChange(useLocalServer ? SceneType::GAME_ONLINE_LOCAL : SceneType::GAME_ONLINE_REMOTE);
        break;
    default: // the screen stays and says why; the player may try again
        joinMessage_ = joinFailureText(client.joinFailure());
        break;
    }
}

void GameSelectScene::drawAfterOption(int index) const {
    if (index != ONLINE)
        return;
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const bool pressed = input.selectedIndex() == ONLINE && input.confirmPressed();
    const std::string label = std::string{useLocalServer ? localServerWord : remoteServerWord} + std::string{toggleHint};
    const std::uint8_t grey = pressed ? 150 : 255;
    const int y = static_cast<int>(325.0f * s) + (pressed ? static_cast<int>(4.0f * s) : 0);
    // Beside the option, past the arrow the highlighted option shows on its right (drawn at 1.15
    // times its size), so the arrow never covers the label's first letters.
    int x = renderer.getScreenWidth() / 2 + static_cast<int>(200.0f * s);
    if (const auto box = hitBox(ONLINE)) {
        constexpr float highlightZoom = 1.15f;
        const float centre = (box->left + box->right) * 0.5f;
        const int arrowLeft = static_cast<int>(centre + (box->right - centre) * highlightZoom) + static_cast<int>(30.0f * s);
        const int arrowRight = arrowLeft + renderer.measureText("<", static_cast<int>(highlightZoom * 50.0f * s));
        x = std::max(x, arrowRight + static_cast<int>(12.0f * s));
    }
    renderer.drawText(label, x, y, static_cast<int>(24.0f * s), {grey, grey, grey, 255});
}

void GameSelectScene::draw() const {
    OptionMenuScene::draw();
    drawBox(nameBox, g_PlayerName, focus == Focus::Name);
    drawBox(roomBox, roomText, focus == Focus::Room);
    drawJoinStatus();
}

void GameSelectScene::drawJoinStatus() const {
    const std::string_view line = joining_ ? connectingText : joinMessage_;
    if (line.empty())
        return;
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const int size = static_cast<int>(26.0f * s);
    const int x = (renderer.getScreenWidth() - renderer.measureText(line, size)) / 2;
    const int y = renderer.getScreenHeight() - static_cast<int>(48.0f * s);
    renderer.drawText(line, x, y, size, joining_ ? vexil::White : vexil::color{255, 120, 90, 255});
}

void GameSelectScene::drawBox(const TextBoxField& box, const std::string& content, bool focused) const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const TextBoxField::Rect r = box.rect(renderer.getScreenWidth(), s);
    renderer.drawRectangle(r.left - 2, r.top - 2, r.width + 4, r.height + 4, focused ? vexil::Yellow : vexil::DarkGray, 0.0f);
    renderer.drawRectangle(r.left, r.top, r.width, r.height, focused ? vexil::color{40, 40, 40, 255} : vexil::color{20, 20, 20, 255},
                           0.0f);
    const int textSize = static_cast<int>(static_cast<float>(TextBoxField::TEXT_SIZE) * s);
    // Text is placed by its top: centred in the box by the font's line height (about 1.2 sizes).
    const int textTop = r.top + (r.height - textSize * 6 / 5) / 2;
    renderer.drawText(box.label, r.left - static_cast<int>(static_cast<float>(box.labelGap) * s), textTop, textSize, vexil::White);
    // The caret shows while the frame is shorter than half a second, which is every frame in play.
    const bool caret = focused && static_cast<int>(2.0f * renderer.getFrameTime()) % 2 == 0;
    renderer.drawText(caret ? content + "_" : content, r.left + static_cast<int>(static_cast<float>(TextBoxField::TEXT_INSET) * s), textTop, textSize,
                      focused ? vexil::Yellow : vexil::White);
}
