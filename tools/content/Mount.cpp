/*
 * Builds the rigged, animated mount. Joint pivots are fixed model-space points. writeMount
 * registers materials and adds joints parent first, then calls setJoint and setMaterial before
 * each group of solids, so every solid is bound rigidly to the joint set just before it. Each clip
 * is a lambda that captures the joint indices by value and writes rotations and offsets into a
 * Pose for time t. The geometry and clips go together to rig.writeSkinned.
 */
#include <cmath>
#include <glm/gtc/constants.hpp>
#include "ModelWriters.hpp"
#include "Rig.hpp"

// m_pollo: a big four-legged bird the knights ride. Origin on the ground under its centre, feet
// authored at y = 0.1 (the game draws the mount 0.1 lower), saddle at about 0.82, front +Z.
namespace content {
namespace {

// Holds the indices returned by rig.addJoint; writeMount fills them and each clip keeps its own
// copy.
struct MountJoints {
    int body, neck, head, tail;
    int thigh[4], shin[4]; // front left, front right, back left, back right
};

constexpr glm::vec3 kBody{0, 0.62f, 0};
constexpr glm::vec3 kNeck{0, 0.74f, 0.30f};
constexpr glm::vec3 kHead{0, 1.00f, 0.42f};
constexpr glm::vec3 kTail{0, 0.72f, -0.34f};
constexpr glm::vec3 kHip[4] = {{0.17f, 0.52f, 0.24f}, {-0.17f, 0.52f, 0.24f}, {0.17f, 0.52f, -0.22f}, {-0.17f, 0.52f, -0.22f}};
constexpr glm::vec3 kKnee[4] = {{0.19f, 0.32f, 0.27f}, {-0.19f, 0.32f, 0.27f}, {0.19f, 0.32f, -0.19f}, {-0.19f, 0.32f, -0.19f}};
// Each toe box is 0.03 tall and centred at kFootY + 0.015, so its underside lies exactly at 0.10.
constexpr float kAnkleY = 0.14f;
constexpr float kFootY = 0.10f;

float wave(float t, float hertz, float phase = 0.0f) { return std::sin(glm::two_pi<float>() * hertz * t + phase); }

// Legs move in diagonal pairs: front left with back right.
constexpr float kLegPhase[4] = {0.0f, glm::pi<float>(), glm::pi<float>(), 0.0f};

// The body bobs twice per stride: the |sin| lift runs from 0 to 0.035, and the pitch uses 2 ×
// hertz. Each shin bends only while its phase-shifted wave is positive, at up to 0.7 of the thigh
// swing.
void gallop(const MountJoints& j, Pose& p, float t, float hertz, float swing) {
    const float bob = wave(t, 2.0f * hertz);
    p[j.body].offset.y = 0.035f * std::abs(wave(t, hertz));
    p[j.body].rotation = euler(3.0f * bob);
    p[j.tail].rotation = euler(10.0f * bob);
    for (int leg = 0; leg < 4; ++leg) {
        p[j.thigh[leg]].rotation = euler(swing * wave(t, hertz, kLegPhase[leg]));
        p[j.shin[leg]].rotation = euler(0.7f * swing * std::max(0.0f, wave(t, hertz, kLegPhase[leg] + 1.2f)));
    }
}

std::vector<ClipSpec> mountClips(const MountJoints& j) {
    std::vector<ClipSpec> clips;
    clips.push_back({"Idle", 2.0f, [j](float t, Pose& p) {
        const float breath = wave(t, 0.5f);
        // Raising the clipped sine to the sixth power turns it into a short jab near each crest,
        // zero for half of every cycle.
        const float peck = std::pow(std::max(0.0f, wave(t, 1.0f)), 6.0f);
        p[j.body].offset.y = 0.01f * breath;
        p[j.neck].rotation = euler(4.0f * breath + 25.0f * peck);
        p[j.head].rotation = euler(15.0f * peck, 20.0f * wave(t, 0.5f, 0.7f));
        p[j.tail].rotation = euler(0.0f, 12.0f * wave(t, 1.5f));
    }});
    clips.push_back({"Walk", 0.8f, [j](float t, Pose& p) {
        gallop(j, p, t, 1.25f, 32.0f);
        p[j.neck].rotation = euler(-8.0f * wave(t, 2.5f));
    }});
    clips.push_back({"JumpAndFall", 1.0f, [j](float t, Pose& p) {
        const float crouch = ease(0.0f, 0.2f, t) * (1.0f - ease(0.2f, 0.27f, t)); // take-off within frame 17
        const float tuck = ease(0.2f, 0.4f, t) * (1.0f - ease(0.85f, 1.0f, t));
        p[j.body].offset.y = -0.05f * crouch;
        p[j.body].rotation = euler(-8.0f * tuck);
        p[j.neck].rotation = euler(10.0f * crouch - 18.0f * tuck);
        p[j.tail].rotation = euler(-20.0f * tuck);
        for (int leg = 0; leg < 4; ++leg) {
            // Front thighs tuck one way and back thighs the other, while all shins fold the same
            // way.
            const float front = leg < 2 ? 1.0f : -1.0f;
            p[j.thigh[leg]].rotation = euler(-15.0f * crouch - 35.0f * front * tuck);
            p[j.shin[leg]].rotation = euler(25.0f * crouch + 45.0f * tuck);
        }
    }});
    clips.push_back({"Charge", 0.5f, [j](float t, Pose& p) {
        const float lower = ease(0.0f, 0.45f, t); // head down, body leaning into the charge
        p[j.body].rotation = euler(8.0f * lower);
        p[j.neck].rotation = euler(35.0f * lower);
        p[j.head].rotation = euler(-20.0f * lower);
        p[j.tail].rotation = euler(-15.0f * lower);
        for (int leg = 0; leg < 4; ++leg) p[j.thigh[leg]].rotation = euler(20.0f * lower * (leg < 2 ? -1.0f : 1.0f));
    }});
    clips.push_back({"Charging", 0.6f, [j](float t, Pose& p) {
        gallop(j, p, t, 1.0f / 0.6f, 42.0f);
        // gallop must run first because this line composes its body rotation with a fixed lean of
        // 8. The lean and the neck, head and tail angles centre on Charge's values at lower = 1,
        // so Charging continues from Charge's end pose.
        p[j.body].rotation = p[j.body].rotation * euler(8.0f);
        p[j.neck].rotation = euler(35.0f + 5.0f * wave(t, 2.0f / 0.6f));
        p[j.head].rotation = euler(-20.0f);
        p[j.tail].rotation = euler(-15.0f + 8.0f * wave(t, 2.0f / 0.6f));
    }});
    return clips;
}

} // namespace

void writeMount(const std::filesystem::path& glbDir) {
    GltfWriter writer;
    const int feathers = writer.addMaterial("Feathers", {0.98f, 0.96f, 0.90f, 1.0f});
    const int saddle = writer.addMaterial("Saddle", {0.85f, 0.55f, 0.40f, 1.0f});
    const int comb = writer.addMaterial("Comb", {1.00f, 0.45f, 0.40f, 1.0f});
    const int beak = writer.addMaterial("Beak", {1.00f, 0.75f, 0.30f, 1.0f});
    const int eye = writer.addMaterial("Eye", {0.15f, 0.15f, 0.18f, 1.0f});

    Rig rig;
    MountJoints j{};
    j.body = rig.addJoint("Body", -1, kBody);
    j.neck = rig.addJoint("Neck", j.body, kNeck);
    j.head = rig.addJoint("Head", j.neck, kHead);
    j.tail = rig.addJoint("Tail", j.body, kTail);
    const char* legNames[4] = {"FL", "FR", "BL", "BR"};
    for (int leg = 0; leg < 4; ++leg) {
        j.thigh[leg] = rig.addJoint(std::string("Thigh.") + legNames[leg], j.body, kHip[leg]);
        j.shin[leg] = rig.addJoint(std::string("Shin.") + legNames[leg], j.thigh[leg], kKnee[leg]);
    }

    MeshBuilder g;
    g.setJoint(j.body);
    g.setMaterial(feathers);
    g.addEllipsoid(kBody, {0.28f, 0.20f, 0.42f}, 18, 12);
    g.setMaterial(saddle);
    // The body's top is at 0.62 + 0.20 = 0.82. This 0.05-thick box, centred 0.195 above kBody,
    // spans 0.79 to 0.84.
    g.addBox(kBody + glm::vec3{0, 0.195f, -0.02f}, {0.34f, 0.05f, 0.34f});
    g.addBox(kBody + glm::vec3{0.20f, 0.08f, -0.02f}, {0.03f, 0.22f, 0.20f}); // saddle flaps
    g.addBox(kBody + glm::vec3{-0.20f, 0.08f, -0.02f}, {0.03f, 0.22f, 0.20f});

    g.setJoint(j.neck);
    g.setMaterial(feathers);
    g.addCylinder(kNeck + glm::vec3{0, -0.04f, 0}, kHead, 0.10f, 0.075f, 12);
    g.setJoint(j.head);
    g.addEllipsoid(kHead + glm::vec3{0, 0.08f, 0.04f}, {0.10f, 0.10f, 0.12f}, 14, 10);
    g.setMaterial(comb);
    for (int k = 0; k < 3; ++k)
        g.addEllipsoid(kHead + glm::vec3{0, 0.19f, 0.08f - 0.06f * static_cast<float>(k)}, {0.02f, 0.045f, 0.035f}, 8, 6);
    g.addEllipsoid(kHead + glm::vec3{0, -0.03f, 0.13f}, {0.025f, 0.04f, 0.025f}, 8, 6); // wattle
    g.setMaterial(beak);
    g.addCylinder(kHead + glm::vec3{0, 0.06f, 0.13f}, kHead + glm::vec3{0, 0.04f, 0.29f}, 0.045f, 0.0f, 10);
    g.setMaterial(eye);
    g.addEllipsoid(kHead + glm::vec3{0.075f, 0.11f, 0.11f}, glm::vec3{0.02f}, 8, 6);
    g.addEllipsoid(kHead + glm::vec3{-0.075f, 0.11f, 0.11f}, glm::vec3{0.02f}, 8, 6);

    g.setJoint(j.tail);
    g.setMaterial(feathers);
    for (const float side : {-0.09f, 0.0f, 0.09f})
        g.addCylinder(kTail, kTail + glm::vec3{side, 0.26f - std::abs(side), -0.24f}, 0.06f, 0.0f, 8);

    for (int leg = 0; leg < 4; ++leg) {
        const glm::vec3 ankle{kKnee[leg].x, kAnkleY, kKnee[leg].z};
        g.setJoint(j.thigh[leg]);
        g.setMaterial(feathers);
        g.addCylinder(kHip[leg], kKnee[leg], 0.075f, 0.05f, 10);
        g.setJoint(j.shin[leg]);
        g.setMaterial(beak);
        g.addCylinder(kKnee[leg], ankle, 0.028f, 0.028f, 8);
        for (const float toe : {-25.0f, 0.0f, 25.0f}) { // three toes splayed forward, resting on y = 0.1
            const float a = glm::radians(toe);
            // Each toe gets a frame at the ankle turned about Y by its splay angle. The box is
            // centred 0.05 along local +Z, so its 0.10 length starts at the ankle and points
            // outward.
            g.setFrame(frameAlong({ankle.x, kFootY + 0.015f, ankle.z}, {std::sin(a), 0.0f, std::cos(a)}));
            g.addBox({0, 0, 0.05f}, {0.03f, 0.03f, 0.10f});
        }
        // The hind toe is placed in model space, so the frame is reset first; the toe runs 0.06
        // back from the ankle.
        g.resetFrame();
        g.addBox({ankle.x, kFootY + 0.015f, ankle.z - 0.03f}, {0.03f, 0.03f, 0.06f}); // hind toe
    }

    rig.writeSkinned(writer, g, mountClips(j), "m_pollo", glbDir / "m_pollo.glb");
}

} // namespace content
