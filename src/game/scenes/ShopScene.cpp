/*
 * Runs the skin shop. onEnter reads the save record, builds one ShopItem per SHOP_CATALOGUE row
 * with its owned flag, and loads every preview model. update() then handles input through a grid
 * OptionMenuInput, plays idle and navigation sounds, and rebuilds the turning 3D preview whenever
 * the selection changes. Buying deducts the price from playerCoins and sets the owned flag at the
 * same index, equipping writes equippedKnight, and each saves the record at once, as does leaving.
 * layout() recomputes every screen position from the renderer's size and scale on each call, so
 * hit boxes and drawn rectangles come from the same numbers.
 */
#include "scenes/ShopScene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "Graphics/Animator.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/MeshResource.hpp"
#include "Graphics/ResourceManager.hpp"
#include "Graphics/Vertex.hpp"
#include "input/IInputManager.hpp"
#include "save/ISaveStore.hpp"
#include "save/SaveNotices.hpp"
#include "scenes/ShopCatalogue.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"
#include "types/Model.hpp"
#include "types/Texture.hpp"

namespace {

constexpr vexil::color COL_SHADOW{0, 0, 0, 160};
constexpr vexil::color COL_CARD_LOCK{20, 20, 25, 255};
constexpr vexil::color COL_CARD{45, 50, 65, 255};
constexpr vexil::color COL_OVERLAY{0, 0, 0, 180};
constexpr vexil::color COL_HEADER{15, 15, 25, 245};
constexpr vexil::color COL_GOLD{255, 215, 0, 255};

// Cards form a grid of COLUMNS per line and stop at the edges without wrapping; one option exists
// per save-record knight.
const OptionMenuInput::Rules shopRules{.optionCount = SaveData::KNIGHT_COUNT,
                                       .axis = OptionMenuInput::Axis::Grid,
                                       .wrap = false,
                                       .actOnPress = true,
                                       .resetPointerOnEntry = true,
                                       .columns = ShopScene::COLUMNS,
                                       .soundAtEdge = true};

// Card names keep to the card: a long one is cut to ten characters and "..".
std::string cardName(const std::string& name) { return name.size() > 12 ? name.substr(0, 10) + ".." : name; }

} // namespace

// The shop music starts when the scene is built, not in onEnter.
ShopScene::ShopScene() : MenuScene{SceneType::SHOP}, input{shopRules} { SoundSYS::instance()->playMusic(MUSIC_SHOP); }

ShopScene::~ShopScene() = default;

// ---------------------------------------------------------------------------------------------
// The trade

void ShopScene::loadSaveData() {
    // playerCoins is the working balance; the record's coins are refreshed from it only in
    // saveSaveData.
    saveData = ISaveStore::instance().read();
    playerCoins = saveData.coins;
}

void ShopScene::saveSaveData() {
    // Every write first copies the working balance back, so a purchase and its cost reach the
    // store together.
    saveData.coins = playerCoins;
    ISaveStore::instance().write(saveData);
}

void ShopScene::initializeShop() {
    // Rebuilt on each entry. Index i of items is catalogue row i and owned flag i of saveData,
    // which purchaseItem and equipKnight rely on, so saveData must already be loaded. Every item
    // built here has onlineOnly false.
    items.clear();
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    for (std::size_t index = 0; index < SHOP_CATALOGUE.size(); ++index) {
        const ShopCatalogueRow& row = SHOP_CATALOGUE[index];
        items.push_back({.id = std::string{row.id},
                         .name = std::string{row.name},
                         .description = std::string{row.description},
                         .price = row.price,
                         .icon = resources.getTexture(row.iconPath),
                         .owned = saveData.owns(static_cast<int>(index)),
                         .onlineOnly = false,
                         .modelPath = std::string{row.modelPath}});
    }
}

// Checks ownership and the lock as well as the balance.
bool ShopScene::canAfford(const ShopItem& item) const { return playerCoins >= item.price && !item.owned && !item.onlineOnly; }

