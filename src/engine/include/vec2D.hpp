#pragma once
#include <cmath>

namespace vexil {

// A 2D vector (pixel positions, the window content scale); same shape as vec3D: 16 bytes.
template <typename T>
struct vec2D {
    T x{};
    T y{};
    T cachedLength{};        // never set
    bool lengthValid{false}; // never set

    constexpr vec2D() = default;
    constexpr vec2D(T x_, T y_) : x{x_}, y{y_} {}

    T length() const { return lengthValid ? cachedLength : std::sqrt(x * x + y * y); }

    friend constexpr vec2D operator+(const vec2D& a, const vec2D& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr vec2D operator-(const vec2D& a, const vec2D& b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr vec2D operator*(const vec2D& a, T s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(const vec2D& a, const vec2D& b) { return a.x == b.x && a.y == b.y; }
};

static_assert(sizeof(vec2D<float>) == 16, "vec2D<float> is 16 bytes");

} // namespace vexil
