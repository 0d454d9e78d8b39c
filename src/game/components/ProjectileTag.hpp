#pragma once

// A thrown lance.
struct ProjectileTag {};
