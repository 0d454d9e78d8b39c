#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Camera.hpp"
#include "save/SaveData.hpp"
#include "scenes/MenuScene.hpp"
#include "scenes/OptionMenuInput.hpp"
#include "scenes/ShopItem.hpp"

namespace vexil {
class Animator;
class ModelNew;
} // namespace vexil

// The knight-skin shop: eight cards on the left, the highlighted skin turning in 3D on the right
// above its info box and one action button (buy or equip), a header with the way back, the title
// and the coins. Keys or the pointer move over the cards (clamped, never wrapping); ENTER, SPACE
// or a click buys an affordable skin or equips an owned one, P or a right click equips; ESC or
// the back image returns to the main menu. Every change is written to the save file at once; when
// the file refuses it, what was bought stays for the run and a notice under the cards says so.
//
// Buying and equipping follow the save record's rules: a skin is bought once, for its price, and
// only an owned skin can be equipped; buying never equips.
class ShopScene : public MenuScene {
public:
    static constexpr std::string_view backImagePath = "./assets/imgs/option/option_back.png";
    static constexpr std::string_view title = "TIENDA DE CABALLEROS";
    static constexpr int COLUMNS = 4;
    static constexpr float idleInterval = 12.0f; // seconds without input before the clock ticks
    static constexpr std::array<std::string_view, 7> showcaseClips{"Aplausos34", "Bailongo34", "Lanza34", "Mofa34",
                                                                   "Salsa34",    "Saludos34",  "Siuuu34"};

    ShopScene(); // asks for the shop music
    ~ShopScene() override;

    void onEnter() override; // reads the record, rebuilds the catalogue, loads the preview models
    void onExit() override;  // writes the record
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::SHOP; }

    // The trade.
    bool canAfford(const ShopItem& item) const;
    void purchaseItem(ShopItem& item);
    void equipKnight(int index);
    void loadSaveData();
    void saveSaveData();

    const std::vector<ShopItem>& getItems() const { return items; }
    const SaveData& getSaveData() const { return saveData; }
    std::int32_t getPlayerCoins() const { return playerCoins; }
    int getSelectedIndex() const { return input.selectedIndex(); }
    const vexil::ModelNew* getPreviewModel() const { return previewModel; }
    const vexil::Animator* getPreviewAnimator() const { return previewAnimator.get(); }
    float getPreviewYaw() const { return previewYaw; }

    // Where card `index` and the action button lie on the current screen, bounds included.
    OptionMenuInput::HitBox cardBox(int index) const;
    OptionMenuInput::HitBox actionButtonBox() const;
    std::optional<OptionMenuInput::HitBox> backButtonBox() const; // none without the back image

private:
    // The screen's measures at the current size: [v] is v x height/720, truncated.
    struct Layout {
        float s;
        int width, height;
        int cardSide, cardStep, gridLeft, gridTop;
        int panelW, panelX, top, bottom, infoH, infoTop, viewH;
        int bx, by, bw, bh;
        int headerBand, backLeft;
        int scaled(float v) const { return static_cast<int>(v * s); }
    };
    Layout layout() const;
    static float backImageScale(const Layout& l);
    int backImageTop(const Layout& l) const; // pixels

    void initializeShop();
    void handleShopInput();
    void refreshPreview();
    void drawHeader() const;
    void drawShopGrid() const;
    void drawItemCard(const ShopItem& item, int index, int x, int y, bool highlighted) const;
    void drawItemPreview() const;
    void drawActionButton(const Layout& l, const ShopItem& item) const;
    void drawUnsavedNotice() const; // under the cards, while the record could not be written
    void drawOption(const vexil::texture* image, int y, bool hovered) const;
    bool isBackButtonHovered(const vexil::vec2D<float>& pointer) const;
    bool selectionValid() const;

    std::vector<ShopItem> items;
    SaveData saveData{};
    std::int32_t playerCoins{saveData.coins};
    OptionMenuInput input;
    float idleTimer{0.0f};
    vexil::vec2D<float> lastMousePosition{-1.0f, -1.0f};
    vexil::texture* backImage{nullptr};
    std::array<vexil::ModelNew*, SaveData::KNIGHT_COUNT> previewModels{}; // loaded on entry, cached
    vexil::ModelNew* previewModel{nullptr};
    float previewBottom{0.0f}, previewTop{1.0f}; // the preview model's lowest and highest vertex, model units (y up)
    std::unique_ptr<vexil::Animator> previewAnimator; // empty: the model turns without animation
    float previewYaw{0.0f};                           // degrees, 0 to 360
    vexil::Camera previewCamera{{0.0f, 1.5f, 6.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 45.0f, 0};
    int previewIndex{-1};
};
