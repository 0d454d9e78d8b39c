#pragma once
#include <cstdint>

namespace vexil {

// An RGBA colour, one byte a channel, 0 to 255. OpenGL receives each channel divided by 255.
struct color {
    std::uint8_t r{0};
    std::uint8_t g{0};
    std::uint8_t b{0};
    std::uint8_t a{255};

    friend constexpr bool operator==(const color&, const color&) = default;
};

static_assert(sizeof(color) == 4, "color is four bytes: r, g, b, a");

inline constexpr color Black{0, 0, 0, 255};
inline constexpr color White{255, 255, 255, 255};
inline constexpr color DarkGray{80, 80, 80, 255};
inline constexpr color LightGray{200, 200, 200, 255};
inline constexpr color DarkBlue{0, 82, 172, 255};
inline constexpr color Red{230, 41, 55, 255};
inline constexpr color Green{0, 228, 48, 255};
inline constexpr color Yellow{255, 255, 0, 255};

} // namespace vexil
