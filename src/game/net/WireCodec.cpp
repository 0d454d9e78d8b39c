/*
 * Turns a NetMessage into a fixed-size packet and back. Byte 0 holds the variant's alternative
 * index, and the alternative's fields go out or come in as one record at RECORD_OFFSET through the
 * shared alternativeFields walk, so writer and reader follow one layout.
 */
#include "net/WireCodec.hpp"
#include "net/WireReader.hpp"
#include "net/WireWriter.hpp"

void encodeNetMessage(const NetMessage& message, std::vector<std::uint8_t>& out) {
    out.clear();
    // Clearing and then resizing zero-fills all MESSAGE_SIZE bytes while the buffer keeps its
    // capacity.
    out.resize(wire::MESSAGE_SIZE);
    out[0] = static_cast<std::uint8_t>(message.index());
    wire::WireWriter writer{out};
    std::visit([&](const auto& alternative) {
        writer.record("", wire::RECORD_OFFSET, [&](wire::WireWriter& w) { wire::alternativeFields(w, alternative); });
    }, message);
}

std::vector<std::uint8_t> encodeNetMessage(const NetMessage& message) {
    std::vector<std::uint8_t> out;
    encodeNetMessage(message, out);
    return out;
}

bool decodeNetMessage(std::span<const std::uint8_t> packet, NetMessage& message, WireError& error) {
    if (packet.empty()) {
        error = {0, "", "empty packet (invalid range)"};
        return false;
    }
    if (packet.size() < wire::MESSAGE_SIZE) {
        error = {packet.size(), "", "packet of " + std::to_string(packet.size()) + " bytes is shorter than the 128-byte message"};
        return false;
    }
    if (packet[0] >= wire::ALTERNATIVES) {
        error = {0, "index", "alternative index " + std::to_string(packet[0]) + " is not 0 to 3"};
        return false;
    }
    // The alternative is set before reading so that the visit below reads into the right variant
    // member.
    wire::selectAlternative(message, packet[0]);
    wire::WireReader reader{packet};
    try {
        std::visit([&](auto& alternative) {
            reader.record("", wire::RECORD_OFFSET, [&](wire::WireReader& r) { wire::alternativeFields(r, alternative); });
        }, message);
    } catch (const wire::WireReadFailure& failure) {
        error = failure.error;
        return false;
    }
    return true;
}

std::optional<NetMessage> decodeNetMessage(std::span<const std::uint8_t> packet, WireError& error) {
    NetMessage message;
    if (!decodeNetMessage(packet, message, error)) return std::nullopt;
    return message;
}
