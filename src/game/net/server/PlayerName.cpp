#include "net/server/PlayerName.hpp"

#include <cstdint>
#include <optional>

#include "Graphics/GlyphAtlas.hpp"

namespace {

struct Decoded {
    char32_t codePoint;
    std::size_t length; // bytes
};

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed UTF-8 character at the start of `text` (no overlong forms, no surrogates,
// nothing above U+10FFFF), or none.
std::optional<Decoded> decode(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return std::nullopt;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(byte(i))) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return Decoded{value, length};
}

} // namespace

// The atlas's own range decides, so that the server keeps exactly what every game draws; its
// control characters have no glyph of their own (they draw the missing-glyph box).
bool PlayerName::drawable(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    return vexil::GlyphAtlas::holds(c) && !control;
}

std::string PlayerName::clean(std::string_view raw) {
    raw = raw.substr(0, raw.find('\0'));
    std::string name;
    while (!raw.empty()) {
        const std::optional<Decoded> next = decode(raw);
        if (!next) {
            raw.remove_prefix(1);
            continue;
        }
        if (drawable(next->codePoint)) {
            if (name.size() + next->length > MOST_BYTES) break;
            name.append(raw.substr(0, next->length));
        }
        raw.remove_prefix(next->length);
    }
    return name;
}
