// The effect recipes: each makes one emitter at a point and fills its particles, most values
// drawn at random. Within a particle the draws happen in a fixed order (the order of the fields
// in each recipe below), which keeps the game's rand() sequence, and so every effect, the same
// from run to run.

#include "systems/ParticleSYS.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "systems/IEffectRandom.hpp"

namespace {

using vec3 = ParticleSYS::vec3;
using Palette = std::span<const vexil::color>;

// Each palette's size is the modulus of its colour draw, so an added entry changes which colours
// come out but not how many draws an effect uses.
constexpr std::array<vexil::color, 5> HIT_COLORS{{{255, 50, 50, 255}, {255, 200, 0, 255}, {255, 120, 0, 255},
                                                   {255, 255, 50, 255}, {255, 80, 150, 255}}};
constexpr std::array<vexil::color, 5> DASH_BURST_COLORS{{{60, 140, 255, 255}, {150, 220, 255, 255}, {255, 255, 255, 255},
                                                         {80, 180, 255, 255}, {200, 230, 255, 255}}};
constexpr std::array<vexil::color, 5> POSITION_SWAP_COLORS{{{180, 60, 255, 255}, {100, 200, 255, 255}, {220, 100, 255, 255},
                                                            {60, 220, 255, 255}, {255, 150, 255, 255}}};
// This palette and the next go to bursts with perChannel set, so a particle may take r, g and b
// from three different entries.
constexpr std::array<vexil::color, 4> HIT_GIVEN_COLORS{{{255, 230, 100, 255}, {255, 200, 50, 255}, {255, 255, 255, 255},
                                                        {255, 150, 0, 255}}};
constexpr std::array<vexil::color, 4> HIT_RECEIVED_COLORS{{{255, 30, 30, 255}, {200, 0, 0, 255}, {255, 80, 0, 255},
                                                           {150, 0, 0, 255}}};
constexpr std::array<vexil::color, 5> SPRING_COLORS{{{100, 200, 255, 255}, {255, 255, 255, 255}, {150, 230, 255, 255},
                                                     {80, 160, 255, 255}, {200, 240, 255, 255}}};
constexpr std::array<vexil::color, 6> SCARECROW_COLORS{{{139, 90, 43, 255}, {205, 133, 63, 255}, {255, 165, 0, 255},
                                                        {210, 180, 140, 255}, {255, 200, 50, 255}, {160, 82, 45, 255}}};
constexpr std::array<vexil::color, 5> KNOCKBACK_AURA_COLORS{{{255, 120, 0, 255}, {255, 160, 50, 255}, {255, 80, 0, 255},
                                                             {255, 200, 100, 255}, {255, 140, 20, 255}}};
constexpr std::array<vexil::color, 5> SHIELD_AURA_COLORS{{{180, 210, 255, 255}, {150, 200, 255, 255}, {200, 230, 255, 255},
                                                          {100, 180, 255, 255}, {220, 240, 255, 255}}};
constexpr std::array<vexil::color, 5> HEALTH_REGEN_COLORS{{{50, 220, 50, 255}, {100, 255, 100, 255}, {0, 180, 80, 255},
                                                           {150, 255, 150, 255}, {200, 255, 100, 255}}};
constexpr std::array<vexil::color, 5> SPEED_BOOST_COLORS{{{255, 220, 0, 255}, {255, 255, 100, 255}, {255, 180, 0, 255},
                                                          {255, 255, 200, 255}, {255, 200, 50, 255}}};
constexpr std::array<vexil::color, 4> CONTROL_LOSS_COLORS{{{255, 30, 30, 255}, {200, 0, 0, 255}, {255, 80, 80, 255},
                                                           {255, 0, 50, 255}}};
constexpr std::array<vexil::color, 4> BOOT_KICK_COLORS{{{255, 80, 0, 255}, {255, 40, 0, 255}, {255, 140, 20, 255},
                                                        {255, 20, 20, 255}}};
constexpr std::array<vexil::color, 4> LANCE_TRAIL_COLORS{{{200, 200, 220, 255}, {255, 255, 255, 255}, {180, 200, 255, 255},
                                                          {220, 220, 240, 255}}};

// Single colours: ITEM_PICKUP_COLOR is wrapped in a one-entry palette, so its burst still calls
// below(1) once per particle and keeps its draw order.
constexpr vexil::color ITEM_PICKUP_COLOR{255, 230, 50, 255};
constexpr vexil::color SWAP_BEAM_COLOR{180, 60, 255, 255};
constexpr vexil::color DASH_PREVIEW_COLOR{60, 140, 255, 255};
constexpr vexil::color RAIN_COLOR{180, 200, 255, 255};
constexpr vexil::color CONFUSION_STAR_COLOR{255, 215, 0, 255};
// The three streak colours are used only by updateBoostAura, with no draw for the colour.
constexpr vexil::color STREAK_PALE{200, 255, 255, 255};
constexpr vexil::color STREAK_CYAN{0, 255, 255, 255};
constexpr vexil::color STREAK_WHITE{255, 255, 255, 255};

// R(n): one draw reduced modulo n, as a float.
float R(int n) { return static_cast<float>(IEffectRandom::instance().below(n)); }

// A value drawn as R(n) / divisor + offset.
struct Draw {
    // The modulus: R(n) yields 0 to n - 1.
    int n;
    float divisor;
    float offset;
    // Each call makes a fresh draw. For example {15, 100, 0.35f} gives 0.35 to 0.49 in steps of
    // 0.01.
    float operator()() const { return R(n) / divisor + offset; }
};

// One draw picks a whole entry. Every palette passed here has at least one entry.
vexil::color fromPalette(Palette palette) {
    return palette[static_cast<std::size_t>(IEffectRandom::instance().below(static_cast<int>(palette.size())))];
}

// Each of r, g and b from its own entry: a colour that may be no entry of the palette.
vexil::color channelsFromPalette(Palette palette) {
    // Three draws, always in r, g, b order. Whatever alpha c{} leaves is not shown, because draw
    // replaces every particle colour's alpha with one taken from its remaining life.
    const int n = static_cast<int>(palette.size());
    vexil::color c{};
    c.r = palette[static_cast<std::size_t>(IEffectRandom::instance().below(n))].r;
    c.g = palette[static_cast<std::size_t>(IEffectRandom::instance().below(n))].g;
    c.b = palette[static_cast<std::size_t>(IEffectRandom::instance().below(n))].b;
    return c;
}

// Lengths are computed here: vec3D's length cache belongs to the wire layout and stays untouched.
float lengthOf(const vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Continuous effects come every frame or every few frames; one-off effects mark an event.
enum class Use { Continuous, OneOff };

// Whether an effect of this use may take one more transform, emitter and record.
bool hasRoomFor(const vexil::EntityManager& em, Use use) {
    // One-off effects keep GAMEPLAY_MARGIN (128) free. Continuous effects keep both margins (256),
    // so they stop while one-off effects still fit.
    const std::size_t margin = ParticleSYS::GAMEPLAY_MARGIN + (use == Use::Continuous ? ParticleSYS::EVENT_MARGIN : 0);
    // The comparison is strict. A continuous effect needs more than 256 free slots: with 257 free
    // it runs, with 256 it does not.
    const auto roomIn = [margin](std::size_t used, std::size_t capacity) { return used + margin < capacity; };
    // Both the transform count and the emitter count are measured against this one compile-time
    // capacity.
    constexpr std::size_t poolCapacity = vexil::EntityManager::Storage::template Pool<ParticleCMP>::capacity();
    // The third test keeps the store's record reservation clear as well, since every effect is a
    // new entity.
    return roomIn(em.componentCount<TransformCMP>(), poolCapacity) && roomIn(em.componentCount<ParticleCMP>(), poolCapacity) &&
           roomIn(em.entityCount(), em.recordCapacity());
}

// A new emitter of `kind` at `at`, every slot dead until the recipe fills it; null when effects
// must leave the room to gameplay.
ParticleCMP* newEmitter(vexil::EntityManager& em, const vec3& at, ParticleType kind, Use use) {
    // The check comes before createEntity, so a refused effect leaves no entity behind.
    if (!hasRoomFor(em, use)) return nullptr;
    ParticleSYS::Entity& entity = em.createEntity();
    em.addComponent<TransformCMP>(entity, TransformCMP{at.x, at.y, at.z});
    ParticleCMP& emitter = em.addComponent<ParticleCMP>(entity);
    // The kind selects both the motion in tick and the shapes in draw.
    emitter.kind = kind;
    emitter.active = true;
    // The pointer is used at once. Every recipe fills its particles before it makes another
    // emitter.
    return &emitter;
}

// maxLife is set to the starting life, which lookOf divides by to fade the particle. alive lets
// integrate and draw take the slot.
void light(Particle& p, float life, const vec3& position, const vec3& velocity, float size, const vexil::color& colour) {
    p.life = life;
    p.maxLife = life;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.color = colour;
    p.alive = true;
}

// A burst: particles thrown out in every direction from around the point.
struct Burst {
    ParticleType kind;
    // At most 24, the particle slots of an emitter. The bursts below use 16 to 24.
    int count;
    Draw life;
    float spread; // start this far out from the point, in the throw's direction
    Draw speed;   // horizontal
    Draw rise;    // vertical speed
    Draw size;
    Palette palette;
    bool perChannel; // colour channels drawn one by one
};

// Bursts mark events: they are one-off effects.
void spawnBurst(vexil::EntityManager& em, const vec3& point, const Burst& burst) {
    // Bursts are checked with the one-off margin only.
    ParticleCMP* emitter = newEmitter(em, point, burst.kind, Use::OneOff);
    if (emitter == nullptr) return;
    for (int i = 0; i < burst.count; ++i) {
        // Per particle the draws run life, angle, speed, rise, size, colour. Reordering them
        // shifts the shared rand() sequence for every later effect.
        const float life = burst.life();
        // R(628) / 100 gives 0 to 6.27 rad, just under a full turn, in steps of 0.01.
        const float a = R(628) / 100.0f;
        const float speed = burst.speed();
        const float rise = burst.rise();
        const float size = burst.size();
        const vexil::color colour = burst.perChannel ? channelsFromPalette(burst.palette) : fromPalette(burst.palette);
        // spread is 0 in most bursts, so the particles start at the point itself. The spring uses
        // 0.2 and the scarecrow 0.3.
        const vec3 position{point.x + burst.spread * std::cos(a), point.y + burst.spread * std::sin(a), point.z};
        light(emitter->particles[i], life, position, {speed * std::cos(a), speed * std::sin(a), rise}, size, colour);
    }
}

// A ring of N particles around the point, turning counter-clockwise and rising.
struct Ring {
    ParticleType kind;
    int count;
    Draw life;
    Draw radius;
    Draw height;
    // Tangential speed, the same for every particle of the ring.
    float turn;
    Draw rise;
    Draw size;
    Palette palette;
};

void spawnRing(vexil::EntityManager& em, const vec3& point, const Ring& ring) {
    // Rings are status auras, so they use the continuous margin.
    ParticleCMP* emitter = newEmitter(em, point, ring.kind, Use::Continuous);
    if (emitter == nullptr) return;
    for (int i = 0; i < ring.count; ++i) {
        const float life = ring.life();
        // Evenly spaced angles plus up to 0.29 rad of jitter. With a count of 5, particle 2 sits
        // at 2.513 rad plus 0 to 0.29.
        const float b = static_cast<float>(i) / static_cast<float>(ring.count) * 6.2832f + R(30) / 100.0f;
        const float radius = ring.radius();
        const float height = ring.height();
        const float rise = ring.rise();
        const float size = ring.size();
        const vexil::color colour = fromPalette(ring.palette);
        const vec3 position{point.x + radius * std::cos(b), point.y + radius * std::sin(b), point.z + height};
        // (-sin b, cos b) is the counter-clockwise tangent at b. integrate never turns it, so each
        // particle moves off along that straight tangent while rising.
        const vec3 velocity{-ring.turn * std::sin(b), ring.turn * std::cos(b), rise};
        light(emitter->particles[i], life, position, velocity, size, colour);
    }
}

// A beam of 20 particles from `from` towards `to`, drifting towards `to`.
struct Beam {
    ParticleType kind;
    Draw life;
    Draw speed;
    Draw size;
    Palette palette;
};

void spawnBeam(vexil::EntityManager& em, const vec3& from, const vec3& to, const Beam& beam) {
    // 20 fits in the 24 particle slots.
    constexpr int COUNT = 20;
    ParticleCMP* emitter = newEmitter(em, from, beam.kind, Use::OneOff);
    if (emitter == nullptr) return;
    // The far end is kept on the emitter. Its transform holds `from`.
    emitter->target = to;
    const vec3 span = to - from;
    const float length = lengthOf(span) + 0.001f; // never zero: coinciding ends give a beam without a direction
    // Unit direction in the horizontal plane. For a span (3, 4, 0), length is 5.001 and d is about
    // (0.6, 0.8).
    const float dx = span.x / length, dy = span.y / length;
    // The horizontal perpendicular, to the left of d. For the span above it is about (-0.8, 0.6).
    const float nx = -span.y / length, ny = span.x / length;
    for (int i = 0; i < COUNT; ++i) {
        // t runs 0, 0.05 … 0.95, so no particle starts exactly at `to`.
        const float t = static_cast<float>(i) / static_cast<float>(COUNT);
        const float life = beam.life();
        // k lies in -0.2 to 0.19. It scatters a particle sideways and up from the line, and sets
        // its sideways drift.
        const float k = R(40) / 100.0f - 0.2f;
        const float speed = beam.speed();
        const float size = beam.size();
        const vexil::color colour = fromPalette(beam.palette);
        const vec3 position{from.x + t * span.x + 0.3f * k * nx, from.y + t * span.y + 0.3f * k * ny, from.z + t * span.z + 0.2f * k};
        // Vertical speed is 0. Beam kinds have no gravity, so the particles stay at the heights
        // they were given.
        const vec3 velocity{speed * dx + 0.5f * k * nx, speed * dy + 0.5f * k * ny, 0.0f};
        light(emitter->particles[i], life, position, velocity, size, colour);
    }
}

} // namespace

void ParticleSYS::spawnHitEffect(vexil::EntityManager& em, const vec3& point) const {
    // Lives of 0.35 to 0.49 s, speeds of 2.5 to 5.4, rises of 0.5 to 2.4 and sizes of 0.1 to 0.21.
    spawnBurst(em, point, {ParticleType::Sparks, 16, {15, 100, 0.35f}, 0.0f, {30, 10, 2.5f}, {20, 10, 0.5f}, {12, 100, 0.1f}, HIT_COLORS, false});
}

void ParticleSYS::spawnItemPickupEffect(vexil::EntityManager& em, const vec3& point) const {
    // One entry, so every pickup particle has the same colour.
    static constexpr std::array<vexil::color, 1> colour{ITEM_PICKUP_COLOR};
    spawnBurst(em, point, {ParticleType::ItemPickup, 24, {25, 100, 0.5f}, 0.0f, {40, 10, 3.0f}, {50, 10, 5.0f}, {15, 100, 0.2f}, colour, false});
}

void ParticleSYS::spawnDashBurst(vexil::EntityManager& em, const vec3& point) const {
    spawnBurst(em, point,
               {ParticleType::DashBurst, 18, {15, 100, 0.25f}, 0.0f, {35, 10, 2.0f}, {15, 10, 0.2f}, {10, 100, 0.09f}, DASH_BURST_COLORS, false});
}

void ParticleSYS::spawnPositionSwapBurst(vexil::EntityManager& em, const vec3& point) const {
    spawnBurst(em, point,
               {ParticleType::PositionSwapBurst, 18, {20, 100, 0.3f}, 0.0f, {30, 10, 2.5f}, {20, 10, 0.3f}, {10, 100, 0.1f},
                POSITION_SWAP_COLORS, false});
}

void ParticleSYS::spawnHitGivenEffect(vexil::EntityManager& em, const vec3& point) const {
    // perChannel is true here and in the hit-received burst, so their colours mix palette
    // channels.
    spawnBurst(em, point,
               {ParticleType::HitGiven, 24, {20, 100, 0.4f}, 0.0f, {50, 10, 5.0f}, {40, 10, 2.0f}, {15, 100, 0.15f}, HIT_GIVEN_COLORS, true});
}

void ParticleSYS::spawnHitReceivedEffect(vexil::EntityManager& em, const vec3& point) const {
    spawnBurst(em, point,
               {ParticleType::HitReceived, 24, {25, 100, 0.5f}, 0.0f, {40, 10, 4.0f}, {30, 10, 1.0f}, {20, 100, 0.18f}, HIT_RECEIVED_COLORS,
                true});
}

void ParticleSYS::spawnSpringEffect(vexil::EntityManager& em, const vec3& point) const {
    // Starts 0.2 out from the point and rises at 3 to 6.9, faster than it spreads (1 to 2.9).
    spawnBurst(em, point,
               {ParticleType::SpringEffect, 16, {20, 100, 0.4f}, 0.2f, {20, 10, 1.0f}, {40, 10, 3.0f}, {10, 100, 0.1f}, SPRING_COLORS, false});
}

void ParticleSYS::spawnScarecrowExplosion(vexil::EntityManager& em, const vec3& point) const {
    spawnBurst(em, point,
               {ParticleType::ScarecrowExplosion, 20, {30, 100, 0.5f}, 0.3f, {30, 10, 2.0f}, {40, 10, 1.5f}, {12, 100, 0.12f},
                SCARECROW_COLORS, false});
}

void ParticleSYS::spawnKnockbackAura(vexil::EntityManager& em, const vec3& point) const {
    // Five particles, 0.55 to 0.79 out and 0.3 to 0.89 up, circling at 1 unit per second.
    spawnRing(em, point,
              {ParticleType::KnockbackAura, 5, {15, 100, 0.5f}, {25, 100, 0.55f}, {60, 100, 0.3f}, 1.0f, {10, 100, 0.3f}, {6, 100, 0.09f},
               KNOCKBACK_AURA_COLORS});
}

void ParticleSYS::spawnShieldAura(vexil::EntityManager& em, const vec3& point) const {
    spawnRing(em, point,
              {ParticleType::ShieldAura, 6, {15, 100, 0.5f}, {20, 100, 0.7f}, {60, 100, 0.3f}, 1.0f, {10, 100, 0.2f}, {6, 100, 0.09f},
               SHIELD_AURA_COLORS});
}

void ParticleSYS::spawnHealthRegenAura(vexil::EntityManager& em, const vec3& point) const {
    spawnRing(em, point,
              {ParticleType::HealthRegenAura, 5, {20, 100, 0.6f}, {30, 100, 0.5f}, {80, 100, 0.0f}, 0.8f, {10, 100, 0.5f}, {6, 100, 0.08f},
               HEALTH_REGEN_COLORS});
}

void ParticleSYS::spawnControlLossBeam(vexil::EntityManager& em, const vec3& from, const vec3& to) const {
    // Drift of 1.5 to 2.4 units per second towards `to`, with lives of 0.45 to 0.59 s.
    spawnBeam(em, from, to, {ParticleType::ControlLossBeam, {15, 100, 0.45f}, {10, 10, 1.5f}, {6, 100, 0.07f}, CONTROL_LOSS_COLORS});
}

void ParticleSYS::spawnBootKickBeam(vexil::EntityManager& em, const vec3& from, const vec3& to) const {
    spawnBeam(em, from, to, {ParticleType::BootKickBeam, {15, 100, 0.4f}, {15, 10, 2.0f}, {6, 100, 0.08f}, BOOT_KICK_COLORS});
}

void ParticleSYS::spawnItemSparks(vexil::EntityManager& em, const vec3& point) const {
    // Barrel sparks reuse the Sparks kind but count as continuous: two particles per call.
    ParticleCMP* emitter = newEmitter(em, point, ParticleType::Sparks, Use::Continuous);
    if (emitter == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        const float life = R(10) / 20.0f + 0.2f;
        // Horizontal speed from -2 to 1.96 on each axis.
        const float vx = (R(100) / 100.0f - 0.5f) * 4.0f;
        const float vy = (R(100) / 100.0f - 0.5f) * 4.0f;
        const float vz = R(100) / 20.0f + 1.0f;
        const float size = R(10) / 100.0f + 0.05f;
        // Green ranges over 100 to 199, which stays within a byte.
        const vexil::color colour{255, static_cast<std::uint8_t>(R(100) + 100.0f), 0, 255};
        light(emitter->particles[i], life, point, {vx, vy, vz}, size, colour);
    }
}

void ParticleSYS::spawnSwapBeam(vexil::EntityManager& em, const vec3& point) const {
    // A one-off effect that fills every particle slot of the emitter, each for exactly 1 s.
    ParticleCMP* emitter = newEmitter(em, point, ParticleType::SwapBeam, Use::OneOff);
    if (emitter == nullptr) return;
    for (Particle& p : emitter->particles) {
        const float a = R(628) / 100.0f;
        const float radius = R(15) / 10.0f;
        // Rises at 15 to 34 units per second. SwapBeam's motion keeps the vertical speed and adds
        // no gravity.
        const float rise = R(20) + 15.0f;
        const float size = R(10) / 100.0f + 0.3f;
        light(p, 1.0f, {point.x + radius * std::cos(a), point.y + radius * std::sin(a), point.z}, {0.0f, 0.0f, rise}, size, SWAP_BEAM_COLOR);
    }
}

void ParticleSYS::spawnDashPreview(vexil::EntityManager& em, const vec3& point) const {
    // The particles live 0.1 s, so the preview lasts only while its caller keeps making new ones.
    ParticleCMP* emitter = newEmitter(em, point, ParticleType::DashPreview, Use::Continuous);
    if (emitter == nullptr) return;
    for (int i = 0; i < 5; ++i) {
        const float a = R(628) / 100.0f;
        // Up to 2.9 above the point, on a circle of radius 0.8.
        const float height = R(30) / 10.0f;
        const vec3 position{point.x + 0.8f * std::cos(a), point.y + 0.8f * std::sin(a), point.z + height};
        light(emitter->particles[i], 0.1f, position, {0.0f, 0.0f, 2.0f}, 0.15f, DASH_PREVIEW_COLOR);
    }
}

void ParticleSYS::spawnRainDropChunk(vexil::EntityManager& em) const {
    // The emitter sits at the origin. The drop positions below are world coordinates spread over
    // -50 to 49.9 on x and y.
    ParticleCMP* emitter = newEmitter(em, {}, ParticleType::RainDrop, Use::Continuous);
    if (emitter == nullptr) return;
    for (Particle& p : emitter->particles) {
        const float x = R(1000) / 10.0f - 50.0f;
        const float y = R(1000) / 10.0f - 50.0f;
        // Starts 25 to 34.9 up and falls at 35 to 44.9 plus gravity. A drop starting at 30 and
        // falling at 40 reaches z = 0 in about 0.74 s, where integrate ends it, well before its
        // 1.5 s life.
        const float z = R(100) / 10.0f + 25.0f;
        const float vx = R(10) / 10.0f - 2.0f;
        const float vy = R(20) / 10.0f - 5.0f;
        const float vz = -35.0f - R(100) / 10.0f;
        const float size = p.size; // rain keeps the default size: drawn as a streak, not a shape
        light(p, 1.5f, {x, y, z}, {vx, vy, vz}, size, RAIN_COLOR);
    }
}

void ParticleSYS::spawnConfusionStar(vexil::EntityManager& em, const vec3& point, float time) const {
    // No random draws: the stars' places depend only on `time`, so they keep the rand() sequence
    // untouched.
    ParticleCMP* emitter = newEmitter(em, point, ParticleType::ConfusionStar, Use::Continuous);
    if (emitter == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        // The three stars are a third of a turn apart and advance 5 rad per second of `time`.
        const float b = 2.0944f * static_cast<float>(i) + 5.0f * time;
        const vec3 position{point.x + 0.6f * std::cos(b), point.y + 0.6f * std::sin(b),
                            point.z + 2.4f + 0.15f * std::sin(static_cast<float>(i) + 8.0f * time)};
        // No velocity and a life of 0.2 s. ConfusionStar's motion is all zero, so a star stays
        // where it was put until a later status pass places new ones.
        light(emitter->particles[i], 0.2f, position, {}, 0.15f, CONFUSION_STAR_COLOR);
    }
}

void ParticleSYS::spawnBoostSpeedPulse(vexil::EntityManager& em, const vec3& point, float heading) const {
    // Four particles thrown backwards at 3 to 5.4 units per second.
    ParticleCMP* emitter = newEmitter(em, point, ParticleType::BoostSpeedPulse, Use::Continuous);
    if (emitter == nullptr) return;
    const vec3 forward{std::cos(heading), std::sin(heading), 0.0f};
    const vec3 left{-std::sin(heading), std::cos(heading), 0.0f};
    for (int i = 0; i < 4; ++i) {
        const float life = R(8) / 100.0f + 0.12f;
        const float side = (R(200) / 100.0f - 1.0f) * 1.2f;
        const float ahead = R(70) / 100.0f;
        const float lift = R(50) / 100.0f - 0.25f;
        const float speed = R(25) / 10.0f + 3.0f;
        const float size = R(7) / 100.0f + 0.09f;
        const vexil::color colour = fromPalette(SPEED_BOOST_COLORS);
        // The sideways offset shrinks with distance ahead. At ahead = 0.69 it is scaled by 0.586,
        // so the lines close in towards the front.
        vec3 position = point + left * (side * (1.0f - 0.6f * ahead)) + forward * (0.4f * ahead);
        position.z += lift;
        light(emitter->particles[i], life, position, forward * -speed, size, colour);
    }
}

void ParticleSYS::spawnLanceTrail(vexil::EntityManager& em, const vec3& point, float angle) const {
    ParticleCMP* emitter = newEmitter(em, point, ParticleType::LanceTrail, Use::Continuous);
    if (emitter == nullptr) return;
    // (-s, c) is the lance's left and (c, s) its heading.
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        const float life = R(10) / 100.0f + 0.15f;
        const float side = (R(100) / 100.0f - 0.5f) * 0.3f;
        // Offset sideways by up to 0.15 and moved up to 0.19 behind the lance along its heading.
        const float x = point.x - side * s - (R(20) / 100.0f) * c;
        const float y = point.y + side * c - (R(20) / 100.0f) * s;
        const float z = point.z + R(20) / 100.0f - 0.1f;
        const float drift = R(10) / 10.0f + 0.5f;
        // Drifts backwards at 0.5 to 1.4, with a small jitter of -0.1 to 0.09 on each axis.
        const float vx = -drift * c + R(20) / 100.0f - 0.1f;
        const float vy = -drift * s + R(20) / 100.0f - 0.1f;
        const float size = R(5) / 100.0f + 0.06f;
        const vexil::color colour = fromPalette(LANCE_TRAIL_COLORS);
        light(emitter->particles[i], life, {x, y, z}, {vx, vy, 0.0f}, size, colour);
    }
}

