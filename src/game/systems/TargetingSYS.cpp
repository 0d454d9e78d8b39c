/*
 * Each frame, picks a lock for every player knight with a TargetingCMP: the on-screen knight
 * nearest the screen centre, but only while some player knight's current item is a targeted one.
 * update decides that once, reads the screen size only then, and writes either the result or an
 * empty lock. findBestTargetOnScreen drops candidates by ground range, facing and screen margin,
 * then scores the rest by their distance from the centre. findBestTarget and worldToScreen are
 * helpers that share the same candidate rule and the same axis swap.
 */
#include "systems/TargetingSYS.hpp"

#include <cmath>
#include <limits>

#include "Graphics/IRenderer.hpp"
#include "systems/ItemCatalogue.hpp"

namespace {

using Entity = TargetingSYS::Entity;

// Only knights, by tag, can be candidates; an entity is never its own target.
bool isCandidate(const Entity& e, const Entity& self) {
    return e.id != self.id && (e.hasTag<PlayerTag>() || e.hasTag<AITag>() || e.hasTag<OnlinePlayerTag>());
}

} // namespace

const TargetingSYS& TargetingSYS::instance() {
    static const TargetingSYS targeting;
    return targeting;
}

void TargetingSYS::update(vexil::EntityManager& em, const vexil::Camera& camera) const {
    bool wanted = false;
    em.foreach<vexil::TypeList<KnightCMP>, vexil::TypeList<PlayerTag>>([&](Entity&, KnightCMP& knight) {
        // One player knight holding a targeted item turns lock-on on for every player knight.
        wanted = wanted || itemCatalogue::isTargeted(knight.currentItem);
    });

    int width = 0;
    int height = 0;
    if (wanted) {
        const IRenderer& renderer = IRenderer::instance();
        width = renderer.getScreenWidth();
        height = renderer.getScreenHeight();
    }
    em.foreach<vexil::TypeList<TargetingCMP>, vexil::TypeList<PlayerTag>>([&](Entity& self, TargetingCMP& lock) {
        // An entity without a transform gets an empty lock, since the search reads its position.
        const std::uint64_t best = wanted && self.hasComponent<TransformCMP>()
                                       ? findBestTargetOnScreen(em, self, camera, width, height)
                                       : NO_TARGET;
        if (best == NO_TARGET) {
            lock.target.reset();
            lock.hasTarget = false;
        } else {
            lock.target = best;
            lock.hasTarget = true;
        }
    });
}

std::uint64_t TargetingSYS::findBestTargetOnScreen(vexil::EntityManager& em, const Entity& self,
                                                   const vexil::Camera& camera, int screenWidth,
                                                   int screenHeight) const {
    const TransformCMP& from = em.getComponent<TransformCMP>(self);
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    // Left unnormalised, because only the sign of the dot product below is used.
    const vexil::vec3D<float> forward{camera.target.x - camera.position.x, camera.target.y - camera.position.y,
                                      camera.target.z - camera.position.z};
    const IRenderer& renderer = IRenderer::instance();

    float best = std::numeric_limits<float>::max();
    std::uint64_t result = NO_TARGET;
    em.foreach<vexil::TypeList<TransformCMP>>([&](Entity& e, TransformCMP& t) {
        if (!isCandidate(e, self)) return;
        // Range counts only on the ground plane and ignores height; a distance of exactly
        // MAX_RANGE passes.
        if (std::hypot(t.x - from.x, t.y - from.y) > MAX_RANGE) return;
        const vexil::vec3D<float> aim{t.x, t.z + AIM_HEIGHT, t.y}; // render coordinates, y up
        const float ahead = (aim.x - camera.position.x) * forward.x + (aim.y - camera.position.y) * forward.y +
                            (aim.z - camera.position.z) * forward.z;
        // A target behind the camera, or in its plane, is skipped before it is projected.
        if (ahead <= 0.0f) return;
        const vexil::vec2D<float> screen = renderer.getWorldToScreen(aim, camera);
        // On a 1280 by 720 screen the point must lie within x 20..1260 and y 20..700, borders
        // included.
        if (screen.x < SCREEN_MARGIN || screen.x > w - SCREEN_MARGIN || screen.y < SCREEN_MARGIN ||
            screen.y > h - SCREEN_MARGIN)
            return;
        const float dx = screen.x - 0.5f * w;
        const float dy = screen.y - 0.5f * h;
        // Squared distance from the centre. At (700, 400) on 1280 by 720, dx 60 and dy 40 give
        // 5200. The strict < keeps the first of equal scores.
        const float score = dx * dx + dy * dy;
        if (score < best) {
            best = score;
            result = e.id;
        }
    });
    return result;
}

std::uint64_t TargetingSYS::findBestTarget(vexil::EntityManager& em, const Entity& self) const {
    const TransformCMP& from = em.getComponent<TransformCMP>(self);
    float best = std::numeric_limits<float>::max();
    std::uint64_t result = NO_TARGET;
    em.foreach<vexil::TypeList<TransformCMP>>([&](Entity& e, TransformCMP& t) {
        if (!isCandidate(e, self)) return;
        // No range, facing or screen test here; a tie keeps the first candidate in store order.
        const float d = std::hypot(t.x - from.x, t.y - from.y);
        if (d < best) {
            best = d;
            result = e.id;
        }
    });
    return result;
}

void TargetingSYS::worldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera, float& screenX,
                                 float& screenY) const {
    // Swaps y and z as the on-screen search does, turning a z-up game point into render
    // coordinates.
    const vexil::vec2D<float> screen = IRenderer::instance().getWorldToScreen({point.x, point.z, point.y}, camera);
    screenX = screen.x;
    screenY = screen.y;
}
