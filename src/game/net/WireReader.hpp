/*
 * Fills a NetMessage from a received packet by acting as the visitor that the WireLayout field
 * lists call. base_ holds the packet offset of the record being read: record and array move it
 * relative to the current record, vector moves it to an absolute element block, and each restores
 * it afterwards. The same calls push and pop trail_, so a fault can name its path. Every check
 * ends in fail, which throws WireReadFailure with the absolute byte offset, the path and a reason,
 * and abandons the rest of the read.
 */
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include "net/WireError.hpp"
#include "net/WireLayout.hpp"

namespace wire {

// Thrown inside the reader at the first fault; decodeNetMessage turns it into a WireError.
struct WireReadFailure {
    // The offset held here is absolute within the packet, because fail adds base_ to the field's
    // offset.
    WireError error;
};

// Reads a message's fields out of a received packet and checks every one of them. Every byte it
// reads lies inside the packet: a record's fields are read only once the whole record is known to
// lie inside (the message image by the packet's length, vector elements by their block's bounds),
// and every reference is resolved and bounds-checked before it is followed.
class WireReader {
public:
    // A span only views the bytes, so the packet must outlive the reader; base_ starts at 0, where
    // the message image begins.
    explicit WireReader(std::span<const std::uint8_t> packet) : packet_{packet} {}

    // T may be an enumeration: the byte is range-checked before the cast, so chargeState 4 against
    // largest 3 fails and never becomes an out-of-range enumerator.
    template <class T>
    void u8(const char* name, std::size_t offset, T& value, std::uint8_t largest) {
        const auto byte = get<std::uint8_t>(offset);
        if (byte > largest) fail(name, offset, "value " + std::to_string(byte) + " is above the largest allowed, " + std::to_string(largest));
        value = static_cast<T>(byte);
    }
    // With ANY_U32 as largest the check cannot fire; PlayerData::MAX_ID is what narrows the ids.
    void u32(const char* name, std::size_t offset, std::uint32_t& value, std::uint32_t largest) {
        value = get<std::uint32_t>(offset);
        if (value > largest) fail(name, offset, "value " + std::to_string(value) + " is above the largest allowed, " + std::to_string(largest));
    }
    void u64(const char* name, std::size_t offset, std::uint64_t& value, std::uint64_t largest) {
        value = get<std::uint64_t>(offset);
        if (value > largest) fail(name, offset, "value " + std::to_string(value) + " is above the largest allowed, " + std::to_string(largest));
    }
    // Every 32-bit pattern is a valid int32, so nothing is refused and the name goes unused.
    void i32(const char*, std::size_t offset, std::int32_t& value) { value = get<std::int32_t>(offset); }
    // Unused floats are copied bit for bit, NaN and infinity included; only Finite ones are
    // refused.
    void f32(const char* name, std::size_t offset, float& value, FloatUse use) {
        value = get<float>(offset);
        if (use == FloatUse::Finite && !std::isfinite(value)) fail(name, offset, "float is not finite (NaN or infinity)");
    }
    // A bool byte other than 0 or 1 is refused: no sender that holds a real bool can write one.
    void flag(const char* name, std::size_t offset, bool& value) {
        const auto byte = get<std::uint8_t>(offset);
        if (byte > 1) fail(name, offset, "bool byte is " + std::to_string(byte) + ", not 0 or 1");
        value = byte == 1;
    }
    // Both 8-byte halves are copied unchecked; no value is refused.
    void view(const char*, std::size_t offset, SoundEventImage& value) {
        value.length = get<std::uint64_t>(offset);
        value.address = get<std::uint64_t>(offset + 8);
    }
    template <class Pointer>
    void nullRef(const char* name, std::size_t offset, Pointer& value) {
        // The 8 bytes must equal NULL_REFERENCE, the smallest int64; the member is then set to
        // nullptr, so no pointer value from the packet is kept.
        if (get<std::int64_t>(offset) != NULL_REFERENCE) fail(name, offset, "knight reference is not null");
        value = nullptr;
    }
    // The valid byte sits at offset and the value at offset + 8; when unset, the value bytes are
    // never read, so they may hold anything.
    void optionalU64(const char* name, std::size_t offset, std::optional<std::uint64_t>& value) {
        const auto valid = get<std::uint8_t>(offset);
        if (valid > 1) fail(name, offset, "optional's valid byte is " + std::to_string(valid) + ", not 0 or 1");
        if (valid == 1) value = get<std::uint64_t>(offset + 8);
        else value.reset();
    }

