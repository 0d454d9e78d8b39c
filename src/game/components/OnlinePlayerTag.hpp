#pragma once

// A remote player's knight in online play.
struct OnlinePlayerTag {};
