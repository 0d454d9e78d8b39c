#pragma once

// The local player's knight.
struct PlayerTag {};