    // The 16 bytes hold a form byte at 0. The short form has 15 characters at 1; the long form has
    // a self-allocated byte at 1, a uint32 length at 4 and a self-relative int64 reference at 8.
    void str(const char* name, std::size_t offset, std::string& value) {
        const auto form = get<std::uint8_t>(offset);
        // memchr scans only the record's 15 bytes: "abc" followed by a zero gives "abc", and no
        // zero at all gives all 15.
        if (form == 1) { // short: up to the first zero, or all 15 bytes
            const auto* characters = packet_.data() + base_ + offset + 1;
            const auto* end = static_cast<const std::uint8_t*>(std::memchr(characters, 0, 15));
            value.assign(reinterpret_cast<const char*>(characters), end ? static_cast<std::size_t>(end - characters) : 15);
            return;
        }
        if (form != 0) fail(name, offset, "string form byte is " + std::to_string(form) + ", not 0 (long) or 1 (short)");
        checkNotSelfAllocated(name, offset + 1);
        const auto length = get<std::uint32_t>(offset + 4);
        const auto reference = get<std::int64_t>(offset + 8);
        if (reference == NULL_REFERENCE) {
            if (length != 0) fail(name, offset + 8, "string of " + std::to_string(length) + " bytes has a null reference");
            value.clear();
            return;
        }
        if (length == 0) fail(name, offset + 8, "empty string has a reference that is not null");
        // resolve returns a start in [0, size], so size - start cannot underflow. In a 200-byte
        // packet, start 190 with length 12 fails because only 10 bytes remain.
        const std::size_t start = resolve(name, offset + 8, reference);
        if (packet_.size() - start < length)
            fail(name, offset + 8, "string of " + std::to_string(length) + " bytes at byte " + std::to_string(start) + " runs past the end of the " + std::to_string(packet_.size()) + "-byte packet");
        value.assign(reinterpret_cast<const char*>(packet_.data() + start), length);
    }

    // Unlike str, there is no form byte: all 16 bytes are characters and one of them must be zero,
    // so at most 15 are kept.
    void name16(const char* name, std::size_t offset, std::string& value) {
        const auto* characters = packet_.data() + base_ + offset;
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(characters, 0, 16));
        if (end == nullptr) fail(name, offset, "name has no terminating zero within its 16 bytes");
        value.assign(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(end - characters));
    }

    // Offsets add up through nesting: the knight at 16 inside a player element has its health read
    // at element start + 16 + 0. An index of -1 marks a record in the path.
    template <class Fields>
    void record(const char* name, std::size_t offset, Fields&& fields) {
        const std::size_t outer = base_;
        base_ += offset;
        enter(name, -1);
        fields(*this);
        leave();
        base_ = outer;
    }

    // The wire carries no count, so values.size() fixes it. Element i lies at offset + i * stride:
    // for lastInputId, element 3 is at 72 + 24 = 96 within the record.
    template <class Array, class Fields>
    void array(const char* name, std::size_t offset, std::size_t stride, Array& values, Fields&& fields) {
        const std::size_t outer = base_;
        for (std::size_t i = 0; i < values.size(); ++i) {
            base_ = outer + offset + i * stride;
            enter(name, static_cast<int>(i));
            fields(*this, values[i]);
            leave();
        }
        base_ = outer;
    }

