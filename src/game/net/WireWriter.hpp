#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include "net/WireLayout.hpp"

namespace wire {

// Writes a message's fields into a packet in the exact layout of the wire: every field at its
// offset, vectors' element blocks and long strings' characters appended depth first, in field
// order, each block at its alignment. The buffer is zero-filled as it grows, so every gap byte
// of the packet is zero.
class WireWriter {
public:
    explicit WireWriter(std::vector<std::uint8_t>& out) : out_{out}, data_{out.data()} {}

    template <class T>
    void u8(const char*, std::size_t offset, const T& value, std::uint8_t) { put(offset, static_cast<std::uint8_t>(value)); }
    void u32(const char*, std::size_t offset, std::uint32_t value, std::uint32_t) { put(offset, value); }
    void u64(const char*, std::size_t offset, std::uint64_t value, std::uint64_t) { put(offset, value); }
    void i32(const char*, std::size_t offset, std::int32_t value) { put(offset, value); }
    void f32(const char*, std::size_t offset, float value, FloatUse) { put(offset, value); }
    void flag(const char*, std::size_t offset, bool value) { put(offset, static_cast<std::uint8_t>(value ? 1 : 0)); }
    void view(const char*, std::size_t offset, const SoundEventImage& value) {
        put(offset, value.length);
        put(offset + 8, value.address);
    }
    template <class Pointer>
    void nullRef(const char*, std::size_t offset, const Pointer&) { put(offset, NULL_REFERENCE); }
    void optionalU64(const char*, std::size_t offset, const std::optional<std::uint64_t>& value) {
        if (!value) return; // an unset optional is all zero
        put(offset, std::uint8_t{1});
        put(offset + 8, *value);
    }

    // 1 to 15 characters inline; otherwise the long form, the characters appended to the packet
    // (none, and the null reference, for the empty string). A short text holding a zero byte goes
    // in the long form too: inline, the zero would end it early for the reader.
    void str(const char*, std::size_t offset, const std::string& value) {
        const std::size_t at = base_ + offset;
        if (!value.empty() && value.size() <= 15 && value.find('\0') == std::string::npos) {
            data_[at] = 1;
            std::memcpy(data_ + at + 1, value.data(), value.size());
            return;
        }
        put(offset + 4, static_cast<std::uint32_t>(value.size()));
        if (value.empty()) {
            put(offset + 8, NULL_REFERENCE);
            return;
        }
        const std::size_t characters = grow(0, value.size());
        std::memcpy(data_ + characters, value.data(), value.size());
        put(offset + 8, static_cast<std::int64_t>(characters - (at + 8)));
    }

    // At most 15 bytes, so that a zero always ends the name within its 16.
    void name16(const char*, std::size_t offset, const std::string& value) {
        std::memcpy(data_ + base_ + offset, value.data(), std::min<std::size_t>(value.size(), 15));
    }

    template <class Fields>
    void record(const char*, std::size_t offset, Fields&& fields) {
        const std::size_t outer = base_;
        base_ += offset;
        fields(*this);
        base_ = outer;
    }

    template <class Array, class Fields>
    void array(const char*, std::size_t offset, std::size_t stride, const Array& values, Fields&& fields) {
        const std::size_t outer = base_;
        for (std::size_t i = 0; i < values.size(); ++i) {
            base_ = outer + offset + i * stride;
            fields(*this, values[i]);
        }
        base_ = outer;
    }

    template <class Vector, class Fields>
    void vector(const char*, std::size_t offset, const Vector& values, const VectorShape& shape, Fields&& fields) {
        const auto count = static_cast<std::uint32_t>(values.size());
        put(offset + 8, count);
        put(offset + 12, count); // allocated = count; the self-allocated byte stays 0
        if (count == 0) {
            put(offset, NULL_REFERENCE);
            return;
        }
        const std::size_t field = base_ + offset;
        const std::size_t block = grow(shape.alignment, count * shape.elementSize);
        put(offset, static_cast<std::int64_t>(block - field));
        const std::size_t outer = base_;
        for (std::size_t i = 0; i < count; ++i) {
            base_ = block + i * shape.elementSize;
            fields(*this, values[i]);
        }
        base_ = outer;
    }

private:
    template <class T>
    void put(std::size_t offset, T value) {
        std::memcpy(data_ + base_ + offset, &value, sizeof value);
    }

    // Appends `bytes` zero bytes, first padding to a multiple of `alignment` (0: none); returns
    // where they start.
    std::size_t grow(std::size_t alignment, std::size_t bytes) {
        const std::size_t start = alignment ? (out_.size() + alignment - 1) / alignment * alignment : out_.size();
        out_.resize(start + bytes);
        data_ = out_.data();
        return start;
    }

    std::vector<std::uint8_t>& out_; // the packet; grows as blocks are appended
    std::uint8_t* data_;             // out_.data(), renewed whenever out_ grows
    std::size_t base_{0};            // packet offset of the record being written
};

} // namespace wire
