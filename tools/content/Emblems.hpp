#pragma once
// Heraldic pieces shared by the generated pictures: shields, lances, stars, knights' heads.

#include <vector>
#include "Canvas.hpp"

namespace content {

namespace palette {
inline constexpr Rgba navy{22, 34, 74};
inline constexpr Rgba royal{40, 84, 170};
inline constexpr Rgba gold{236, 188, 66};
inline constexpr Rgba goldDark{146, 98, 22};
inline constexpr Rgba crimson{178, 38, 50};
inline constexpr Rgba cream{250, 241, 218};
inline constexpr Rgba ink{24, 18, 30};
inline constexpr Rgba white{255, 255, 255};
inline constexpr Rgba steel{176, 186, 198};
} // namespace palette

inline constexpr float pi = 3.14159265358979f;

// The outline of a heater shield of the given width and height centred on `centre`.
std::vector<Point> shieldOutline(Point centre, float width, float height);
// A shield with a border and a field quartered by a cross.
void drawShield(Canvas& canvas, Point centre, float width, float height, Rgba field, Rgba border, Rgba cross);
// A tournament lance from its butt to its tip: shaft, hand guard and a blunt point.
void drawLance(Canvas& canvas, Point butt, Point tip, float thickness, Rgba shaft, Rgba guard);
// A star with `points` tips.
std::vector<Point> starOutline(Point centre, float outerRadius, float innerRadius, int points, float rotation = -pi / 2);

// The round badge of a 240 × 240 portrait, with the sitter's shoulders in front of it.
void drawPortraitBadge(Canvas& canvas, Rgba badge, Rgba shoulders);

// A knight's portrait on a round badge, filling a 240 × 240 canvas.
struct KnightLook {
    Rgba badge;
    Rgba helmet;
    Rgba plume;
    Rgba visor;
    enum class Crest { Plume, Horns, Goggles, Crown } crest{Crest::Plume};
};
void drawKnightFace(Canvas& canvas, const KnightLook& look);

// Deterministic pseudo-random numbers for scattering stars and crowds.
class Scatter {
public:
    explicit Scatter(unsigned seed) : state_{seed * 2654435761u + 12345u} {}
    float next() { // in [0, 1)
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float between(float low, float high) { return low + (high - low) * next(); }

private:
    unsigned state_;
};

} // namespace content
