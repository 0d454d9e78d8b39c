/*
 * Runs the arena choice on top of the shared option menu: loadOptionTextures fills levels_ in
 * arena order, so option i is arena i, and carryOut turns the confirmed option into
 * GameScene::selectedLevelIndex and a scene request. Card geometry is worked out only in
 * placeCard, which both hitBox and drawCards use, so the pointer and the picture agree. On an
 * online visit, update keeps the connection alive and returns the player to the game select once
 * it drops.
 */
#include "scenes/LevelScene.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "Graphics/ResourceManager.hpp"
#include "net/INetClient.hpp"
#include "net/PlayerIdentity.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/GameSelectScene.hpp"
#include "types/Texture.hpp"

namespace {

struct CardRow {
    // Screen pixels: slot is a card's square side, step the distance between slot left edges, top
    // the slots' top edge, firstX the first slot's left edge.
    int slot, gap, step, top, firstX;
};

// The row of square card slots along the bottom of the screen.
CardRow cardRow(int count) {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::LayoutScale px = vexil::LayoutScale::of(renderer);
    CardRow row{};
    row.slot = px(120.0f);
    row.gap = px(20.0f);
    row.step = row.slot + row.gap;
    row.top = renderer.getScreenHeight() - px(55.0f) - row.slot;
    // count * step includes one gap past the last slot, so adding gap back centres the row. Where
    // px leaves values unchanged, five cards on a 1280-wide screen give firstX (1280 + 20 - 700) /
    // 2 = 300, spanning 300 to 1000.
    row.firstX = (renderer.getScreenWidth() + row.gap - count * row.step) / 2;
    return row;
}

} // namespace

LevelScene::LevelScene()
    : OptionMenuScene{SceneType::LEVEL, {.optionCount = ARENA_COUNT, .axis = OptionMenuInput::Axis::Horizontal}, {},
                      {0.1f, 0.5f, 1.0f}} {}

void LevelScene::onEnter() {
    // std::exchange reads and clears the flag in one step, so the online path holds for this visit
    // only; a visit the game select did not flag is offline.
    online_ = std::exchange(forOnlineRoom, false);
    OptionMenuScene::onEnter();
}

void LevelScene::update() {
    if (online_) {
        // The keep-alive goes out before the check; once the connection is lost the base update is
        // skipped, so no confirm in that frame can start a match.
        INetClient::instance().keepAlive();
        if (!INetClient::instance().connected())
            return leaveLostRoom();
    }
    OptionMenuScene::update();
}

// The room is gone (the server dropped the connection, stopped answering or closed the lobby):
// its creator is told on the game select and may join again. Nothing here may start a match
// against the computer in place of the online one the player asked for.
void LevelScene::leaveLostRoom() {
    // Called every frame while disconnected: once any change is pending, the loss is not reported
    // again and does not replace that request, such as the main menu goBack asked for.
    if (shouldChangeScene())
        return;
    GameSelectScene::reportLostConnection(INetClient::instance().lostBecause());
    requestChange(SceneType::GAME_SELECT);
}

std::vector<vexil::texture*> LevelScene::loadOptionTextures() {
    levels_.clear();
    std::vector<vexil::texture*> cards;
    for (const Arena& arena : arenas) {
        vexil::texture* picture = vexil::ResourceManager::instance().getTexture(arena.image);
        // Card and preview share one texture; placeCard and drawPreview cope with a null picture.
        levels_.push_back({picture, picture, arena.name});
        cards.push_back(picture);
    }
    return cards;
}

void LevelScene::goBack() {
    // Leaving the room's arena choice leaves the room: nothing else would close the connection.
    if (online_ && INetClient::instance().connected())
        INetClient::instance().disconnect();
    requestChange(SceneType::MAIN_MENU);
}

void LevelScene::carryOut(int option) {
    // Written before the branch, so it is set on every path, the lost-room one included.
    GameScene::selectedLevelIndex = option;
    const INetClient& client = INetClient::instance();
    if (!online_)
        requestChange(SceneType::GAME);
    else if (client.connected())
        requestChange(static_cast<SceneType>(static_cast<int>(SceneType::GAME) + client.hostFlag()));
    else
        leaveLostRoom();
}