void ShopScene::purchaseItem(ShopItem& item) {
    // Owned or locked items are ignored silently; too few coins only plays the navigation sound.
    if (item.owned || item.onlineOnly)
        return;
    if (playerCoins < item.price) {
        spawnSound(AudioConfig::Events::MENU_NAV);
        return;
    }
    playerCoins -= item.price; // price <= coins: no overflow
    item.owned = true;
    // The item's index is found by comparing addresses in items, and the owned flag at that index
    // is set; the loop stops at the shorter of the two arrays.
    for (std::size_t index = 0; index < items.size() && index < saveData.unlockedKnights.size(); ++index)
        if (&items[index] == &item)
            saveData.unlockedKnights[index] = 1;
    // Saved at once, not only when the scene is left.
    saveSaveData();
    spawnSound(AudioConfig::Events::COMPRA);
}

void ShopScene::equipKnight(int index) {
    // Out-of-range indexes, unowned skins and locked skins are all ignored.
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    const ShopItem& item = items[static_cast<std::size_t>(index)];
    if (!item.owned || item.onlineOnly)
        return;
    saveData.equippedKnight = index;
    saveSaveData();
}

// ---------------------------------------------------------------------------------------------
// Scene

void ShopScene::onEnter() {
    input.enter();
    // The shared menu scenery's three parallax layers restart at 0.
    MenuScenery& scenery = shared();
    scenery.scrollingBack = scenery.scrollingMid = scenery.scrollingFore = 0.0f;
    // Order matters: initializeShop reads the owned flags from saveData, so the record is loaded
    // first.
    loadSaveData();
    loadTextures();
    initializeShop();
    backImage = vexil::ResourceManager::instance().getTexture(backImagePath);
    // Every preview model now, so moving over the cards never stops to load one.
    for (std::size_t index = 0; index < items.size() && index < previewModels.size(); ++index)
        previewModels[index] = items[index].modelPath.empty() ? nullptr
                                                               : vexil::ResourceManager::instance().getModel(items[index].modelPath);
    // lastMousePosition starts at the pointer so entering does not count as movement; previewIndex
    // -1 matches no selection, so the first update builds a preview.
    idleTimer = 0.0f;
    lastMousePosition = IInputManager::instance().getMousePosition();
    previewIndex = -1;
    IRenderer::instance().showCursor();
}

void ShopScene::onExit() { saveSaveData(); }

void ShopScene::update() {
    updateScrolling();
    // Input runs before refreshPreview, so a new selection gets its model in the same frame.
    handleShopInput();
    idleTimer += IRenderer::instance().getFrameTime();
    // After idleInterval seconds with no pointer movement and no held key, the idle sound plays
    // and the count restarts.
    if (idleTimer >= idleInterval) {
        spawnSound(AudioConfig::Events::TIEMPO);
        idleTimer = 0.0f;
    }
    // The sound system is updated with the scene's own entity store and a listener at the origin.
    SoundSYS::instance()->update(entityManager, {0.0f, 0.0f, 0.0f});
    refreshPreview();
    // The preview turns 30 degrees a second and is wrapped to stay under 360.
    previewYaw += 30.0f * IRenderer::instance().getFrameTime();
    if (previewYaw >= 360.0f)
        previewYaw -= 360.0f;
}

bool ShopScene::selectionValid() const {
    const int selected = input.selectedIndex();
    return selected >= 0 && selected < static_cast<int>(items.size());
}

