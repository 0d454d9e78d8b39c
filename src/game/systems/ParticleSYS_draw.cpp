// Drawing the particles: each kind is a few spheres, cubes or 3D lines in the renderer's y-up
// space, faded by the particle's remaining life.

#include "systems/ParticleSYS.hpp"

#include <algorithm>
#include <cstdint>

#include "Graphics/IRenderer.hpp"

namespace {

using vexil::TypeList;
using vec3 = ParticleSYS::vec3;

constexpr vexil::color HALO_WHITE{255, 255, 255, 255};
constexpr vexil::color HALO_STRAW{150, 70, 20, 255};

// World (z up) to render space (y up).
vec3 toRender(const vec3& p) { return {p.x, p.z, p.y}; }

// What every shape of one particle shares: where it is and how faded it is.
struct Look {
    const Particle& particle;
    float ratio;       // life left over life at spawn
    int alpha;         // 255 at full life down to 0
    vexil::color tint; // the particle's colour at that alpha

    vexil::color withAlpha(const vexil::color& c, float share) const {
        return {c.r, c.g, c.b, static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(alpha) * share))};
    }
    // The particle's own colour at a share of its alpha.
    vexil::color glow(float share) const { return withAlpha(particle.color, share); }
    vec3 at() const { return toRender(particle.position); }
    // The tail end `length` velocities behind the particle.
    vec3 behind(float length) const { return toRender(particle.position - particle.velocity * length); }
};

Look lookOf(const Particle& p) {
    const float ratio = p.maxLife > 0.0f ? p.life / p.maxLife : 0.0f;
    // 255 x ratio, truncated, low 8 bits; clamped first only so that the conversion is defined.
    const int alpha = static_cast<int>(std::clamp(255.0f * ratio, -1.0e6f, 1.0e6f)) & 0xFF;
    const Look look{p, ratio, alpha, {p.color.r, p.color.g, p.color.b, static_cast<std::uint8_t>(alpha)}};
    return look;
}

void drawParticle(const IRenderer& r, ParticleType kind, const Look& l) {
    const float s = l.particle.size;
    switch (kind) {
    case ParticleType::Sparks:
        r.drawSphere(l.at(), s, l.tint);
        if (l.ratio > 0.5f) r.drawLine3D(l.at(), l.behind(0.12f * s * l.ratio), l.tint);
        break;
    case ParticleType::BoostPulse:
        r.drawCube(l.at(), s, s, s, l.tint);
        break;
    case ParticleType::BoostSpeedPulse:
    case ParticleType::ConfusionStar:
        r.drawSphere(l.at(), s, l.tint);
        break;
    case ParticleType::HealthRegenAura:
    case ParticleType::KnockbackAura:
    case ParticleType::ShieldAura:
        r.drawSphere(l.at(), 1.6f * s, l.glow(0.25f));
        r.drawSphere(l.at(), s, l.tint);
        break;
    case ParticleType::LanceTrail:
        r.drawSphere(l.at(), s, l.tint);
        r.drawLine3D(l.at(), l.behind(0.12f), l.glow(0.8f));
        break;
    case ParticleType::SpringEffect:
        r.drawSphere(l.at(), 1.5f * s, l.glow(0.3f));
        r.drawSphere(l.at(), s, l.tint);
        break;
    case ParticleType::DashBurst:
    case ParticleType::PositionSwapBurst:
        r.drawSphere(l.at(), 1.4f * s, l.withAlpha(HALO_WHITE, 0.3f));
        r.drawSphere(l.at(), s, l.tint);
        r.drawLine3D(l.at(), l.behind(0.06f), l.tint);
        break;
    case ParticleType::ControlLossBeam:
    case ParticleType::BootKickBeam:
        r.drawSphere(l.at(), s, l.tint);
        r.drawLine3D(l.at(), l.behind(0.15f), l.glow(0.9f));
        break;
    case ParticleType::ScarecrowExplosion:
        r.drawSphere(l.at(), 1.5f * s, l.withAlpha(HALO_STRAW, 0.3f));
        r.drawSphere(l.at(), s, l.tint);
        if (l.ratio > 0.4f) r.drawLine3D(l.at(), l.behind(0.07f), l.tint);
        break;
    case ParticleType::HitGiven:
    case ParticleType::HitReceived:
        r.drawSphere(l.at(), s, l.tint);
        if (l.ratio > 0.2f) r.drawLine3D(l.at(), l.behind(0.3f * s * l.ratio), l.tint);
        break;
    case ParticleType::ItemPickup:
        r.drawCube(l.at(), 1.6f * s, 1.6f * s, 1.6f * s, l.withAlpha(HALO_WHITE, 0.3f));
        r.drawCube(l.at(), s, s, s, l.tint);
        if (l.ratio > 0.4f) r.drawLine3D(l.at(), l.behind(0.2f * s * l.ratio), l.tint);
        break;
    case ParticleType::RainDrop:
    case ParticleType::BoostStream:
        r.drawLine3D(l.at(), l.behind(0.03f), l.tint);
        break;
    case ParticleType::BoostAura:
        r.drawSphere(l.at(), s, l.tint);
        r.drawSphere(l.at(), 1.5f * s, l.glow(0.3f));
        r.drawLine3D(l.at(), l.behind(0.015f), l.tint);
        break;
    case ParticleType::SwapBeam:
    case ParticleType::DashPreview: {
        const vec3& p = l.particle.position;
        r.drawSphere(l.at(), s, l.tint);
        r.drawLine3D(l.at(), toRender({p.x, p.y, p.z - 0.05f * l.particle.velocity.z}), l.tint);
        break;
    }
    }
}

} // namespace

void ParticleSYS::draw(const vexil::EntityManager& em) const {
    const IRenderer& renderer = IRenderer::instance();
    // Hundreds of small shapes a frame: the renderer may send them together.
    renderer.beginShapeBatch();
    em.foreach<TypeList<ParticleCMP, TransformCMP>>([&](const Entity&, const ParticleCMP& emitter, const TransformCMP&) {
        for (const Particle& p : emitter.particles)
            if (p.alive) drawParticle(renderer, emitter.kind, lookOf(p));
    });
    renderer.endShapeBatch();
}
