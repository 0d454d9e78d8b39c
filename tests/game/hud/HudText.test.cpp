#include <gtest/gtest.h>

#include <string>

#include "Graphics/Utf8.hpp"
#include "hud/HudText.hpp"
#include "support/RecordingRenderer.hpp"

namespace {

using namespace std::string_literals;

// Names of remote knights arrive from the network as any bytes at all.
TEST(HudText, ANameFromTheNetworkIsCutAtItsTerminatorCleanedOfBadBytesAndBounded) {
    const struct {
        std::string raw;
        std::string shown;
    } cases[] = {
        {"Ruy", "Ruy"},
        {"Íñigo", "Íñigo"},
        {"", ""},
        {"Ruy\0garbage after the terminator"s, "Ruy"},
        {"\0Ruy"s, ""},
        {"R\xFFuy", "R?uy"},              // a byte that never starts a character
        {"Ru\xC3", "Ru?"},                // a character cut short at the end
        {"\xE2\x82y", "?y"},              // cut short in the middle
        {"\xC0\xAF", "??"},               // an overlong form
        {"Ruy\nSol\t!", "Ruy?Sol?!"},     // control characters would be drawn as glyphs
        {"\x7F\xC2\x85x", "??x"},         // DEL and a C1 control
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},    // 24 characters: whole
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwx..."}, // 25: cut
        {std::string(100000, 'A'), std::string(24, 'A') + "..."},
        {std::string(30, '\xE9'), std::string(24, '?') + "..."}, // Latin-1 bytes, not UTF-8
        {"ñññññññññññññññññññññññññ", "ññññññññññññññññññññññññ..."},
    };
    for (const auto& c : cases) {
        const std::string shown = hudText::displayable(c.raw);
        EXPECT_EQ(shown, c.shown) << "raw size " << c.raw.size();
        const std::u32string decoded = vexil::decodeUtf8(shown);
        EXPECT_EQ(decoded.find(vexil::replacementCharacter), std::u32string::npos) << "valid UTF-8 out";
    }
}

TEST(HudText, ShorteningKeepsWholeCharactersThatFitWithTheEllipsis) {
    RecordingRenderer r; // 9 px a character at size 18
    EXPECT_EQ(hudText::shortenedToWidth(r, "Ruy", 18, 80), "Ruy");
    EXPECT_EQ(hudText::shortenedToWidth(r, "Leonorcita", 18, 90), "Leonorcita"); // 90 px: fits exactly
    EXPECT_EQ(hudText::shortenedToWidth(r, "Leonorcitas", 18, 90), "Leonorc...");
    EXPECT_EQ(hudText::shortenedToWidth(r, "Mencía Íñiguez", 18, 80), "Mencí...");
    EXPECT_EQ(hudText::shortenedToWidth(r, "Ordoño", 18, 30), "...");
    EXPECT_EQ(hudText::shortenedToWidth(r, "Ordoño", 18, 10), "..."); // not even the ellipsis fits: it is all there is
}

} // namespace