void ShopScene::refreshPreview() {
    // Runs only when the selection has changed to a valid card. A card with no model path records
    // the new index but keeps the previous model and animator.
    if (input.selectedIndex() == previewIndex || !selectionValid())
        return;
    previewIndex = input.selectedIndex();
    const auto index = static_cast<std::size_t>(previewIndex);
    if (items[index].modelPath.empty())
        return;
    previewModel = index < previewModels.size() ? previewModels[index] : nullptr;
    if (previewModel != nullptr) {
        // The view is framed by the model's own height, so every skin shows from feet to crest.
        previewBottom = std::numeric_limits<float>::max();
        previewTop = std::numeric_limits<float>::lowest();
        for (const auto& mesh : previewModel->meshes)
            for (const vexil::Vertex& vertex : mesh->vertices) {
                previewBottom = std::min(previewBottom, vertex.position.y);
                previewTop = std::max(previewTop, vertex.position.y);
            }
        // No vertices, or a flat model, gives an empty or zero range; 0 to 1 is used instead, so
        // drawItemPreview never divides by zero.
        if (!(previewTop > previewBottom)) {
            previewBottom = 0.0f;
            previewTop = 1.0f;
        }
    }
    if (previewModel == nullptr || previewModel->animations.empty()) {
        previewAnimator.reset();
        return;
    }
    // A showcase clip is picked at random from seven names; a model without that clip plays its
    // first animation instead.
    const std::string_view clipName = showcaseClips[static_cast<std::size_t>(std::rand() % 7)];
    vexil::Animation* clip = previewModel->getAnimation(clipName);
    if (clip == nullptr)
        clip = previewModel->animations.front().get();
    previewAnimator = std::make_unique<vexil::Animator>(clip);
}

void ShopScene::handleShopInput() {
    const IInputManager& keys = IInputManager::instance();
    IRenderer& renderer = IRenderer::instance();

    // Moving the pointer or holding anything is activity.
    const vexil::vec2D<float> pointer = keys.getMousePosition();
    // Exact comparison: any change of position, however small, counts as movement.
    const bool moved = pointer.x != lastMousePosition.x || pointer.y != lastMousePosition.y;
    lastMousePosition = pointer;
    if (moved || !keys.getCurrentKeysDown().empty())
        idleTimer = 0.0f;

    // Hover is judged in pointer mode as the pointer step leaves it, before any key takes over.
    const bool pointerLeads = input.usingMouse() || moved;
    // Truncated to whole pixels, as isBackButtonHovered also does.
    const vexil::vec2D<float> at{std::trunc(pointer.x), std::trunc(pointer.y)};
    const bool backHovered = pointerLeads && isBackButtonHovered(at);
    const Layout l = layout();
    // Action-button hover: at scale 1, bx is panelX + 20, so for whole-pixel pointers x > panelX +
    // 19 is x >= bx; y is inclusive at both ends.
    const bool buttonHovered =
        pointerLeads && at.x > static_cast<float>(l.panelX + 19) && at.x < static_cast<float>(l.panelX + l.panelW - 19) &&
        at.y >= static_cast<float>(l.by) && at.y <= static_cast<float>(l.by + l.bh);

    std::vector<std::optional<OptionMenuInput::HitBox>> cards;
    // One hit box per card, in the same order as items.
    for (int index = 0; index < SaveData::KNIGHT_COUNT && index < static_cast<int>(items.size()); ++index)
        cards.push_back(cardBox(index));

    bool equipAsked = false;
    const OptionMenuInput::Frame frame =
        input.handle(keys, cards, [&](const IInputManager& in, OptionMenuInput::Frame& step) {
            if (backHovered && in.isMouseButtonPressed(MOUSE_LEFT))
                step.back = true;
            equipAsked = in.isKeyPressed(KEY_P) || (step.overOption && in.isMouseButtonPressed(MOUSE_RIGHT));
            if (buttonHovered && in.isMouseButtonPressed(MOUSE_LEFT))
                step.confirmed = input.selectedIndex();
        });

    if (frame.cursor == OptionMenuInput::Cursor::Show)
        renderer.showCursor();
    else if (frame.cursor == OptionMenuInput::Cursor::Hide)
        renderer.hideCursorUncaptured();
    // One navigation sound for each highlight move reported this frame.
    for (int move = 0; move < frame.highlightMoves; ++move)
        spawnSound(AudioConfig::Events::MENU_NAV);
    if (frame.back) {
        spawnSound(AudioConfig::Events::MENU_OK);
        // Back leads to the main menu, and nothing else is handled this frame.
        requestChange(SceneType::MAIN_MENU);
        return;
    }
    if (!selectionValid())
        return;
    const int selected = input.selectedIndex();
    ShopItem& item = items[static_cast<std::size_t>(selected)];
    // P or a right click equips an owned skin; on the skin already equipped, it saves the same
    // index again.
    if (equipAsked && item.owned && !item.onlineOnly) {
        equipKnight(selected);
        spawnSound(AudioConfig::Events::MENU_OK);
    }
    // The confirmed index itself is not read, so the action applies to the selected card.
    // Confirming the equipped skin, or one the player cannot afford, does nothing.
    if (!frame.confirmed)
        return;
    if (item.owned && !item.onlineOnly && saveData.equippedKnight != selected) {
        equipKnight(selected);
        spawnSound(AudioConfig::Events::MENU_OK);
    } else if (!item.owned && canAfford(item))
        purchaseItem(item);
}

