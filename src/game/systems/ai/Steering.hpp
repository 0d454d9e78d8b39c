#pragma once
// Steering toward, away from, or along a heading, for the opponents' tree. Angles in radians,
// world z-up: a heading h faces (cos h, sin h).

struct AI_CMP;
struct KnightCMP;
struct TransformCMP;

struct SteeringOutput {
    float throttle{0.0f}; // always 0 from the functions below
    float steer{0.0f};    // angular acceleration request, within [-10, 10]
};

// Wraps an angle into [-pi, pi] in place; exactly +-pi stays as it is.
void adjustAngleToPI(float& a);

// Turns toward AI_CMP::targetPoint.
SteeringOutput confront(AI_CMP& ai, TransformCMP& transform, KnightCMP& knight);
// Turns away from AI_CMP::targetPoint.
SteeringOutput avoid(AI_CMP& ai, TransformCMP& transform, KnightCMP& knight);
// Turns toward a heading.
SteeringOutput align(float desiredHeading, AI_CMP& ai, KnightCMP& knight);
