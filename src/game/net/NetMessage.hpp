#pragma once
#include <variant>
#include "net/ConnectionResponse.hpp"
#include "net/DataClientToServer.hpp"
#include "net/DataServerToClient.hpp"
#include "net/RoomNumber.hpp"

// The one message type exchanged with the game server: every packet carries exactly one. The
// alternative's position is its index on the wire (byte 0 of the packet).
using NetMessage = std::variant<ConnectionResponse, DataServerToClient, DataClientToServer, RoomNumber>;