// ---------------------------------------------------------------------------------------------
// Layout and hit boxes

ShopScene::Layout ShopScene::layout() const {
    // For a 1280 by 720 screen where scaled(n) is n: the panel is 480 wide at x 770, the preview
    // view runs from 95 to 540 (445 high), the info band from 540 to 700, and the action button is
    // 440 by 45 at (790, 640). Cards are 120 square on a 145 step.
    const IRenderer& renderer = IRenderer::instance();
    Layout l{};
    l.s = screenScale();
    l.width = renderer.getScreenWidth();
    l.height = renderer.getScreenHeight();
    l.cardSide = l.scaled(120);
    l.cardStep = l.scaled(120) + l.scaled(25);
    l.gridLeft = l.scaled(50);
    l.gridTop = l.scaled(155);
    l.panelW = l.scaled(480);
    l.panelX = l.width - l.panelW - l.scaled(30);
    l.top = l.scaled(95);
    l.bottom = l.height - l.scaled(20);
    l.infoH = l.scaled(160);
    l.infoTop = l.bottom - l.infoH;
    l.viewH = l.infoTop - l.top;
    l.bx = l.panelX + l.scaled(20);
    l.bw = l.panelW - l.scaled(40);
    l.bh = l.scaled(45);
    l.by = l.bottom - l.bh - l.scaled(15);
    l.headerBand = l.scaled(90);
    l.backLeft = l.scaled(60); // room for the hover arrow left of it
    return l;
}

OptionMenuInput::HitBox ShopScene::cardBox(int index) const {
    const Layout l = layout();
    // Cards fill COLUMNS per line, left to right and then down; the step leaves a 25-unit gap
    // between cards.
    const int x = l.gridLeft + (index % COLUMNS) * l.cardStep;
    const int y = l.gridTop + (index / COLUMNS) * l.cardStep;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + l.cardSide), static_cast<float>(y + l.cardSide)};
}

OptionMenuInput::HitBox ShopScene::actionButtonBox() const {
    const Layout l = layout();
    return {static_cast<float>(l.bx), static_cast<float>(l.by), static_cast<float>(l.bx + l.bw), static_cast<float>(l.by + l.bh)};
}

std::optional<OptionMenuInput::HitBox> ShopScene::backButtonBox() const {
    // Without the back image there is no box, so the back button cannot be hovered.
    if (backImage == nullptr)
        return std::nullopt;
    const Layout l = layout();
    const float k = backImageScale(l);
    const int left = l.backLeft;
    const int top = backImageTop(l);
    return OptionMenuInput::HitBox{static_cast<float>(left), static_cast<float>(top),
                                   static_cast<float>(left + static_cast<int>(static_cast<float>(backImage->width()) * k)),
                                   static_cast<float>(top + static_cast<int>(static_cast<float>(backImage->height()) * k))};
}

// The back image is drawn at a quarter of its pixel size times the screen scale.
float ShopScene::backImageScale(const Layout& l) { return 0.25f * l.s; }