LevelScene::CardPlacement LevelScene::placeCard(int index) const {
    const CardRow row = cardRow(static_cast<int>(levels_.size()));
    const float s = screenScale();
    const int slotX = row.firstX + index * row.step;
    const vexil::texture* card = levels_[static_cast<std::size_t>(index)].cardTexture;
    if (card == nullptr || card->width() == 0)
        return {slotX, row.top, row.slot, row.slot, 0.0f};

    // The picture's width fills the slot and its height follows at the same ratio; the result is
    // centred on the slot both ways, so a tall picture overruns it above and below.
    float k = static_cast<float>(row.slot) / static_cast<float>(card->width());
    int y = row.top;
    if (index == input.selectedIndex()) {
        k *= input.confirmPressed() ? 1.05f : 1.15f;
        y -= static_cast<int>((input.confirmPressed() ? 5.0f : 15.0f) * s);
    }
    const float drawnWidth = static_cast<float>(card->width()) * k;
    const float drawnHeight = static_cast<float>(card->height()) * k;
    // At scale 1, a 256-wide picture in a 120 slot has k 0.46875, highlighted 0.5390625, so it is
    // drawn 138 wide starting 9 pixels left of its slot.
    return {slotX + static_cast<int>((static_cast<float>(row.slot) - drawnWidth) * 0.5f),
            y + static_cast<int>((static_cast<float>(row.slot) - drawnHeight) * 0.5f), static_cast<int>(drawnWidth),
            static_cast<int>(drawnHeight), k};
}

std::optional<OptionMenuInput::HitBox> LevelScene::hitBox(int index) const {
    if (index < 0 || index >= static_cast<int>(levels_.size()))
        return std::nullopt;
    const CardPlacement card = placeCard(index);
    return OptionMenuInput::HitBox{static_cast<float>(card.x), static_cast<float>(card.y), static_cast<float>(card.x + card.width),
                                   static_cast<float>(card.y + card.height)};
}

void LevelScene::draw() const {
    IRenderer::instance().clearBackground(vexil::DarkBlue);
    drawParallax();
    drawMotes();
    // The title and the preview index levels_ by the highlighted option, so with no arenas only
    // the hint is drawn.
    if (levels_.empty())
        return drawHint();
    drawTitle();
    if (online_)
        drawRoomLine();
    drawPreview();
    drawCards();
    drawHint();
}

// A player who meant to join a friend's room and created one (the friend's was gone, or the number
// was mistyped) must see it before choosing.
void LevelScene::drawRoomLine() const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const std::string line = std::string{roomLinePrefix} + std::to_string(g_PartyID) + std::string{roomLineSuffix};
    const int size = static_cast<int>(22.0f * s);
    const int y = static_cast<int>(92.0f * s);
    const int x = (renderer.getScreenWidth() - renderer.measureText(line, size)) / 2;
    // The shadow is at least one pixel so it still shows on small screens; it is drawn before the
    // white text.
    const int shadow = std::max(1, static_cast<int>(2.0f * s));
    renderer.drawText(line, x + shadow, y + shadow, size, vexil::Black);
    renderer.drawText(line, x, y, size, vexil::White);
}

void LevelScene::drawTitle() const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const int width = renderer.getScreenWidth();
    const std::string title = std::string{titlePrefix} + std::string{levels_[static_cast<std::size_t>(input.selectedIndex())].name};
    const int size = static_cast<int>(40.0f * s);
    const int bandTop = static_cast<int>(25.0f * s);
    const int bandHeight = static_cast<int>(60.0f * s);
    renderer.drawRectangle(0, bandTop, width, bandHeight, {0, 0, 0, 150}, 0.0f);
    // At scale 1 the band spans 25 to 85 and size is 40, so the line is 48 high and its top is 25
    // + (60 - 48) / 2 = 31.
    const int x = (width - renderer.measureText(title, size)) / 2;
    // Text is placed by its top; its line (ascent and descent) is about 1.2 sizes, centred on the band.
    const int y = bandTop + (bandHeight - size * 6 / 5) / 2;
    const int shadow = std::max(1, static_cast<int>(3.0f * s));
    renderer.drawText(title, x + shadow, y + shadow, size, vexil::Black);
    renderer.drawText(title, x, y, size, vexil::Yellow);
}

