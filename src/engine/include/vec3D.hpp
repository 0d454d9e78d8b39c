#pragma once
#include <cmath>
#include <cstddef>

namespace vexil {

// A 3D vector. Its bytes travel inside network messages, so the layout is wire format:
// x, y, z, then a length cache and its valid flag that are always zero (20 bytes, alignment 4).
template <typename T>
struct vec3D {
    T x{};
    T y{};
    T z{};
    T cachedLength{};       // never set: kept for the wire layout
    bool lengthValid{false}; // never set: kept for the wire layout

    constexpr vec3D() = default;
    constexpr vec3D(T x_, T y_, T z_) : x{x_}, y{y_}, z{z_} {}

    T length() const { return lengthValid ? cachedLength : std::sqrt(x * x + y * y + z * z); }

    friend constexpr vec3D operator+(const vec3D& a, const vec3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr vec3D operator-(const vec3D& a, const vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr vec3D operator*(const vec3D& a, T s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr vec3D operator*(T s, const vec3D& a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr vec3D operator/(const vec3D& a, T s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr vec3D operator-() const { return {-x, -y, -z}; }
    constexpr vec3D& operator+=(const vec3D& b) { x += b.x; y += b.y; z += b.z; return *this; }
    constexpr vec3D& operator-=(const vec3D& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    constexpr vec3D& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
    // Equality compares coordinates only; the cache fields never carry meaning.
    friend constexpr bool operator==(const vec3D& a, const vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

static_assert(sizeof(vec3D<float>) == 20, "vec3D<float> is wire format: 20 bytes");
static_assert(alignof(vec3D<float>) == 4, "vec3D<float> is wire format: alignment 4");
static_assert(offsetof(vec3D<float>, cachedLength) == 12 && offsetof(vec3D<float>, lengthValid) == 16,
              "vec3D<float> wire layout: x, y, z, cachedLength, lengthValid");

} // namespace vexil