// Centred on the header band, so the whole button (and its hover arrow, left of it) is on screen.
int ShopScene::backImageTop(const Layout& l) const {
    if (backImage == nullptr)
        return 0;
    const int drawnHeight = static_cast<int>(static_cast<float>(backImage->height()) * backImageScale(l));
    // An image drawn taller than the band starts at 0 rather than above the screen; a 90 band and
    // a 60-high image give a top of 15.
    return std::max(0, (l.headerBand - drawnHeight) / 2);
}

bool ShopScene::isBackButtonHovered(const vexil::vec2D<float>& pointer) const {
    const auto box = backButtonBox();
    return box && box->contains({std::trunc(pointer.x), std::trunc(pointer.y)});
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ShopScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    // Painted back to front: parallax, a darkening sheet, the cards, the save notice and the
    // preview, with the header last so it covers anything beneath it.
    renderer.clearBackground(vexil::DarkBlue);
    drawParallax();
    renderer.drawRectangle(0, 0, renderer.getScreenWidth(), renderer.getScreenHeight(), COL_OVERLAY, 0.0f);
    drawShopGrid();
    drawUnsavedNotice();
    drawItemPreview();
    drawHeader();
}

void ShopScene::drawUnsavedNotice() const {
    // An unreadable record is said from the start: the player learns before buying that it will not last.
    const ISaveStore& saves = ISaveStore::instance();
    // Shown only when the store holds unsaved changes or keeps the record in memory only.
    if (!saves.holdsUnsaved() && !saves.keepsInMemoryOnly())
        return;
    const std::string_view why = saveNotice::whyNotSaved(saves);
    const IRenderer& renderer = IRenderer::instance();
    const Layout l = layout();
    const int left = l.gridLeft;
    // Placed two card steps below the grid top, starting at the grid's left edge, with 20 units
    // left before the preview panel.
    const int top = l.gridTop + 2 * l.cardStep + l.scaled(5);
    const int room = l.panelX - left - l.scaled(20);
    const int pad = l.scaled(8);
    // The longer line sets the size: both shrink together until it fits beside the preview.
    int size = l.scaled(18);
    const auto widest = [&] {
        return std::max(renderer.measureText(why, size), renderer.measureText(saveNotice::KEPT_FOR_THE_RUN, size));
    };
    // Shrinks one size at a time and stops at 8 even if the text still does not fit.
    while (size > 8 && widest() + 2 * pad > room)
        --size;
    // Line height is a third more than the text size: 18 gives 24.
    const int line = size + size / 3;
    renderer.drawRectangle(left, top, widest() + 2 * pad, 2 * line + 2 * pad, {60, 10, 10, 220}, 0.0f);
    renderer.drawText(why, left + pad, top + pad, size, {255, 120, 100, 255});
    renderer.drawText(saveNotice::KEPT_FOR_THE_RUN, left + pad, top + pad + line, size, vexil::White);
}

void ShopScene::drawHeader() const {
    const IRenderer& renderer = IRenderer::instance();
    const Layout l = layout();
    const int band = l.headerBand;
    // A shadow 5 pixels deeper than the band, then the band, then a 3-pixel gold line along its
    // bottom edge.
    renderer.drawRectangle(0, 0, l.width, band + 5, COL_SHADOW, 0.0f);
    renderer.drawRectangle(0, 0, l.width, band, COL_HEADER, 0.0f);
    renderer.drawRectangle(0, band - 3, l.width, 3, COL_GOLD, 0.0f);

    const vexil::vec2D<float> pointer = IInputManager::instance().getMousePosition();
    // The back image shows as hovered only in pointer mode, whereas handleShopInput also counts a
    // pointer that has just moved.
    drawOption(backImage, backImageTop(l), input.usingMouse() && isBackButtonHovered(pointer));

    const int size = l.scaled(35);
    renderer.drawText(title, (l.width - renderer.measureText(title, size)) / 2, l.scaled(25), size, COL_GOLD);
    const std::string coins = std::to_string(playerCoins) + " Mon.";
    renderer.drawText(coins, l.width - renderer.measureText(coins, size) - l.scaled(30), l.scaled(25), size, COL_GOLD);
}