void ParticleSYS::spawnBoostPulse(vexil::EntityManager& em, const vec3& point, const vec3& velocity) const {
    static constexpr std::array<vexil::color, 3> DIRT_PALETTE{{{140, 100, 70, 255}, {190, 150, 110, 255}, {100, 95, 85, 255}}};
    // lengthOf yields NaN or infinity for such a velocity. Either one fails isfinite and is
    // treated as a standstill.
    const float measured = lengthOf(velocity);
    // A standstill, or a velocity that is no number, has no direction: the dust then rises in place.
    const float speed = std::isfinite(measured) ? measured : 0.0f;
    // Size, life, spread and count all scale with k. At a speed of 30, k = 1 and count = 20. At
    // 60, k = 2 and 40 is capped to 24. At 0, k = 0.4 and count = 8, with d = (0, 0), so the dust
    // only rises.
    const float k = std::clamp(speed / 30.0f, 0.4f, 2.5f);
    const int count = std::min(24, static_cast<int>(20.0f * k));
    const float dx = speed > 0.0f ? velocity.x / speed : 0.0f;
    const float dy = speed > 0.0f ? velocity.y / speed : 0.0f;
    const float nx = -dy, ny = dx;

    // The emitter's transform is placed at this lowered point. integrate bounces BoostPulse on its
    // transform's z, so the dust bounces 0.8 below the knight.
    const vec3 ground{point.x, point.y, point.z - 0.8f};
    ParticleCMP* emitter = newEmitter(em, ground, ParticleType::BoostPulse, Use::Continuous);
    // count and direction are computed before the room check, but no random draw happens unless
    // the emitter is made.
    if (emitter == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const float life = (R(30) / 100.0f + 0.2f) * k;
        const float across = (R(100) / 100.0f - 0.5f) * 2.0f * k;
        const float rise = (R(50) / 10.0f + 2.5f) * k;
        const float back = (R(30) / 10.0f + 1.5f) * k;
        const float size = (R(40) / 1000.0f + 0.02f) * k;
        const vexil::color colour = fromPalette(DIRT_PALETTE);
        light(emitter->particles[i], life, {point.x + across * nx, point.y + across * ny, ground.z}, {-back * dx, -back * dy, rise}, size,
              colour);
    }
}

