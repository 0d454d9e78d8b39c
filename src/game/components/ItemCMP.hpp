#pragma once
#include <string>
#include "components/ItemType.hpp"

// A powerup barrel: falls into the arena, bobs, and is picked up by a knight riding through it.
// Travels in network messages; the wire codec produces its 64-byte image.
struct ItemCMP {
    ItemType type{ItemType::None};  // the item inside
    std::string name{"None"};       // display name of the item
    float pickupRadius{1.0f};       // a knight closer than this on the ground plane picks it up
    float pickupHeight{1.0f};       // how far the knight's height may exceed the barrel's
    bool collected{false};          // picked up: no longer drawn or picked; removed after the item pass
    float bobPhase{0.0f};           // phase of the bobbing, radians
    float bobAmplitude{2.0f};       // amplitude of the bobbing, world units
    float bobSpeed{1.5f};           // radians per second
    float baseZ{1.5f};              // height about which it bobs; 0 means "take the current height"
    bool falling{false};            // still dropping from the sky
    float fallSpeed{2.0f};          // world units per second
    float groundZ{1.5f};            // height at which the drop ends
};