// Draws the back image at backLeft and the given top. When hovered it is drawn in white with a
// yellow arrow scaled(50) high to its left, centred on its height; otherwise it is drawn grey.
void ShopScene::drawOption(const vexil::texture* image, int y, bool hovered) const {
    if (image == nullptr)
        return;
    const IRenderer& renderer = IRenderer::instance();
    const Layout l = layout();
    const float k = backImageScale(l);
    const int x = l.backLeft;
    if (hovered) {
        renderer.drawTextureEx(*image, {static_cast<float>(x), static_cast<float>(y)}, 0.0f, k, vexil::White);
        const int arrow = l.scaled(50);
        const int arrowTop = y + static_cast<int>((static_cast<float>(image->height()) * k - static_cast<float>(arrow)) * 0.5f);
        renderer.drawText(">", x - arrow, arrowTop, arrow, vexil::Yellow);
    } else
        renderer.drawTextureEx(*image, {static_cast<float>(x), static_cast<float>(y)}, 0.0f, k, {200, 200, 200, 255});
}

void ShopScene::drawShopGrid() const {
    for (int index = 0; index < SaveData::KNIGHT_COUNT && index < static_cast<int>(items.size()); ++index) {
        const OptionMenuInput::HitBox box = cardBox(index);
        drawItemCard(items[static_cast<std::size_t>(index)], index, static_cast<int>(box.left), static_cast<int>(box.top),
                     index == input.selectedIndex());
    }
}

void ShopScene::drawItemCard(const ShopItem& item, int index, int x, int y, bool highlighted) const {
    const IRenderer& renderer = IRenderer::instance();
    const Layout l = layout();
    const int g = l.cardSide;
    renderer.drawRectangle(x + l.scaled(6), y + l.scaled(6), g, g, COL_SHADOW, 0.0f);
    // Owned cards are green even if locked; online-only cards that are not owned are dark.
    const vexil::color fill = item.owned ? vexil::color{45, 90, 45, 255} : item.onlineOnly ? COL_CARD_LOCK : COL_CARD;
    renderer.drawRectangle(x, y, g, g, fill, 0.0f);
    if (highlighted) {
        // The highlight is four bars just outside the card, at least one pixel thick.
        const int t = std::max(1, l.scaled(3));
        const vexil::color frame{255, 230, 100, 255};
        renderer.drawRectangle(x - t, y - t, g + 2 * t, t, frame, 0.0f);
        renderer.drawRectangle(x - t, y + g, g + 2 * t, t, frame, 0.0f);
        renderer.drawRectangle(x - t, y, t, g, frame, 0.0f);
        renderer.drawRectangle(x + g, y, t, g, frame, 0.0f);
    }

    if (item.onlineOnly)
        renderer.drawText("?", x + g / 2 - l.scaled(15), y - l.scaled(35), l.scaled(60), {100, 100, 100, 255});
    else if (item.icon != nullptr) {
        // The icon, at a quarter size times the scale, is centred across the card and placed 10
        // units below its top.
        const float k = 0.25f * l.s;
        const float left = static_cast<float>(x) + (static_cast<float>(g) - static_cast<float>(item.icon->width()) * k) * 0.5f;
        renderer.drawTextureEx(*item.icon, {left, static_cast<float>(y) + 10.0f * l.s}, 0.0f, k, vexil::White);
    }

    // Two 25-unit bands sit at the card's foot: the name above, the status below.
    renderer.drawRectangle(x, y + g - l.scaled(50), g, l.scaled(25), {0, 0, 0, 150}, 0.0f);
    const std::string name = item.onlineOnly ? std::string{"???"} : cardName(item.name);
    const int nameSize = l.scaled(16);
    renderer.drawText(name, x + (g - renderer.measureText(name, nameSize)) / 2, y + g - l.scaled(45), nameSize, vexil::White);

    renderer.drawRectangle(x, y + g - l.scaled(25), g, l.scaled(25), {0, 0, 0, 200}, 0.0f);
    std::string status;
    vexil::color statusColour;
    if (item.owned) {
        status = "COMPRADO";
        statusColour = vexil::Green;
    } else if (item.onlineOnly) {
        status = "BLOQUEADO";
        statusColour = vexil::Red;
    } else {
        status = std::to_string(item.price) + " $";
        // The price is gold when affordable and red otherwise.
        statusColour = canAfford(item) ? vexil::color{255, 215, 0, 255} : vexil::color{200, 50, 50, 255};
    }
    const int statusSize = l.scaled(14);
    renderer.drawText(status, x + (g - renderer.measureText(status, statusSize)) / 2, y + g - l.scaled(20), statusSize, statusColour);

    // The equipped card gets an E badge centred on its top-right corner.
    if (index == saveData.equippedKnight) {
        renderer.drawCircle(x + g, y, 18.0f * l.s, {0, 0, 0, 200});
        renderer.drawText("E", x + g - l.scaled(6), y - l.scaled(10), l.scaled(22), COL_GOLD);
    }
}

