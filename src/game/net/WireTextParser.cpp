/*
 * Parses the text form line by line. Each field first calls take, which skips meta lines and
 * demands the exact "<path> <type> " prefix; the method then reads and checks the rest of that
 * line. position_ walks text_ and line_ counts the lines consumed, while current_ holds the line a
 * failure reports. Each failure throws WireTextFailure with that line and a reason.
 */
#include "net/WireTextParser.hpp"
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace wire {
namespace {

// Succeeds only when from_chars consumes the whole text, so "12x" and " 12" fail and an unsigned T
// refuses "-1". For floats, from_chars also accepts "inf" and "nan".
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
    // f32 asks for 8 digits and view for 16, so "0x3f80" is refused as a float pattern even though
    // it parses.
    return text.size() == digits + 2 && text.starts_with("0x") && parseWhole(text.substr(2), value, 16);
}

} // namespace

WireTextParser::WireTextParser(std::string_view text) : text_{text} {}

// This runs before every field and at the end, so meta lines may sit between any two fields.
void WireTextParser::skipMetaLines() {
    while (text_.substr(position_).starts_with("meta.")) restOfLine();
}

std::string_view WireTextParser::restOfLine() {
    // On a last line with no newline, find returns npos; min clamps it, and position_ stops at
    // size, so a later call returns an empty view.
    const std::size_t end = std::min(text_.find('\n', position_), text_.size());
    const std::string_view rest = text_.substr(position_, end - position_);
    position_ = std::min(end + 1, text_.size());
    ++line_;
    return rest;
}

std::size_t WireTextParser::index() {
    // Bounded by ALTERNATIVES - 1, so an index of 4 fails here before selectAlternative ever sees
    // it.
    return static_cast<std::size_t>(unsignedValue("index", "u8", ALTERNATIVES - 1));
}

void WireTextParser::finish() {
    skipMetaLines();
    if (text_.find_first_not_of('\n', position_) == std::string_view::npos) return; // blank lines may end the text
    current_ = line_;
    fail("unexpected line after the end of the message: '" + std::string{restOfLine().substr(0, 80)} + "'");
}

void WireTextParser::fail(std::string reason) const {
    throw WireTextFailure{current_, std::move(reason)};
}

// expected ends with a space, so "x f32 " cannot match a line for "xy". On success, position_ sits
// at the value's first character.
void WireTextParser::take(const char* name, std::string_view type) {
    const std::string expected = path_.of(name) + " " + std::string{type} + " ";
    skipMetaLines();
    if (position_ == text_.size()) {
        current_ = 0;
        fail("the text ends before the field '" + expected.substr(0, expected.size() - 1) + "'");
    }
    current_ = line_;
    if (!text_.substr(position_).starts_with(expected)) {
        const std::string found{restOfLine().substr(0, 80)};
        fail("expected the field '" + expected + "<value>', found '" + found + "'");
    }
    position_ += expected.size();
}

// The type string only names the field, and largest sets the range: a bool read with largest 1
// refuses 2.
std::uint64_t WireTextParser::unsignedValue(const char* name, std::string_view type, std::uint64_t largest) {
    take(name, type);
    const std::string_view text = restOfLine();
    std::uint64_t value = 0;
    // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    if (!parseWhole(text, value)) fail("'" + std::string{text} + "' is not a whole number of type " + std::string{type});
#pragma GCC diagnostic pop
    if (value > largest) fail("value " + std::string{text} + " is above the largest allowed, " + std::to_string(largest));
    return value;
}

// from_chars refuses values outside int32 with result_out_of_range.
void WireTextParser::i32(const char* name, std::size_t, std::int32_t& value) {
    take(name, "i32");
    const std::string_view text = restOfLine();
    if (!parseWhole(text, value)) fail("'" + std::string{text} + "' is not a 32-bit signed whole number");
}

