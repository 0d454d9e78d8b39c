#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "net/WireFieldPath.hpp"
#include "net/WireLayout.hpp"

namespace wire {

// Thrown inside the parser at the first fault; parseNetMessageText turns it into a WireTextError.
struct WireTextFailure {
    std::size_t line; // 1-based line of the text, 0 when the text ended too early
    std::string reason;
};

// Reads a message's fields from the text form, one line per field, in exactly the order and with
// exactly the paths and types the printer writes. Lines starting with "meta." are skipped. A text
// value "<n> <characters>" is exactly n bytes, whatever they are (spaces, even line breaks). Values
// are held to the same limits as the binary reader's, so what parses also encodes to a packet that
// the reader accepts.
class WireTextParser {
public:
    explicit WireTextParser(std::string_view text);

    // The alternative named by the first line ("index u8 N").
    std::size_t index();
    // Fails when lines are left after the message.
    void finish();

    template <class T>
    void u8(const char* name, std::size_t, T& value, std::uint8_t largest) {
        value = static_cast<T>(unsignedValue(name, "u8", largest));
    }
    void u32(const char* name, std::size_t, std::uint32_t& value, std::uint32_t largest) {
        value = static_cast<std::uint32_t>(unsignedValue(name, "u32", largest));
    }
    void u64(const char* name, std::size_t, std::uint64_t& value, std::uint64_t largest) {
        value = unsignedValue(name, "u64", largest);
    }
    void i32(const char* name, std::size_t, std::int32_t& value);
    void f32(const char* name, std::size_t, float& value, FloatUse use);
    void flag(const char* name, std::size_t, bool& value) { value = unsignedValue(name, "bool", 1) == 1; }
    void str(const char* name, std::size_t, std::string& value) { value = counted(name, "str", ~std::size_t{0}); }
    void name16(const char* name, std::size_t, std::string& value) { value = counted(name, "name16", 15); }
    void view(const char* name, std::size_t, SoundEventImage& value);
    template <class Pointer>
    void nullRef(const char* name, std::size_t, Pointer& value) {
        expectNull(name);
        value = nullptr;
    }
    void optionalU64(const char* name, std::size_t, std::optional<std::uint64_t>& value);

    template <class Fields>
    void record(const char* name, std::size_t, Fields&& fields) {
        const auto scope = path_.record(name);
        fields(*this);
    }

    template <class Array, class Fields>
    void array(const char* name, std::size_t, std::size_t, Array& values, Fields&& fields) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto scope = path_.element(name, i);
            fields(*this, values[i]);
        }
    }

    template <class Vector, class Fields>
    void vector(const char* name, std::size_t, Vector& values, const VectorShape& shape, Fields&& fields) {
        const std::string count = std::string{name} + ".count";
        const auto elements = static_cast<std::size_t>(unsignedValue(count.c_str(), "u32", shape.maxCount));
        // Grown as the elements are read: a count of billions in a text of a few lines is refused
        // where its lines run out, not by an allocation of hundreds of gigabytes.
        values.resize(std::min(values.size(), elements));
        for (std::size_t i = 0; i < elements; ++i) {
            if (i == values.size()) values.emplace_back();
            const auto scope = path_.element(name, i);
            fields(*this, values[i]);
        }
    }

private:
    // Moves past "<path of name> <type> " at the start of the next field line.
    void take(const char* name, std::string_view type);
    // The rest of the current line; moves to the next line.
    std::string_view restOfLine();
    void skipMetaLines();
    std::uint64_t unsignedValue(const char* name, std::string_view type, std::uint64_t largest);
    std::string counted(const char* name, std::string_view type, std::size_t longest);
    void expectNull(const char* name);
    [[noreturn]] void fail(std::string reason) const;

    std::string_view text_;
    std::size_t position_{0}; // next byte to read
    std::size_t line_{1};     // number of the line `position_` is on
    std::size_t current_{0};  // number of the line of the field being read, for messages
    WireFieldPath path_{};
};

} // namespace wire