void ShopScene::drawItemPreview() const {
    IRenderer& renderer = IRenderer::instance();
    const Layout l = layout();
    renderer.drawRectangle(l.panelX - 2, l.top - 2, l.panelW + 4, l.viewH + 4, COL_GOLD, 0.0f);
    renderer.drawRectangle(l.panelX, l.top, l.panelW, l.viewH, {90, 100, 120, 255}, 0.0f);
    if (items.empty())
        return;

    if (previewModel != nullptr) {
        // The scissor box is in window coordinates with the origin at the bottom left, so height -
        // infoTop is the view's lower edge; on a 720-high screen it covers 95 to 540 from the top.
        renderer.beginScissorMode(l.panelX, l.height - l.infoTop, l.panelW, l.viewH);
        renderer.beginMode3D(previewCamera);
        // The animator advances here, in draw, on each frame a model is shown.
        if (previewAnimator)
            renderer.updateAnimations(*previewAnimator, 1.0f);
        const float W = static_cast<float>(l.width);
        const float H = static_cast<float>(l.height);
        // At the model's depth the screen shows `visible` units from top to bottom, centred on the
        // camera's line of sight there.
        constexpr float modelDepth = 3.0f;
        const vexil::Camera& eye = previewCamera;
        const float distance = eye.position.z - modelDepth;
        // Visible height at the model's depth is 2 * distance * tan(fovy / 2); a camera 5 units in
        // front of the model with a 45-degree fovy sees about 4.14 units.
        const float visible = 2.0f * distance * std::tan(eye.fovy * 3.14159f / 180.0f * 0.5f);
        // The sight line's height at the model's depth, found by moving along the line from the
        // camera to its target in proportion to the z distance.
        const float sightY = eye.position.y + (eye.target.y - eye.position.y) * distance / (eye.position.z - eye.target.z);
        // The panel centre's offset from the screen centre, as a fraction of the width, times the
        // visible width (aspect times visible height), places the model under the panel's middle;
        // the camera's x is not used.
        const float x = ((static_cast<float>(l.panelW) * 0.5f + static_cast<float>(l.panelX) - W * 0.5f) / W) * (W / H * visible);
        // The same for height, with screen y growing downward, so a view centre above mid-screen
        // adds a positive offset to the sight line.
        const float viewCentreY = ((H * 0.5f - (static_cast<float>(l.viewH) * 0.5f + static_cast<float>(l.top))) / H) * visible + sightY;
        // The knight fills three quarters of the view's height, room left for a raised lance or a jump of its clip.
        const float viewSpan = static_cast<float>(l.viewH) / H * visible;
        const float scale = 0.75f * viewSpan / (previewTop - previewBottom);
        // Lowers the model so the midpoint of its scaled height lands on the view centre.
        const float y = viewCentreY - (previewBottom + previewTop) * 0.5f * scale;
        renderer.drawModelEx(*previewModel, {x, y, modelDepth}, {0.0f, 1.0f, 0.0f}, previewYaw, {scale, scale, scale}, vexil::White);
        renderer.endMode3D();
        renderer.endScissorMode();
    }

    // The info band and the action button appear only for a valid selection.
    if (!selectionValid())
        return;
    const ShopItem& item = items[static_cast<std::size_t>(input.selectedIndex())];
    renderer.drawRectangle(l.panelX, l.infoTop, l.panelW, l.scaled(2), COL_GOLD, 0.0f);
    renderer.drawRectangle(l.panelX, l.infoTop + l.scaled(2), l.panelW, l.infoH - l.scaled(2), {15, 15, 20, 250}, 0.0f);
    renderer.drawText(item.name, l.panelX + l.scaled(20), l.infoTop + l.scaled(15), l.scaled(30), vexil::White);
    renderer.drawText(item.description, l.panelX + l.scaled(20), l.infoTop + l.scaled(50), l.scaled(18), {200, 200, 200, 255});
    drawActionButton(l, item);
}

