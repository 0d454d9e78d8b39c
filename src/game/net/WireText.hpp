#pragma once
// The text form of a network message for people who debug the protocol: one line per field,
// "<path> <type> <value>", in byte-offset order, starting with "index u8 <alternative>". It is
// the form of the protocol's golden-vector sidecars, without their "meta." lines.

#include <cstddef>
#include <string>
#include <string_view>
#include "net/NetMessage.hpp"

struct WireTextError {
    std::size_t line{0}; // 1-based line of the fault; 0 when the text ended too early
    std::string reason{};
};

std::string formatNetMessageText(const NetMessage& message);

// Reads the text form ("meta." lines are skipped). On false `error` says where and why.
bool parseNetMessageText(std::string_view text, NetMessage& message, WireTextError& error);
