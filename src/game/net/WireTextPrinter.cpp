/*
 * Formats floats, sound event views and optional u64 values as text. Every line, whichever writer
 * builds it, goes through line, which prefixes the field's path under the current record and
 * element scopes.
 */
#include "net/WireTextPrinter.hpp"
#include <bit>
#include <charconv>
#include <cstdio>

namespace wire {

void WireTextPrinter::line(const char* name, std::string_view type, std::string_view value) {
    out_ += path_.of(name);
    out_ += ' ';
    out_ += type;
    out_ += ' ';
    out_ += value;
    out_ += '\n';
}

// The shortest decimal that reads back as the same float, then the authoritative bit pattern.
void WireTextPrinter::f32(const char* name, std::size_t, float value, FloatUse) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // Writes the bit pattern right after to_chars' digits and ends the text with the zero that
    // turning the array into a string_view needs: 1.5f prints as 1.5 0x3fc00000.
    std::snprintf(written.ptr, static_cast<std::size_t>(text + sizeof text - written.ptr), " 0x%08x",
                  static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    line(name, "f32", text);
}

void WireTextPrinter::view(const char* name, std::size_t, const SoundEventImage& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%llu 0x%016llx", static_cast<unsigned long long>(value.length),
                  static_cast<unsigned long long>(value.address));
    line(name, "view", text);
}

void WireTextPrinter::optionalU64(const char* name, std::size_t, const std::optional<std::uint64_t>& value) {
    const std::string base{name};
    // An unset optional still gives both lines, valid 0 and value 0.
    line((base + ".valid").c_str(), "bool", value ? "1" : "0");
    line((base + ".value").c_str(), "u64", std::to_string(value.value_or(0)));
}

} // namespace wire