void ShopScene::drawActionButton(const Layout& l, const ShopItem& item) const {
    const IRenderer& renderer = IRenderer::instance();
    const vexil::vec2D<float> pointer = IInputManager::instance().getMousePosition();
    const int px = static_cast<int>(pointer.x);
    const int py = static_cast<int>(pointer.y);
    // Hover needs pointer mode and the truncated pointer inside the button, edges included.
    const bool hovered = input.usingMouse() && px >= l.bx && px <= l.bx + l.bw && py >= l.by && py <= l.by + l.bh;
    const auto label = [&](std::string_view text, int size, const vexil::color& colour) {
        renderer.drawText(text, l.bx + (l.bw - renderer.measureText(text, size)) / 2, l.by + l.scaled(12), size, colour);
    };
    const auto rightAligned = [&](std::string_view text, int size, int y, const vexil::color& colour) {
        renderer.drawText(text, l.panelX + l.panelW - renderer.measureText(text, size) - l.scaled(20), y, size, colour);
    };
    const auto shadowedButton = [&](const vexil::color& colour) {
        renderer.drawRectangle(l.bx + 3, l.by + 3, l.bw, l.bh, {0, 0, 0, 150}, 0.0f);
        renderer.drawRectangle(l.bx, l.by, l.bw, l.bh, colour, 0.0f);
    };

    // Owned skins: the equipped one shows a flat panel with no action, and any other offers
    // EQUIPAR. Skins not owned show the price, then a buy button, or a dark red panel when coins
    // are short. Locked skins show a grey panel.
    if (item.owned) {
        rightAligned("DESBLOQUEADO", l.scaled(20), l.infoTop + l.scaled(22), vexil::Green);
        if (input.selectedIndex() == saveData.equippedKnight) {
            renderer.drawRectangle(l.bx, l.by, l.bw, l.bh, {50, 80, 50, 255}, 0.0f);
            label("EQUIPADO ACTUALMENTE", l.scaled(22), {150, 255, 150, 255});
        } else {
            shadowedButton(hovered ? vexil::color{255, 230, 50, 255} : vexil::color{220, 190, 0, 255});
            label("EQUIPAR", l.scaled(22), vexil::Black);
        }
    } else if (item.onlineOnly) {
        renderer.drawRectangle(l.bx, l.by, l.bw, l.bh, {50, 50, 50, 255}, 0.0f);
        label("BLOQUEADO (Juega en línea)", l.scaled(20), {255, 100, 100, 255});
    } else {
        rightAligned(std::to_string(item.price) + " Mon.", l.scaled(22), l.infoTop + l.scaled(20), COL_GOLD);
        if (!canAfford(item)) {
            renderer.drawRectangle(l.bx, l.by, l.bw, l.bh, {100, 30, 30, 255}, 0.0f);
            label("Monedas insuficientes", l.scaled(20), {200, 200, 200, 255});
        } else {
            shadowedButton(hovered ? vexil::color{0, 200, 0, 255} : vexil::color{0, 140, 0, 255});
            label("COMPRAR AHORA", l.scaled(22), vexil::White);
        }
    }
}