    // The 24-byte header holds a self-relative int64 at 0, the count at 8, the allocated count at
    // 12 and the self-allocated byte at 16. The checks run in this order, so the first failing one
    // is the one reported.
    template <class Vector, class Fields>
    void vector(const char* name, std::size_t offset, Vector& values, const VectorShape& shape, Fields&& fields) {
        const auto reference = get<std::int64_t>(offset);
        const auto count = get<std::uint32_t>(offset + 8);
        const auto allocated = get<std::uint32_t>(offset + 12);
        checkNotSelfAllocated(name, offset + 16);
        if (allocated != count)
            fail(name, offset + 12, "allocated count " + std::to_string(allocated) + " differs from the element count " + std::to_string(count));
        if (count > shape.maxCount)
            fail(name, offset + 8, std::to_string(count) + " elements, more than the " + std::to_string(shape.maxCount) + " allowed");
        if (reference == NULL_REFERENCE) {
            if (count != 0) fail(name, offset, std::to_string(count) + " elements behind a null reference");
            values.clear();
            return;
        }
        if (count == 0) fail(name, offset, "no elements but a reference that is not null");
        const std::size_t block = resolve(name, offset, reference);
        if (block % shape.alignment != 0)
            fail(name, offset, "element block at byte " + std::to_string(block) + " is not a multiple of " + std::to_string(shape.alignment));
        // Dividing avoids forming count * elementSize. In a 1000-byte packet with the block at
        // 200, 800 / 776 = 1, so two players fail.
        if ((packet_.size() - block) / shape.elementSize < count)
            fail(name, offset + 8, std::to_string(count) + " elements of " + std::to_string(shape.elementSize) + " bytes at byte " + std::to_string(block) + " do not fit in the " + std::to_string(packet_.size()) + "-byte packet");
        // resize comes only after every bound check. Existing elements are kept and refilled when
        // the same message is read again.
        values.resize(count);
        const std::size_t outer = base_;
        for (std::size_t i = 0; i < count; ++i) {
            // The element base is absolute, block plus i strides, rather than relative to the
            // header's record, because resolve yields packet offsets.
            base_ = block + i * shape.elementSize;
            enter(name, static_cast<int>(i));
            fields(*this, values[i]);
            leave();
        }
        base_ = outer;
    }

    // The path of the field being read, for messages ("players[1].knight.name").
    std::string path(const char* name) const;
    // The offset is absolute (base_ + offset) and the path comes from the trail, so one error
    // names both where and which field.
    [[noreturn]] void fail(const char* name, std::size_t offset, std::string reason) const {
        throw WireReadFailure{WireError{base_ + offset, path(name), std::move(reason)}};
    }

private:
    // memcpy copies sizeof(T) bytes in host byte order with no alignment requirement. get checks
    // nothing itself and relies on the bounds already set up for the record.
    template <class T>
    T get(std::size_t offset) const {
        T value;
        std::memcpy(&value, packet_.data() + base_ + offset, sizeof value);
        return value;
    }

    // Separate messages tell a corrupt byte from a set flag; either way only 0 passes.
    void checkNotSelfAllocated(const char* name, std::size_t offset) const {
        const auto byte = get<std::uint8_t>(offset);
        if (byte > 1) fail(name, offset, "self-allocated byte is " + std::to_string(byte) + ", not 0 or 1");
        if (byte == 1) fail(name, offset, "self-allocated byte is 1; it must be 0 on the wire");
    }

    // The packet offset a self-relative reference at `offset` points to, inside [0, size].
    std::size_t resolve(const char* name, std::size_t offset, std::int64_t reference) const {
        // The reference counts from the field's own absolute position: a field at 24 with
        // reference 100 points at byte 124. Bounding the reference by -field and size - field
        // lands the target in [0, size] without computing an out-of-range sum.
        const auto field = static_cast<std::int64_t>(base_ + offset);
        const auto size = static_cast<std::int64_t>(packet_.size());
        if (reference < -field || reference > size - field)
            fail(name, offset, "reference " + std::to_string(reference) + " points outside the " + std::to_string(size) + "-byte packet");
        return static_cast<std::size_t>(field + reference);
    }

    // Only eight levels are stored, but depth_ still counts deeper ones so that leave stays
    // balanced; path clamps to the stored levels.
    void enter(const char* name, int index) {
        if (depth_ < trail_.size()) trail_[depth_] = {name, index};
        ++depth_;
    }
    void leave() { --depth_; }

    struct Step {
        const char* name;
        int index; // element index, or -1 for a nested record
    };

    std::span<const std::uint8_t> packet_;
    std::size_t base_{0};            // packet offset of the record being read
    std::array<Step, 8> trail_{};    // the records entered, outermost first
    std::size_t depth_{0};
};

} // namespace wire
