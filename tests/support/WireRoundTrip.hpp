#pragma once
// The properties every packet must keep, accepted or not; the reader's fuzz target and the test
// over its seed corpus both check them. A refused packet must come with a reason. An accepted one
// must survive the way round: its re-encoding reads back as the same message and encodes to the
// same bytes again, and so does the text form of the message.

#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include "net/WireCodec.hpp"
#include "net/WireText.hpp"

// "" when the packet keeps every property, else which one broke.
inline std::string wireRoundTripFault(std::span<const std::uint8_t> packet) {
    WireError error;
    const auto message = decodeNetMessage(packet, error);
    if (!message) {
        if (error.reason.empty()) return "refused without a reason";
        if (error.offset > packet.size()) return "refused at byte " + std::to_string(error.offset) + ", past the packet";
        return "";
    }
    const std::vector<std::uint8_t> encoded = encodeNetMessage(*message);
    const auto again = decodeNetMessage(encoded, error);
    if (!again) return "its own re-encoding is refused: " + error.describe();
    if (encodeNetMessage(*again) != encoded) return "the re-encoding of the re-encoding differs";
    const std::string text = formatNetMessageText(*message);
    if (formatNetMessageText(*again) != text) return "the re-encoding reads back as a different message";
    NetMessage parsed;
    WireTextError textError;
    if (!parseNetMessageText(text, parsed, textError))
        return "its text form is refused at line " + std::to_string(textError.line) + ": " + textError.reason;
    if (encodeNetMessage(parsed) != encoded) return "its text form encodes to different bytes";
    return "";
}
