/*
 * Edits and places one UTF-8 text box: type and erase change the content a whole character at a
 * time, while rect and contains turn the box's 720-high measures into pixels for drawing and
 * pointer tests.
 */
#include "scenes/TextBoxField.hpp"

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "Graphics/Utf8.hpp"

namespace {

// UTF-8 continuation bytes look like 10xxxxxx; counting only the other bytes gives the number of
// characters.
bool continuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text)
        count += continuationByte(byte) ? 0 : 1;
    return count;
}

} // namespace

bool TextBoxField::type(std::string& content, int code, const IRenderer& renderer) const {
    if (code == 0 || !accepts(code) || characterCount(content) >= maxLength)
        return false;
    const float s = vexil::LayoutScale::of(renderer).s;
    const Rect box = rect(renderer.getScreenWidth(), s);
    // The content may use the box width less the inset on both sides: 200 of 220 pixels at s = 1.
    const int room = box.width - 2 * static_cast<int>(static_cast<float>(TEXT_INSET) * s);
    const std::string typed = content + vexil::encodeUtf8(static_cast<char32_t>(code));
    // The trailing underscore stands for the caret, so a character is refused once the caret would
    // no longer fit.
    if (renderer.measureText(typed + "_", static_cast<int>(static_cast<float>(TEXT_SIZE) * s)) > room)
        return false;
    content = typed;
    return true;
}

void TextBoxField::erase(std::string& content) {
    // Drops trailing continuation bytes first, then the lead byte, so a multi-byte character goes
    // whole.
    while (!content.empty() && continuationByte(content.back()))
        content.pop_back();
    if (!content.empty())
        content.pop_back();
}

TextBoxField::Rect TextBoxField::rect(int screenWidth, float s) const {
    return {screenWidth - static_cast<int>(static_cast<float>(RIGHT_MARGIN) * s), static_cast<int>(static_cast<float>(top) * s),
            static_cast<int>(static_cast<float>(WIDTH) * s), static_cast<int>(static_cast<float>(HEIGHT) * s)};
}

bool TextBoxField::contains(float x, float y, int screenWidth, float s) const {
    const float left = static_cast<float>(screenWidth) - static_cast<float>(RIGHT_MARGIN) * s;
    const float boxTop = static_cast<float>(top) * s;
    return x >= left && x <= left + static_cast<float>(WIDTH) * s && y >= boxTop && y <= boxTop + static_cast<float>(HEIGHT) * s;
}
