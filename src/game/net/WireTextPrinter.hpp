/*
 * Writes each field of a message as one text line, through visitor calls shaped like WireWriter's.
 * Scalars print in decimal and strings with their length first. Records and array or vector
 * elements hold a scope on path_ while their fields print, and a vector prints its count line
 * before its elements.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "net/WireFieldPath.hpp"
#include "net/WireLayout.hpp"

namespace wire {

// Writes a message's fields as text, one line per field in byte-offset order:
// "<path> <type> <value>" (the sidecar form of the protocol's golden vectors).
class WireTextPrinter {
public:
    explicit WireTextPrinter(std::string& out) : out_{out} {}

    // Cast to unsigned so that a char-sized T prints as a number, not as a character.
    template <class T>
    void u8(const char* name, std::size_t, const T& value, std::uint8_t) {
        line(name, "u8", std::to_string(static_cast<unsigned>(value)));
    }
    void u32(const char* name, std::size_t, std::uint32_t value, std::uint32_t) { line(name, "u32", std::to_string(value)); }
    void u64(const char* name, std::size_t, std::uint64_t value, std::uint64_t) { line(name, "u64", std::to_string(value)); }
    void i32(const char* name, std::size_t, std::int32_t value) { line(name, "i32", std::to_string(value)); }
    void f32(const char* name, std::size_t, float value, FloatUse);
    void flag(const char* name, std::size_t, bool value) { line(name, "bool", value ? "1" : "0"); }
    void str(const char* name, std::size_t, const std::string& value) { line(name, "str", counted(value)); }
    void name16(const char* name, std::size_t, const std::string& value) { line(name, "name16", counted(value)); }
    void view(const char* name, std::size_t, const SoundEventImage& value);
    template <class Pointer>
    void nullRef(const char* name, std::size_t, const Pointer&) { line(name, "ref", "null"); }
    void optionalU64(const char* name, std::size_t, const std::optional<std::uint64_t>& value);

    template <class Fields>
    void record(const char* name, std::size_t, Fields&& fields) {
        const auto scope = path_.record(name);
        fields(*this);
    }

    template <class Array, class Fields>
    void array(const char* name, std::size_t, std::size_t, const Array& values, Fields&& fields) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto scope = path_.element(name, i);
            fields(*this, values[i]);
        }
    }

    template <class Vector, class Fields>
    void vector(const char* name, std::size_t, const Vector& values, const VectorShape&, Fields&& fields) {
        // The count line comes first and sits outside the element scopes, as name.count, so that a
        // reader knows how many elements follow.
        line((std::string{name} + ".count").c_str(), "u32", std::to_string(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto scope = path_.element(name, i);
            fields(*this, values[i]);
        }
    }

private:
    // Empty gives 0 with no trailing space; otherwise the length, a space, then the raw bytes,
    // spaces and line breaks included: abc gives 3 abc.
    static std::string counted(const std::string& value) {
        return value.empty() ? "0" : std::to_string(value.size()) + " " + value;
    }
    void line(const char* name, std::string_view type, std::string_view value);

    // A reference: the caller's string must outlive the printer.
    std::string& out_;
    WireFieldPath path_{};
};

} // namespace wire