void LevelScene::drawPreview() const {
    const vexil::texture* preview = levels_[static_cast<std::size_t>(input.selectedIndex())].previewTexture;
    if (preview == nullptr)
        return;
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const float k = 0.6f * s;
    const float w = static_cast<float>(preview->width()) * k;
    const float h = static_cast<float>(preview->height()) * k;
    const float px = (static_cast<float>(renderer.getScreenWidth()) - w) * 0.5f;
    const float py = (static_cast<float>(renderer.getScreenHeight()) - h) * 0.5f - 50.0f * s;
    // Drawn in order: shadow offset 15 scaled pixels, a light frame 6 scaled pixels wider on each
    // side, then the picture, so only the frame's rim and the shadow's offset edges show.
    const int shadow = static_cast<int>(15.0f * s);
    renderer.drawRectangle(static_cast<int>(px) + shadow, static_cast<int>(py) + shadow, static_cast<int>(w), static_cast<int>(h),
                           {0, 0, 0, 180}, 0.0f);
    const int frame = static_cast<int>(6.0f * s);
    renderer.drawRectangle(static_cast<int>(px) - frame, static_cast<int>(py) - frame, static_cast<int>(w) + 2 * frame,
                           static_cast<int>(h) + 2 * frame, {240, 240, 240, 255}, 0.0f);
    const std::uint8_t grey = input.confirmPressed() ? 200 : 255;
    renderer.drawTextureEx(*preview, {px, py}, 0.0f, k, {grey, grey, grey, 255});
}

void LevelScene::drawCards() const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const bool pressed = input.confirmPressed();
    for (int index = 0; index < static_cast<int>(levels_.size()); ++index) {
        const vexil::texture* card = levels_[static_cast<std::size_t>(index)].cardTexture;
        if (card == nullptr || card->width() == 0)
            continue;
        const CardPlacement at = placeCard(index);
        const bool highlighted = index == input.selectedIndex();
        const int shadow = static_cast<int>(6.0f * s);
        renderer.drawRectangle(at.x + shadow, at.y + shadow, at.width, at.height, {0, 0, 0, 150}, 0.0f);
        // Highlighted cards get a thick gold border, darker while confirm is held; the tint dims
        // the others to 90 and a pressed card to 180.
        const int border = static_cast<int>((highlighted ? 5.0f : 2.0f) * s);
        const vexil::color borderColour = !highlighted ? vexil::color{40, 40, 40, 255}
                                          : pressed    ? vexil::color{200, 180, 0, 255}
                                                       : vexil::color{255, 215, 0, 255};
        renderer.drawRectangle(at.x - border, at.y - border, at.width + 2 * border, at.height + 2 * border, borderColour, 0.0f);
        const std::uint8_t grey = !highlighted ? 90 : pressed ? 180 : 255;
        renderer.drawTextureEx(*card, {static_cast<float>(at.x), static_cast<float>(at.y)}, 0.0f, at.scale, {grey, grey, grey, 255});
    }
}

void LevelScene::drawHint() const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const int width = renderer.getScreenWidth();
    const int height = renderer.getScreenHeight();
    // A band of its own, 40 scaled pixels tall, with the text's top 30 scaled pixels above the
    // bottom edge.
    renderer.drawRectangle(0, height - static_cast<int>(40.0f * s), width, static_cast<int>(40.0f * s), {0, 0, 0, 200}, 0.0f);
    const int size = static_cast<int>(18.0f * s);
    renderer.drawText(hint, (width - renderer.measureText(hint, size)) / 2, height - static_cast<int>(30.0f * s), size,
                      {200, 200, 200, 255});
}
