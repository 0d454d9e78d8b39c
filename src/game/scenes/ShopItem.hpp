#pragma once
#include <cstdint>
#include <string>

namespace vexil {
class texture;
}

// One skin on sale in the shop. Whether it is equipped is not here: that is the save record's.
struct ShopItem {
    std::string id;          // catalogue key
    std::string name;        // on the card and in the preview panel
    std::string description; // one line in the preview panel
    std::int32_t price{0};   // coins
    vexil::texture* icon{nullptr}; // the card picture; the resource cache owns it
    bool owned{false};
    bool onlineOnly{false};  // shown locked, never bought nor equipped
    std::string modelPath;   // turns in the preview
};
