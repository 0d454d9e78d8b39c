/*
 * Launches a defeated knight and then integrates it each update: gravity into vertical speed,
 * velocity into position, spin into the tilt angle. On reaching z = 0 the ragdoll bounces with
 * reduced speed until a bounce is slower than SETTLE_SPEED; from then on it is settled and stays
 * down. Ground friction or air drag scale the horizontal speed on every step, and once settled,
 * tiny values are cut to zero.
 */
#include "systems/RagdollSYS.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

void restCut(RagdollCMP& r) {
    for (float* v : {&r.velocity.x, &r.velocity.y, &r.spin})
        if (std::fabs(*v) < RagdollSYS::REST_CUTOFF) *v = 0.0f;
}

void slide(RagdollCMP& r, float factor) {
    r.velocity.x *= factor;
    r.velocity.y *= factor;
}

} // namespace

const RagdollSYS& RagdollSYS::instance() {
    static const RagdollSYS system;
    return system;
}

void RagdollSYS::createRagdoll(vexil::EntityManager& store, vexil::EntityManager::EntityNew& knight,
                               const vexil::vec3D<float>& impulse) const {
    RagdollCMP& r = store.addComponent<RagdollCMP>(knight);
    // A broken impulse launches straight up rather than carrying a non-finite value into the position.
    const auto usable = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    // For example, an impulse of (1, 0, -2) gives a velocity of (5, 0, 5): the launch is always
    // upward, whatever the sign of z.
    r.velocity = {LAUNCH_SCALE * usable(impulse.x), LAUNCH_SCALE * usable(impulse.y),
                  std::fabs(usable(impulse.z)) + LAUNCH_LIFT};
    // The parity of rand() picks the direction of the spin.
    r.spin = (std::rand() % 2 != 0) ? -LAUNCH_SPIN : LAUNCH_SPIN;
    r.angle = 0.0f;
}

void RagdollSYS::update(vexil::EntityManager& store, float dt) const {
    // A non-finite dt skips the whole pass, including the hit-shake countdown.
    if (!std::isfinite(dt)) return;
    store.foreach<vexil::TypeList<RagdollCMP, TransformCMP, KnightCMP>>(
        [&](const vexil::EntityManager::EntityNew&, RagdollCMP& r, TransformCMP& t, KnightCMP& knight) {
            if (knight.hitShakeTimer > 0.0f) knight.hitShakeTimer = std::max(0.0f, knight.hitShakeTimer - dt);
            r.age += dt;
            // Velocity is updated before position, so the step moves with this frame's gravity
            // already applied.
            r.velocity.z += r.gravity * dt;
            t.x += r.velocity.x * dt;
            t.y += r.velocity.y * dt;
            t.z += r.velocity.z * dt;
            r.angle += r.spin * dt;

            if (t.z <= 0.0f) {
                t.z = 0.0f;
                r.onGround = true;
                if (r.settled) {
                    r.velocity.z = 0.0f;
                } else {
                    // A landing at -6 bounces back up at 1.8. A bounce below 0.5 ends the bouncing
                    // for good.
                    r.velocity.z = std::fabs(r.velocity.z) * BOUNCE;
                    r.spin *= BOUNCE_SPIN;
                    if (r.velocity.z < SETTLE_SPEED) {
                        r.settled = true;
                        r.velocity.z = 0.0f;
                    }
                }
                r.spin *= r.groundFriction;
                slide(r, r.groundFriction);
                if (r.settled) restCut(r);
                return;
            }
            // This pass never clears onGround, so after the first touchdown a ragdoll in the air
            // still slows by ground friction instead of air drag.
            if (r.onGround) {
                r.spin *= r.groundFriction;
                slide(r, r.groundFriction);
            } else {
                slide(r, r.airDrag);
            }
            if (r.settled) restCut(r);
        });
}
