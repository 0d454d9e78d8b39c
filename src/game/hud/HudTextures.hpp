#pragma once
// The images of the heads-up display: the loading picture, the item icons, the health-bar frame
// and the player's portrait by knight skin. Every pointer is owned by the resource cache and
// stays valid until the cache unloads textures; loadTextures runs when the match loads, so the
// draw never loads a file (a first load presents a loading frame in the middle of a frame).

#include <array>

#include "components/ItemType.hpp"

namespace vexil {
class texture;
}

class HudTextures {
public:
    static constexpr int KNIGHT_FACES = 8;
    static constexpr int ITEM_KINDS = 12; // ItemType None to PositionSwap

    // Asks the resource cache for every image, in a fixed order: the item icons by ItemType value,
    // the health-bar frame, the portraits, then the loading picture. Images already cached are
    // shared.
    void loadTextures();

    // The icon of an item kind; the empty-slot icon for None and any unknown value. Null before loadTextures.
    const vexil::texture* getItemTexture(ItemType item) const;
    // The portrait of a knight skin; skin 0's portrait outside 0 to 7. Null before loadTextures.
    const vexil::texture* getEquippedKnightHudIcon(int equippedKnightIndex) const;

    const vexil::texture* healthBarFrame() const { return healthBarFrame_; }
    const vexil::texture* loadingPicture() const { return loadingPicture_; } // the spinner of the loading screen

private:
    std::array<const vexil::texture*, ITEM_KINDS> itemIcons_{}; // by ItemType value
    const vexil::texture* healthBarFrame_{nullptr};
    std::array<const vexil::texture*, KNIGHT_FACES> knightFaces_{};
    const vexil::texture* loadingPicture_{nullptr};
};
