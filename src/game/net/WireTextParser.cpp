#include "net/WireTextParser.hpp"
#include <bit>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace wire {
namespace {

template <class T>
bool parseWhole(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) result = std::from_chars(text.data(), text.data() + text.size(), value);
    else result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// "0x" followed by exactly `digits` hexadecimal digits.
template <class T>
bool parseHex(std::string_view text, std::size_t digits, T& value) {
    return text.size() == digits + 2 && text.starts_with("0x") && parseWhole(text.substr(2), value, 16);
}

} // namespace

WireTextParser::WireTextParser(std::string_view text) {
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.starts_with("meta.")) lines_.push_back({number, line});
    }
}

std::size_t WireTextParser::index() {
    return static_cast<std::size_t>(unsignedValue("index", "u8", ALTERNATIVES - 1));
}

void WireTextParser::finish() const {
    if (next_ < lines_.size()) {
        const Line& extra = lines_[next_];
        throw WireTextFailure{extra.number, "unexpected line after the end of the message: '" + std::string{extra.text.substr(0, 80)} + "'"};
    }
}

std::string WireTextParser::path(const char* name) const {
    if (*name != '\0') return prefix_ + name;
    return prefix_.empty() ? prefix_ : prefix_.substr(0, prefix_.size() - 1);
}

void WireTextParser::fail(std::string reason) const {
    throw WireTextFailure{current_, std::move(reason)};
}

std::string_view WireTextParser::take(const char* name, std::string_view type) {
    const std::string expected = path(name) + " " + std::string{type};
    if (next_ == lines_.size()) {
        current_ = 0;
        fail("the text ends before the field '" + expected + "'");
    }
    const Line& line = lines_[next_++];
    current_ = line.number;
    if (!line.text.starts_with(expected) || line.text.size() < expected.size() + 2 || line.text[expected.size()] != ' ')
        fail("expected the field '" + expected + " <value>', found '" + std::string{line.text.substr(0, 80)} + "'");
    return line.text.substr(expected.size() + 1);
}

std::uint64_t WireTextParser::unsignedValue(const char* name, std::string_view type, std::uint64_t largest) {
    const std::string_view text = take(name, type);
    std::uint64_t value = 0;
    if (!parseWhole(text, value)) fail("'" + std::string{text} + "' is not a whole number of type " + std::string{type});
    if (value > largest) fail("value " + std::string{text} + " is above the largest allowed, " + std::to_string(largest));
    return value;
}

void WireTextParser::i32(const char* name, std::size_t, std::int32_t& value) {
    const std::string_view text = take(name, "i32");
    if (!parseWhole(text, value)) fail("'" + std::string{text} + "' is not a 32-bit signed whole number");
}

// "<decimal> 0x<8 hex digits>": the bit pattern is what counts; the decimal must read as the same
// float, so that a value edited on one side only is caught.
void WireTextParser::f32(const char* name, std::size_t, float& value, FloatUse use) {
    const std::string_view text = take(name, "f32");
    const std::size_t space = text.find(' ');
    std::uint32_t bits = 0;
    if (space == std::string_view::npos || !parseHex(text.substr(space + 1), 8, bits))
        fail("'" + std::string{text} + "' is not '<decimal> 0x<8 hex digits>'");
    value = std::bit_cast<float>(bits);
    float decimal = 0.0f;
    if (!parseWhole(text.substr(0, space), decimal)) fail("'" + std::string{text.substr(0, space)} + "' is not a decimal number");
    if (!std::isnan(decimal) && std::bit_cast<std::uint32_t>(decimal) != bits)
        fail("the decimal " + std::string{text.substr(0, space)} + " and the bit pattern " + std::string{text.substr(space + 1)} + " are different floats");
    if (use == FloatUse::Finite && !std::isfinite(value)) fail("the float is not finite (NaN or infinity)");
}

// "<n> <n characters>", or "0" for the empty text.
std::string WireTextParser::counted(const char* name, std::string_view type, std::size_t longest) {
    const std::string_view text = take(name, type);
    if (text == "0") return {};
    const std::size_t space = text.find(' ');
    std::size_t length = 0;
    if (space == std::string_view::npos || !parseWhole(text.substr(0, space), length))
        fail("'" + std::string{text.substr(0, 80)} + "' is not '<length> <characters>'");
    const std::string_view characters = text.substr(space + 1);
    if (length == 0 || characters.size() != length)
        fail("the length " + std::to_string(length) + " does not match the " + std::to_string(characters.size()) + " characters that follow it");
    if (length > longest) fail("text of " + std::to_string(length) + " characters is longer than the " + std::to_string(longest) + " allowed");
    if (type == "name16" && characters.find('\0') != std::string_view::npos) fail("a name cannot hold a zero byte");
    return std::string{characters};
}

void WireTextParser::view(const char* name, std::size_t, SoundEventImage& value) {
    const std::string_view text = take(name, "view");
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || !parseWhole(text.substr(0, space), value.length) ||
        !parseHex(text.substr(space + 1), 16, value.address))
        fail("'" + std::string{text} + "' is not '<length> 0x<16 hex digits>'");
}

void WireTextParser::expectNull(const char* name) {
    const std::string_view text = take(name, "ref");
    if (text != "null") fail("a knight reference can only be 'null', found '" + std::string{text} + "'");
}

void WireTextParser::optionalU64(const char* name, std::size_t, std::optional<std::uint64_t>& value) {
    const std::string base{name};
    const bool valid = unsignedValue((base + ".valid").c_str(), "bool", 1) == 1;
    const std::uint64_t number = unsignedValue((base + ".value").c_str(), "u64", ANY_U64);
    if (!valid && number != 0) fail("an unset optional must list its value as 0");
    value = valid ? std::optional<std::uint64_t>{number} : std::nullopt;
}

} // namespace wire
