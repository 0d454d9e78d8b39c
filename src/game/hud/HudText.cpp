/*
 * Turns names that arrive from the network into short, valid UTF-8 for drawing, and trims text to
 * a pixel width. displayable decodes only a bounded head of the input, caps and cleans the code
 * points, then re-encodes them with the local encoder. shortenedToWidth asks the renderer to
 * measure each candidate, dropping one character at a time.
 */
#include "hud/HudText.hpp"

#include "Graphics/IRenderer.hpp"
#include "Graphics/Utf8.hpp"

namespace hudText {

namespace {

constexpr std::string_view ELLIPSIS = "...";

// Writes one code point as one to four UTF-8 bytes, with the length chosen by the range it falls
// in.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The C0 and C1 controls (below 0x20, and 0x7F to 0x9F) and the replacement character are
// undrawable, and displayable turns each into '?'.
bool drawable(char32_t cp) {
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    return !control && cp != vexil::replacementCharacter;
}

std::string encode(const std::u32string& codePoints, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) appendUtf8(out, codePoints[i]);
    return out;
}

} // namespace

std::string displayable(std::string_view raw) {
    const std::size_t terminator = raw.find('\0');
    if (terminator != std::string_view::npos) raw = raw.substr(0, terminator);
    // Only the characters that can be shown are decoded: a name of megabytes costs no more than a short one.
    const std::string_view head = raw.substr(0, (MAX_NAME_CHARACTERS + 1) * 4);
    std::u32string codePoints = vexil::decodeUtf8(head);
    // Example: 30 ASCII letters give 30 code points, so 24 are kept and "..." is added, 27 bytes
    // in all.
    const bool cut = codePoints.size() > MAX_NAME_CHARACTERS || head.size() < raw.size();
    if (codePoints.size() > MAX_NAME_CHARACTERS) codePoints.resize(MAX_NAME_CHARACTERS);
    for (char32_t& cp : codePoints)
        if (!drawable(cp)) cp = U'?';
    std::string out = encode(codePoints, codePoints.size());
    if (cut) out += ELLIPSIS;
    return out;
}

std::string shortenedToWidth(const IRenderer& renderer, std::string_view text, int fontSize, int maxWidth) {
    if (renderer.measureText(text, fontSize) <= maxWidth) return std::string{text};
    const std::u32string codePoints = vexil::decodeUtf8(text);
    // Tries every shorter prefix, longest first. keep 0 tries "..." alone, and if even that is too
    // wide the fallback below returns it anyway.
    for (std::size_t keep = codePoints.size(); keep-- > 0;) {
        std::string candidate = encode(codePoints, keep) + std::string{ELLIPSIS};
        if (renderer.measureText(candidate, fontSize) <= maxWidth) return candidate;
    }
    return std::string{ELLIPSIS};
}

} // namespace hudText