// "<decimal> 0x<8 hex digits>": the bit pattern is what counts; the decimal must read as the same
// float, so that a value edited on one side only is caught.
void WireTextParser::f32(const char* name, std::size_t, float& value, FloatUse use) {
    take(name, "f32");
    const std::string_view text = restOfLine();
    // The line splits at the first space: "1 0x3f800000" passes, while "1 0x3f800001" fails
    // because 1 reads as 0x3f800000.
    const std::size_t space = text.find(' ');
    std::uint32_t bits = 0;
    if (space == std::string_view::npos || !parseHex(text.substr(space + 1), 8, bits))
        fail("'" + std::string{text} + "' is not '<decimal> 0x<8 hex digits>'");
    value = std::bit_cast<float>(bits);
    float decimal = 0.0f;
    if (!parseWhole(text.substr(0, space), decimal)) fail("'" + std::string{text.substr(0, space)} + "' is not a decimal number");
    // A NaN decimal is exempt from the match, because "nan" does not fix the payload bits.
    if (!std::isnan(decimal) && std::bit_cast<std::uint32_t>(decimal) != bits)
        fail("the decimal " + std::string{text.substr(0, space)} + " and the bit pattern " + std::string{text.substr(space + 1)} + " are different floats");
    if (use == FloatUse::Finite && !std::isfinite(value)) fail("the float is not finite (NaN or infinity)");
}

// "<n> <n characters>", or "0" for the empty text. The n characters are taken as they stand.
std::string WireTextParser::counted(const char* name, std::string_view type, std::size_t longest) {
    take(name, type);
    const std::size_t digits = std::min(text_.find_first_not_of("0123456789", position_), text_.size());
    std::size_t length = 0;
    if (!parseWhole(text_.substr(position_, digits - position_), length))
        fail("'" + std::string{restOfLine().substr(0, 80)} + "' is not '<length> <characters>'");
    // The length is bounded before any characters are read.
    if (length > longest) fail("text of " + std::to_string(length) + " characters is longer than the " + std::to_string(longest) + " allowed");
    position_ = digits;
    std::string characters;
    if (length > 0) {
        if (position_ == text_.size() || text_[position_] != ' ') fail("no space between the length and the characters");
        ++position_;
        if (text_.size() - position_ < length) fail("the text ends inside the " + std::to_string(length) + " characters");
        characters = text_.substr(position_, length);
        position_ += length;
        line_ += static_cast<std::size_t>(std::count(characters.begin(), characters.end(), '\n'));
    }
    // For length 0 the line must end right after "0", so "0 " is refused.
    if (!restOfLine().empty()) fail("the line goes on after the " + std::to_string(length) + " characters its length announces");
    // A zero byte is refused for name16 because the binary form stops at its first zero.
    if (type == "name16" && characters.find('\0') != std::string::npos) fail("a name cannot hold a zero byte");
    return characters;
}

void WireTextParser::view(const char* name, std::size_t, SoundEventImage& value) {
    take(name, "view");
    const std::string_view text = restOfLine();
    const std::size_t space = text.find(' ');
    // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    if (space == std::string_view::npos || !parseWhole(text.substr(0, space), value.length) ||
        !parseHex(text.substr(space + 1), 16, value.address))
        fail("'" + std::string{text} + "' is not '<length> 0x<16 hex digits>'");
#pragma GCC diagnostic pop
}

void WireTextParser::expectNull(const char* name) {
    take(name, "ref");
    const std::string_view text = restOfLine();
    if (text != "null") fail("a knight reference can only be 'null', found '" + std::string{text} + "'");
}

// An optional is two lines, "<name>.valid bool" and "<name>.value u64". An unset optional must
// show value 0, so each optional has exactly one text.
void WireTextParser::optionalU64(const char* name, std::size_t, std::optional<std::uint64_t>& value) {
    const std::string base{name};
    const bool valid = unsignedValue((base + ".valid").c_str(), "bool", 1) == 1;
    const std::uint64_t number = unsignedValue((base + ".value").c_str(), "u64", ANY_U64);
    if (!valid && number != 0) fail("an unset optional must list its value as 0");
    value = valid ? std::optional<std::uint64_t>{number} : std::nullopt;
}

} // namespace wire
