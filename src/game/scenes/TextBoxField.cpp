#include "scenes/TextBoxField.hpp"

bool TextBoxField::type(std::string& content, int code) const {
    if (code == 0 || !accepts(code) || content.size() >= maxLength)
        return false;
    content.push_back(static_cast<char>(code));
    return true;
}

void TextBoxField::erase(std::string& content) {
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
