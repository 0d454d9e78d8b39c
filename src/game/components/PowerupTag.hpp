#pragma once

// A powerup barrel.
struct PowerupTag {};
