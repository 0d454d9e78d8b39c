/*
 * Converts between UTF-8 bytes and code points without ever failing: decodeUtf8 turns malformed
 * input into U+FFFD, encodeUtf8 writes one code point, and utf8PrefixLength cuts bytes only
 * between characters.
 */
#include "Graphics/Utf8.hpp"

#include <cstdint>

namespace vexil {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // A string never has more code points than bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80u) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // Bounds of the second byte per lead byte exclude overlong forms, surrogates and values past U+10FFFF.
        unsigned char secondLow = 0x80u;
        unsigned char secondHigh = 0xBFu;
        if (lead >= 0xC2u && lead <= 0xDFu) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0u && lead <= 0xEFu) {
            length = 3;
            cp = lead & 0x0Fu;
            // E0 below A0 would be an overlong form of a value under U+0800; ED above 9F would
            // give a surrogate, F4 above 8F a value past U+10FFFF.
            if (lead == 0xE0u) secondLow = 0xA0u;
            if (lead == 0xEDu) secondHigh = 0x9Fu;
        } else if (lead >= 0xF0u && lead <= 0xF4u) {
            length = 4;
            cp = lead & 0x07u;
            if (lead == 0xF0u) secondLow = 0x90u;
            if (lead == 0xF4u) secondHigh = 0x8Fu;
        } else {
            // C0, C1, F5 to FF and a stray continuation byte each become one U+FFFD, consuming
            // just that byte.
            out.push_back(replacementCharacter);
            ++i;
            continue;
        }
        std::size_t consumed = 1;
        bool complete = true;
        for (int k = 1; k < length; ++k) {
            if (i + consumed >= text.size()) {
                complete = false;
                break;
            }
            const auto byte = static_cast<unsigned char>(text[i + consumed]);
            const bool valid = k == 1 ? (byte >= secondLow && byte <= secondHigh) : isContinuation(byte);
            if (!valid) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (byte & 0x3Fu);
            ++consumed;
        }
        // consumed counts only accepted bytes, so an offending byte is read again as a lead: E2 82
        // 41 gives U+FFFD then A. A sequence cut off by the end gives one U+FFFD.
        out.push_back(complete ? cp : replacementCharacter);
        i += consumed;
    }
    return out;
}

std::string encodeUtf8(char32_t codePoint) {
    if ((codePoint >= 0xD800u && codePoint <= 0xDFFFu) || codePoint > 0x10FFFFu)
        codePoint = replacementCharacter;
    const auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (codePoint < 0x80u)
        return {byte(codePoint)};
    if (codePoint < 0x800u)
        return {byte(0xC0u | (codePoint >> 6)), byte(0x80u | (codePoint & 0x3Fu))};
    if (codePoint < 0x10000u)
        return {byte(0xE0u | (codePoint >> 12)), byte(0x80u | ((codePoint >> 6) & 0x3Fu)), byte(0x80u | (codePoint & 0x3Fu))};
    return {byte(0xF0u | (codePoint >> 18)), byte(0x80u | ((codePoint >> 12) & 0x3Fu)), byte(0x80u | ((codePoint >> 6) & 0x3Fu)),
            byte(0x80u | (codePoint & 0x3Fu))};
}

std::size_t utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    // length is below text.size() here, so text[length] exists. For 61 C3 A9 and maxBytes 2,
    // text[2] continues a character, so the cut moves back to 1 and the character goes whole.
    std::size_t length = maxBytes;
    // The byte just past the cut continues the character the cut would split: that character goes whole.
    while (length > 0 && isContinuation(static_cast<unsigned char>(text[length])))
        --length;
    return length;
}

} // namespace vexil