void ParticleSYS::updateBoostAura(vexil::EntityManager& em, const Entity& knight, const vec3& velocity, float dt) const {
    const float speed = lengthOf(velocity);
    // The negated test also rejects a NaN speed. Every division by speed below therefore has speed
    // ≥ 1.5.
    if (!(speed >= 1.5f) || !knight.hasComponent<TransformCMP>()) return;
    // At a speed of 30, k = 1.5, so an aura is due once the timer passes 0.008 s and a stream once
    // it passes 0.0067 s.
    const float k = std::clamp(speed / 20.0f, 0.8f, 2.5f);
    const float dx = velocity.x / speed, dy = velocity.y / speed;
    const float nx = -dy, ny = dx;
    const TransformCMP& transform = em.getComponent<TransformCMP>(knight);
    const vec3 at{transform.x, transform.y, transform.z};

    // These timers live in one singleton component and are shared by every charging knight. Each
    // call adds its dt, so with several knights they fill faster.
    EffectCadenceCMP& cadence = em.getSingletonComponent<EffectCadenceCMP>();
    cadence.boostAuraTimer += dt;
    if (cadence.boostAuraTimer > 0.012f / k) {
        // The timer is set back to zero rather than reduced, so one call makes at most one aura
        // however large dt is.
        cadence.boostAuraTimer = 0.0f;
        if (ParticleCMP* aura = newEmitter(em, at, ParticleType::BoostAura, Use::Continuous)) {
            for (int i = 0; i < 16; ++i) {
                const float life = R(4) / 100.0f + 0.015f;
                // An angle of -1.8 to 1.78 rad around the direction of travel. 0.45 is added to
                // the distance along it, so the streaks sit mostly ahead of the knight.
                const float theta = (R(200) / 100.0f - 1.0f) * 1.8f;
                const float radius = R(60) / 100.0f + 0.2f;
                const float along = radius * std::cos(theta) + 0.45f;
                const float across = radius * std::sin(theta);
                const float height = at.z + 0.1f + R(200) / 100.0f;
                const float swerve = (R(20) / 10.0f + 1.0f) * std::sin(theta);
                const float size = (R(30) / 100.0f + 0.2f) * k;
                const vec3 position{at.x + along * dx + across * nx, at.y + along * dy + across * ny, height};
                // Drifts at 70 % of the knight's speed along its direction, swerving sideways with
                // sin(theta).
                const vec3 drift{0.7f * speed * dx + swerve * nx, 0.7f * speed * dy + swerve * ny, 0.0f};
                // Particles 0, 3, 6, 9, 12 and 15 take the pale colour, the rest cyan.
                light(aura->particles[i], life, position, drift, size, i % 3 == 0 ? STREAK_PALE : STREAK_CYAN);
            }
            // Slots 16 to 19 take four short-lived white streaks moving at the knight's full
            // speed, 0.5 ahead of it.
            for (int i = 16; i < 20; ++i) {
                const float life = R(2) / 100.0f + 0.01f;
                const float height = at.z + 0.2f + R(100) / 100.0f;
                light(aura->particles[i], life, {at.x + 0.5f * dx, at.y + 0.5f * dy, height}, {speed * dx, speed * dy, 0.0f}, 0.4f * k,
                      STREAK_WHITE);
            }
        }
    }

    cadence.boostStreamTimer += dt;
    // The stream has its own timer with a threshold of 0.01 / k, also reset to zero when it fires.
    if (cadence.boostStreamTimer > 0.01f / k) {
        cadence.boostStreamTimer = 0.0f;
        if (ParticleCMP* stream = newEmitter(em, at, ParticleType::BoostStream, Use::Continuous)) {
            for (int i = 0; i < 10; ++i) {
                const float side = IEffectRandom::instance().below(2) == 1 ? -1.0f : 1.0f; // odd draws go left
                const float out = R(100) / 100.0f + 0.6f;
                const float height = at.z + R(220) / 100.0f;
                // Ten streaks 0.6 to 1.59 out to either side, thrown backwards at 40 × k units per
                // second, with lives of 0.2 × k s.
                light(stream->particles[i], 0.2f * k, {at.x + side * out * nx, at.y + side * out * ny, height},
                      {-40.0f * k * dx, -40.0f * k * dy, 0.0f}, 0.02f, STREAK_WHITE);
            }
        }
    }
}
