/*
 * Writes two skinned model files for each entry in kLooks: k_<skin>, a seated figure that has a
 * lance joint, and nl_<skin>, a standing figure without one. Each file gets its own GltfWriter and
 * Rig. Materials are added first, then joints from a Figure's rest positions, then clip specs that
 * capture the joint ids by value. buildFigure then binds each shape to a joint, and
 * Rig::writeSkinned writes the .glb. Seated files get riderClips, plus the showcase clips only for
 * "secret"; standing files get standingDolor followed by every showcase clip.
 */
#include "ModelWriters.hpp"
#include <cmath>
#include <glm/gtc/constants.hpp>
#include "Rig.hpp"
#include "TexturePng.hpp"

// The knights: k_<skin> sits on the mount with a couched lance, nl_<skin> is the same figure
// standing without one. Front is +Z, the right side (lance arm) is -X.
namespace content {
namespace {

// Chooses the shapes addCrest puts above the helmet. Box and Dice also draw part in the accent
// material before switching back to emblem.
enum class Crest { Plume, Horns, Box, Crown, Beak, Fin, Dice, Antenna };

// One entry per skin. The skin string forms both file stems and the texture name.
struct RiderLook {
    const char* skin;
    glm::vec3 body;   // light, so that the game's tints show
    glm::vec3 accent; // helmet, pauldrons, shield rim
    glm::vec3 emblem; // chest and shield emblem, crest
    Crest crest;
    bool roundShield;
    bool textured; // the body carries an embedded heraldic texture (exercises the textured skinned path)
};

// writeRiders walks this table in order, so eight entries give sixteen .glb files. Only "heliard"
// is textured, and only "secret" adds the showcase clips to its seated model.
constexpr RiderLook kLooks[] = {
    {"heliard", {0.80f, 0.88f, 1.00f}, {0.92f, 0.92f, 0.96f}, {0.95f, 0.80f, 0.30f}, Crest::Plume, false, true},
    {"pelgrinstudios", {0.80f, 1.00f, 0.80f}, {0.96f, 0.96f, 0.90f}, {0.30f, 0.60f, 0.35f}, Crest::Horns, true, false},
    {"ballistic", {0.97f, 0.97f, 0.97f}, {0.85f, 0.85f, 0.88f}, {0.55f, 0.55f, 0.60f}, Crest::Fin, false, false},
    {"cardboard", {0.87f, 0.74f, 0.55f}, {0.80f, 0.66f, 0.46f}, {0.55f, 0.40f, 0.25f}, Crest::Box, false, false},
    {"secret", {0.86f, 0.76f, 1.00f}, {1.00f, 0.86f, 0.40f}, {0.60f, 0.35f, 0.85f}, Crest::Crown, true, false},
    {"cuack", {1.00f, 0.95f, 0.50f}, {1.00f, 0.98f, 0.75f}, {1.00f, 0.55f, 0.15f}, Crest::Beak, true, false},
    {"zero", {0.92f, 0.92f, 0.98f}, {0.35f, 0.35f, 0.42f}, {0.20f, 0.75f, 0.95f}, Crest::Antenna, false, false},
    {"dadu", {1.00f, 1.00f, 1.00f}, {0.95f, 0.30f, 0.30f}, {0.15f, 0.15f, 0.15f}, Crest::Dice, false, false},
};

// Indices returned by one GltfWriter, valid only inside that writer, which is why addMaterials
// runs once per file. The dark field holds the "Leather" material.
struct Materials {
    int body, accent, emblem, skin, dark, metal, wood;
};

// Joint ids, in the order they are added.
struct RiderJoints {
    // The call order in addJoints gives hips 0, spine 1, head 2 and so on up to shinR 12, with
    // lance 13 when present. lance stays -1 otherwise, and buildFigure tests for that. riderClips
    // writes to p[j.lance], so it is only paired with joints built withLance.
    int hips, spine, head, upperArmL, forearmL, handL, upperArmR, forearmR, handR, thighL, shinL, thighR, shinR, lance{-1};
};

// Rest positions of the figure's joints and limb ends, in model space.
struct Figure {
    // +X is the figure's left, since the right side is -X. Each limb joint sits at the near end of
    // its bone.
    glm::vec3 hips, spine, neck, headCentre;
    glm::vec3 shoulderL, elbowL, handL, shoulderR, elbowR, handR;
    glm::vec3 hipL, kneeL, ankleL, hipR, kneeR, ankleR;
};

// Seated on the mount: hips at the saddle (drawn 0.1 higher than authored, meeting the mount's back at
// about 0.72), thighs forward around the mount's body, the right hand gripping the couched lance.
constexpr Figure kSeated{
    {0, 0.62f, 0},      {0, 0.72f, 0},          {0, 1.14f, 0},        {0, 1.29f, 0.01f},
    {0.22f, 1.07f, 0},  {0.30f, 0.86f, 0.06f},  {0.27f, 0.80f, 0.26f},
    {-0.22f, 1.07f, 0}, {-0.38f, 0.93f, -0.06f}, {-0.47f, 0.95f, 0.16f},
    {0.13f, 0.60f, 0},  {0.31f, 0.55f, 0.20f},  {0.33f, 0.28f, 0.14f},
    {-0.13f, 0.60f, 0}, {-0.31f, 0.55f, 0.20f}, {-0.33f, 0.28f, 0.14f},
};

// Standing, feet on y = 0, about 1.75 tall with the crest.
constexpr Figure kStanding{
    {0, 0.92f, 0},      {0, 1.00f, 0},           {0, 1.39f, 0},       {0, 1.54f, 0.01f},
    {0.22f, 1.32f, 0},  {0.27f, 1.07f, 0.02f},   {0.28f, 0.86f, 0.06f},
    {-0.22f, 1.32f, 0}, {-0.27f, 1.07f, 0.02f},  {-0.28f, 0.86f, 0.06f},
    {0.10f, 0.90f, 0},  {0.11f, 0.48f, 0.03f},   {0.11f, 0.09f, 0},
    {-0.10f, 0.90f, 0}, {-0.11f, 0.48f, 0.03f},  {-0.11f, 0.09f, 0},
};

// Where the couched lance lies: along +Z on the right, at the height of the game's lance hit box.
constexpr float kLanceX = -0.50f;
// kLanceY is the height of the lance axis. kLanceBack and kLanceTip are the Z ends of the lance,
// from butt to point.
constexpr float kLanceY = 0.95f;
constexpr float kLanceBack = -0.25f;
constexpr float kLanceTip = 2.25f;

// bodyTexture stays -1 unless look.textured. The texture is named stem + "_0", so each file's
// texture takes the name of its own model.
Materials addMaterials(GltfWriter& writer, const RiderLook& look, const std::string& stem) {
    int bodyTexture = -1;
    // The heraldic image is drawn from the body and emblem colours, so it matches the untextured
    // materials of the same look.
    if (look.textured) bodyTexture = writer.addPngTexture(stem + "_0", heraldicPng(look.body, look.emblem));
    return {
        writer.addMaterial("Body", glm::vec4(look.body, 1.0f), bodyTexture),
        writer.addMaterial("Accent", glm::vec4(look.accent, 1.0f)),
        writer.addMaterial("Emblem", glm::vec4(look.emblem, 1.0f)),
        writer.addMaterial("Skin", {0.98f, 0.86f, 0.76f, 1.0f}),
        writer.addMaterial("Leather", {0.50f, 0.42f, 0.36f, 1.0f}),
        writer.addMaterial("Metal", {0.86f, 0.88f, 0.92f, 1.0f}),
        writer.addMaterial("Wood", {0.92f, 0.80f, 0.58f, 1.0f}),
    };
}

// Each addJoint must name a parent that is already added, so the calls run from the root outward.
// The head joint sits at the neck, and each arm and leg joint sits at the shoulder, elbow, wrist,
// hip or knee that starts its bone.
RiderJoints addJoints(Rig& rig, const Figure& f, bool withLance) {
    RiderJoints j{};
    j.hips = rig.addJoint("Hips", -1, f.hips);
    j.spine = rig.addJoint("Spine", j.hips, f.spine);
    j.head = rig.addJoint("Head", j.spine, f.neck);
    j.upperArmL = rig.addJoint("UpperArm.L", j.spine, f.shoulderL);
    j.forearmL = rig.addJoint("Forearm.L", j.upperArmL, f.elbowL);
    j.handL = rig.addJoint("Hand.L", j.forearmL, f.handL);
    j.upperArmR = rig.addJoint("UpperArm.R", j.spine, f.shoulderR);
    j.forearmR = rig.addJoint("Forearm.R", j.upperArmR, f.elbowR);
    j.handR = rig.addJoint("Hand.R", j.forearmR, f.handR);
    j.thighL = rig.addJoint("Thigh.L", j.hips, f.hipL);
    j.shinL = rig.addJoint("Shin.L", j.thighL, f.kneeL);
    j.thighR = rig.addJoint("Thigh.R", j.hips, f.hipR);
    j.shinR = rig.addJoint("Shin.R", j.thighR, f.kneeR);
    // The pivot takes the lance's own X and Y but the hand's Z. Rotating the joint therefore
    // swings the lance about the grip on its own axis: seated, the pivot is (-0.50, 0.95, 0.16).
    if (withLance) j.lance = rig.addJoint("Lance", j.handR, {kLanceX, kLanceY, f.handR.z});
    return j;
}

// top is the point above the head that buildFigure passes in. Every shape is placed relative to it
// in the emblem material unless a case switches.
void addCrest(MeshBuilder& g, const RiderLook& look, const Materials& m, const glm::vec3& top) {
    g.setMaterial(m.emblem);
    switch (look.crest) {
    case Crest::Plume:
        g.addCylinder(top, top + glm::vec3{0, 0.05f, -0.06f}, 0.035f, 0.015f, 8);
        g.addEllipsoid(top + glm::vec3{0, 0.05f, -0.09f}, {0.03f, 0.03f, 0.05f}, 8, 6);
        break;
    case Crest::Horns:
        g.addCylinder(top + glm::vec3{0.10f, -0.06f, 0}, top + glm::vec3{0.22f, 0.06f, 0.02f}, 0.035f, 0.0f, 8);
        g.addCylinder(top + glm::vec3{-0.10f, -0.06f, 0}, top + glm::vec3{-0.22f, 0.06f, 0.02f}, 0.035f, 0.0f, 8);
        break;
    case Crest::Fin:
        g.addBox(top + glm::vec3{0, 0.04f, -0.02f}, {0.025f, 0.09f, 0.26f});
        break;
    case Crest::Box:
        g.setMaterial(m.accent);
        g.addBox(top + glm::vec3{0, -0.08f, 0.0f}, {0.34f, 0.30f, 0.34f}); // a cardboard box worn as a helmet
        g.setMaterial(m.emblem);
        g.addBox(top + glm::vec3{0, -0.06f, 0.172f}, {0.22f, 0.04f, 0.01f}); // the eye slot
        break;
    case Crest::Crown:
        // Six spikes at 60-degree steps. The base ring has radius 0.10 and the tips 0.11, so each
        // spike leans slightly outward.
        for (int i = 0; i < 6; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 6.0f;
            g.addCylinder(top + glm::vec3{0.10f * std::cos(a), -0.03f, 0.10f * std::sin(a)},
                          top + glm::vec3{0.11f * std::cos(a), 0.07f, 0.11f * std::sin(a)}, 0.025f, 0.0f, 6);
        }
        break;
    case Crest::Beak:
        // top is 0.16 above the head centre, so the beak runs from 0.01 above to 0.01 below the
        // head centre. It reaches from z 0.10 to 0.28 in front of the face.
        g.addCylinder(top + glm::vec3{0, -0.15f, 0.12f}, top + glm::vec3{0, -0.17f, 0.30f}, 0.06f, 0.0f, 10);
        g.addEllipsoid(top + glm::vec3{0, 0.02f, -0.04f}, {0.03f, 0.04f, 0.05f}, 8, 6);
        break;
    case Crest::Antenna:
        g.addCylinder(top, top + glm::vec3{0, 0.05f, 0}, 0.01f, 0.01f, 6);
        g.addEllipsoid(top + glm::vec3{0, 0.06f, 0}, glm::vec3{0.02f}, 8, 6);
        break;
    case Crest::Dice:
        g.setMaterial(m.accent);
        // A 0.1 cube. The pip at z 0.051 sits just in front of the cube's front face at 0.05.
        g.addBox(top + glm::vec3{0, 0.03f, 0}, glm::vec3{0.1f});
        g.setMaterial(m.emblem);
        g.addBox(top + glm::vec3{0, 0.03f, 0.051f}, {0.025f, 0.025f, 0.005f});
        break;
    }
}

// The caller sets the forearm joint first, so the shield follows that bone. Seated, the elbow
// (0.30, 0.86, 0.06) and hand (0.27, 0.80, 0.26) give a midpoint of (0.285, 0.83, 0.16). The
// offset then puts the centre at (0.355, 0.83, 0.18).
void addShield(MeshBuilder& g, const RiderLook& look, const Materials& m, const glm::vec3& elbow, const glm::vec3& hand) {
    // Strapped to the outside of the left forearm, facing +X.
    const glm::vec3 centre = (elbow + hand) * 0.5f + glm::vec3{0.07f, 0.0f, 0.02f};
    g.setMaterial(m.accent);
    if (look.roundShield) {
        // A thin disc along X: 0.03 thick with radius 0.17.
        g.addCylinder(centre - glm::vec3{0.015f, 0, 0}, centre + glm::vec3{0.015f, 0, 0}, 0.17f, 0.17f, 16);
    } else {
        g.addBox(centre, {0.03f, 0.32f, 0.26f});
        // A four-sided cone hanging from the box's lower edge (half of 0.32 is 0.16) gives the
        // kite shield its point.
        g.addCylinder(centre + glm::vec3{0, -0.16f, 0}, centre + glm::vec3{0, -0.25f, 0}, 0.05f, 0.0f, 4);
    }
    g.setMaterial(m.emblem);
    // Two crossing bars pushed 0.02 toward +X so they stand out from the shield face.
    g.addBox(centre + glm::vec3{0.02f, 0.0f, 0.0f}, {0.02f, 0.16f, 0.05f});
    g.addBox(centre + glm::vec3{0.02f, 0.03f, 0.0f}, {0.02f, 0.05f, 0.16f});
}

// The builder's current joint and material apply to every shape added after them, so each setJoint
// and setMaterial must come before the shapes it covers. Geometry is authored in model space at
// the figure's rest positions, which writeSkinned's inverse bind matrices expect.
MeshBuilder buildFigure(const RiderLook& look, const Materials& m, const Figure& f, const RiderJoints& j) {
    MeshBuilder g;
    // Pelvis and torso.
    g.setJoint(j.hips);
    g.setMaterial(m.body);
    g.addBox(f.hips + glm::vec3{0, 0.02f, 0}, {0.32f, 0.14f, 0.22f});
    g.setJoint(j.spine);
    // The torso is centred 0.20 above the spine joint and 0.40 tall. Seated, it spans y 0.72 to
    // 1.12, just under the neck at 1.14.
    g.addBox(f.spine + glm::vec3{0, 0.20f, 0}, {0.36f, 0.40f, 0.22f});
    g.setMaterial(m.dark);
    g.addBox(f.spine + glm::vec3{0, 0.02f, 0}, {0.37f, 0.05f, 0.23f}); // belt
    g.setMaterial(m.emblem);
    // z 0.115 puts the emblem just in front of the torso's front face at 0.11, half of 0.22.
    g.addBox(f.spine + glm::vec3{0, 0.24f, 0.115f}, {0.10f, 0.12f, 0.02f}); // chest emblem

    // Head, helmet and crest.
    g.setJoint(j.head);
    g.setMaterial(m.skin);
    g.addCylinder(f.neck, f.headCentre, 0.06f, 0.06f, 8);
    g.addEllipsoid(f.headCentre, {0.12f, 0.13f, 0.12f}, 14, 10);
    g.setMaterial(m.metal);
    // Shifting the helmet 0.025 back leaves its front 0.11 ahead of the head centre, while the
    // head reaches 0.12. The skin-coloured face therefore shows at the front.
    g.addEllipsoid(f.headCentre + glm::vec3{0, 0.04f, -0.025f}, {0.14f, 0.13f, 0.135f}, 14, 10);
    g.setMaterial(m.dark);
    g.addBox(f.headCentre + glm::vec3{0, 0.045f, 0.105f}, {0.16f, 0.025f, 0.04f}); // visor slit
    // Seated, the crest base lands at y 1.45 and z -0.01.
    addCrest(g, look, m, f.headCentre + glm::vec3{0, 0.16f, -0.02f});

    // Arms: pauldron, upper arm, forearm, glove.
    const auto arm = [&](int upper, int fore, int hand, glm::vec3 shoulder, glm::vec3 elbow, glm::vec3 wrist) {
        g.setJoint(upper);
        g.setMaterial(m.accent);
        g.addEllipsoid(shoulder, glm::vec3{0.085f}, 10, 6);
        g.setMaterial(m.body);
        g.addCylinder(shoulder, elbow, 0.055f, 0.05f, 10);
        g.setJoint(fore);
        g.addCylinder(elbow, wrist, 0.05f, 0.045f, 10);
        g.setJoint(hand);
        g.setMaterial(m.dark);
        g.addEllipsoid(wrist + glm::normalize(wrist - elbow) * 0.03f, glm::vec3{0.05f}, 8, 6);
    };
    arm(j.upperArmL, j.forearmL, j.handL, f.shoulderL, f.elbowL, f.handL);
    arm(j.upperArmR, j.forearmR, j.handR, f.shoulderR, f.elbowR, f.handR);
    // The shield is skinned to the left forearm, not the hand, so hand rotations leave it in
    // place.
    g.setJoint(j.forearmL);
    addShield(g, look, m, f.elbowL, f.handL);

    // Legs: thigh, shin, boot pointing forward.
    const auto leg = [&](int thigh, int shin, glm::vec3 hip, glm::vec3 knee, glm::vec3 ankle) {
        g.setJoint(thigh);
        g.setMaterial(m.body);
        g.addCylinder(hip, knee, 0.07f, 0.06f, 10);
        g.setJoint(shin);
        g.setMaterial(m.metal);
        g.addCylinder(knee, ankle, 0.06f, 0.05f, 10);
        g.setMaterial(m.dark);
        g.addBox(ankle + glm::vec3{0, -0.045f, 0.05f}, {0.11f, 0.09f, 0.22f});
    };
    leg(j.thighL, j.shinL, f.hipL, f.kneeL, f.ankleL);
    leg(j.thighR, j.shinR, f.hipR, f.kneeR, f.ankleR);

    // Only rigs built withLance have this joint, so the standing figure gets no lance geometry.
    if (j.lance >= 0) {
        g.setJoint(j.lance);
        g.setMaterial(m.wood);
        // The wooden shaft ends at z 1.90, where the 0.35-long metal point takes over up to
        // kLanceTip.
        g.addCylinder({kLanceX, kLanceY, kLanceBack}, {kLanceX, kLanceY, 1.90f}, 0.035f, 0.03f, 10);
        g.setMaterial(m.metal);
        g.addCylinder({kLanceX, kLanceY, 1.90f}, {kLanceX, kLanceY, kLanceTip}, 0.045f, 0.0f, 10);
        g.setMaterial(m.accent);
        // The vamplate cone opens toward the back, with its wide 0.11 end at z 0.30, just ahead of
        // the seated grip at z 0.16.
        g.addCylinder({kLanceX, kLanceY, 0.30f}, {kLanceX, kLanceY, 0.62f}, 0.11f, 0.035f, 14); // vamplate
    }
    return g;
}

// ---- Clips ----------------------------------------------------------------------------------

float wave(float t, float hertz, float phase = 0.0f) { return std::sin(glm::two_pi<float>() * hertz * t + phase); }

// The lance raised to carry while not charging (negative X lifts the tip).
constexpr float kLanceCarried = -62.0f;

// Each clip fills a pose that starts at rest, so any joint a clip leaves alone stays at rest.
// Frequencies are chosen to loop over the clip length. Walk at 1.25 Hz for 0.8 s is one stride
// with two bobs, and Idle at 0.5 Hz for 2 s is one cycle.
std::vector<ClipSpec> riderClips(const RiderJoints& j) {
    std::vector<ClipSpec> clips;
    clips.push_back({"Idle", 2.0f, [j](float t, Pose& p) {
        const float s = wave(t, 0.5f);
        p[j.hips].offset.y = 0.012f * s;
        p[j.spine].rotation = euler(3.0f * s);
        // A phase offset of 1.0 radian lets the head's sideways turn lag the breathing nod.
        p[j.head].rotation = euler(-2.0f * s, 12.0f * wave(t, 0.5f, 1.0f));
        p[j.lance].rotation = euler(kLanceCarried + 3.0f * s);
    }});
    clips.push_back({"Walk", 0.8f, [j](float t, Pose& p) {
        const float stride = wave(t, 1.25f), bob = wave(t, 2.5f);
        // Using abs(stride) makes the hips rise twice per stride, once for each leg.
        p[j.hips].offset.y = 0.045f * std::abs(stride);
        p[j.spine].rotation = euler(6.0f * bob);
        p[j.head].rotation = euler(-5.0f * bob);
        p[j.thighL].rotation = euler(14.0f * stride);
        p[j.thighR].rotation = euler(-14.0f * stride);
        p[j.shinL].rotation = euler(12.0f * wave(t, 1.25f, 1.0f));
        p[j.shinR].rotation = euler(-12.0f * wave(t, 1.25f, 1.0f));
        p[j.upperArmL].rotation = euler(-8.0f * bob);
        p[j.lance].rotation = euler(kLanceCarried + 7.0f * bob);
    }});
    // At t = 0.27, crouch is 1 and fall is still 0. fall then rises until 0.55, holds until 0.85,
    // and is back to 0 at 1.0, so the clip ends at rest.
    clips.push_back({"JumpAndFall", 1.0f, [j](float t, Pose& p) {
        const float crouch = ease(0.0f, 0.27f, t) * (1.0f - ease(0.27f, 0.45f, t)); // take-off, frames up to 17
        const float fall = ease(0.27f, 0.55f, t) * (1.0f - ease(0.85f, 1.0f, t));    // arms out while falling
        p[j.hips].offset.y = -0.04f * crouch + 0.03f * fall;
        p[j.spine].rotation = euler(18.0f * crouch - 10.0f * fall);
        p[j.head].rotation = euler(-10.0f * crouch - 8.0f * fall);
        p[j.thighL].rotation = euler(-22.0f * crouch + 25.0f * fall);
        p[j.thighR].rotation = euler(-22.0f * crouch + 25.0f * fall);
        p[j.upperArmL].rotation = euler(-10.0f * crouch, 0.0f, 55.0f * fall);
        p[j.upperArmR].rotation = euler(0.0f, 0.0f, -15.0f * fall);
        p[j.lance].rotation = euler(kLanceCarried + 20.0f * fall);
    }});
    // lower reaches 1 at 0.45 s and holds, so the last 0.05 s keeps the lance couched at 0
    // degrees, where Charging starts.
    clips.push_back({"Charge", 0.5f, [j](float t, Pose& p) {
        const float lower = ease(0.0f, 0.45f, t); // the lance comes down to the couch
        p[j.spine].rotation = euler(14.0f * lower);
        p[j.head].rotation = euler(-10.0f * lower);
        p[j.thighL].rotation = euler(-8.0f * lower);
        p[j.thighR].rotation = euler(-8.0f * lower);
        // sin(pi * lower) dips the right arm by up to 12 degrees at lower = 0.5. It returns to
        // rest once the lance is down.
        p[j.upperArmR].rotation = euler(-12.0f * std::sin(glm::pi<float>() * lower));
        p[j.lance].rotation = euler(kLanceCarried * (1.0f - lower));
    }});
    clips.push_back({"Charging", 0.6f, [j](float t, Pose& p) {
        // The stride frequency of 1/0.6 Hz gives exactly one stride per 0.6 s clip and two bobs.
        // The lance only bobs 2.5 degrees about the couched 0.
        const float stride = wave(t, 1.0f / 0.6f), bob = wave(t, 2.0f / 0.6f);
        p[j.hips].offset.y = 0.05f * std::abs(stride);
        p[j.spine].rotation = euler(14.0f + 4.0f * bob);
        p[j.head].rotation = euler(-10.0f - 3.0f * bob);
        p[j.thighL].rotation = euler(-8.0f + 16.0f * stride);
        p[j.thighR].rotation = euler(-8.0f - 16.0f * stride);
        p[j.lance].rotation = euler(2.5f * bob);
    }});
    clips.push_back({"Dolor34", 1.5f, [j](float t, Pose& p) {
        const float slump = ease(0.0f, 0.8f, t);
        // The shake fades as the slump grows: it has full amplitude at t = 0 and is gone from t =
        // 0.8.
        const float shake = (1.0f - slump) * wave(t, 6.0f);
        p[j.hips].offset.y = -0.05f * slump;
        p[j.hips].rotation = euler(0.0f, 0.0f, 10.0f * slump);
        p[j.spine].rotation = euler(55.0f * slump, 8.0f * shake);
        p[j.head].rotation = euler(30.0f * slump, 15.0f * shake);
        p[j.upperArmL].rotation = euler(20.0f * slump, 0.0f, 15.0f * slump);
        p[j.upperArmR].rotation = euler(20.0f * slump, 0.0f, -15.0f * slump);
        // The lance swings from the carried -62 degrees to +35 degrees, tip down, as the rider
        // slumps.
        p[j.lance].rotation = euler(kLanceCarried * (1.0f - slump) + 35.0f * slump);
    }});
    clips.push_back({"Defeat", 1.5f, [j](float t, Pose& p) {
        const float fall = ease(0.0f, 1.0f, t);
        // The body rolls 70 degrees about Z over the whole 1.5 s, and the lance drops from -62 to
        // +45 degrees.
        p[j.hips].rotation = euler(0.0f, 0.0f, 70.0f * fall);
        p[j.spine].rotation = euler(20.0f * fall);
        p[j.head].rotation = euler(0.0f, 0.0f, 20.0f * fall);
        p[j.upperArmL].rotation = euler(0.0f, 0.0f, 60.0f * fall);
        p[j.upperArmR].rotation = euler(0.0f, 0.0f, -40.0f * fall);
        p[j.thighL].rotation = euler(-30.0f * fall);
        p[j.lance].rotation = euler(kLanceCarried * (1.0f - fall) + 45.0f * fall);
    }});
    return clips;
}

// The standing rider's pain: it sinks to its knees and slumps.
ClipSpec standingDolor(const RiderJoints& j) {
    // Standing hips at 0.92 sink by 0.30 to 0.62, while thighs at -70 and shins at +100 fold the
    // legs into a kneel. No lance joint is touched, so this is safe for rigs built without one.
    return {"Dolor34", 1.5f, [j](float t, Pose& p) {
        const float sink = ease(0.0f, 0.9f, t);
        const float shake = (1.0f - sink) * wave(t, 6.0f);
        p[j.hips].offset.y = -0.30f * sink;
        p[j.thighL].rotation = euler(-70.0f * sink);
        p[j.thighR].rotation = euler(-70.0f * sink);
        p[j.shinL].rotation = euler(100.0f * sink);
        p[j.shinR].rotation = euler(100.0f * sink);
        p[j.spine].rotation = euler(40.0f * sink, 10.0f * shake);
        p[j.head].rotation = euler(30.0f * sink, 15.0f * shake);
        p[j.upperArmL].rotation = euler(-25.0f * sink, 0.0f, 10.0f * sink);
        p[j.upperArmR].rotation = euler(-25.0f * sink, 0.0f, -10.0f * sink);
    }};
}

// The seven celebrations, each 3 s and each looping back to its first pose.
std::vector<ClipSpec> showcaseClips(const RiderJoints& j) {
    // All frequencies below fit whole cycles into these 3 s so each clip loops.
    constexpr float kSeconds = 3.0f;
    std::vector<ClipSpec> clips;
    clips.push_back({"Aplausos34", kSeconds, [j](float t, Pose& p) {
        // clap runs from 0 to 1 at 3 Hz, which gives nine claps in 3 s.
        const float clap = 0.5f + 0.5f * wave(t, 3.0f);
        p[j.hips].offset.y = 0.02f * std::abs(wave(t, 1.5f));
        p[j.upperArmL].rotation = euler(-55.0f, 0.0f, -10.0f - 18.0f * clap);
        p[j.upperArmR].rotation = euler(-55.0f, 0.0f, 10.0f + 18.0f * clap);
        p[j.forearmL].rotation = euler(-30.0f, -25.0f * clap);
        p[j.forearmR].rotation = euler(-30.0f, 25.0f * clap);
        p[j.head].rotation = euler(-12.0f);
    }});
    // max(0, ±sway) lifts only the leg on the side the hips sway toward. The legs take turns once
    // per second.
    clips.push_back({"Bailongo34", kSeconds, [j](float t, Pose& p) {
        const float sway = wave(t, 1.0f);
        p[j.hips].offset.x = 0.05f * sway;
        p[j.hips].rotation = euler(0.0f, 0.0f, 10.0f * sway);
        p[j.spine].rotation = euler(0.0f, 0.0f, -16.0f * sway);
        p[j.head].rotation = euler(0.0f, 0.0f, -8.0f * sway);
        p[j.upperArmL].rotation = euler(0.0f, 0.0f, 150.0f + 20.0f * wave(t, 2.0f));
        p[j.upperArmR].rotation = euler(0.0f, 0.0f, -150.0f + 20.0f * wave(t, 2.0f));
        p[j.forearmL].rotation = euler(0.0f, 0.0f, 25.0f * wave(t, 2.0f));
        p[j.forearmR].rotation = euler(0.0f, 0.0f, 25.0f * wave(t, 2.0f));
        p[j.thighL].rotation = euler(-25.0f * std::max(0.0f, sway));
        p[j.thighR].rotation = euler(-25.0f * std::max(0.0f, -sway));
    }});
    clips.push_back({"Lanza34", kSeconds, [j](float t, Pose& p) {
        // fmod repeats a 1.5 s throw twice. windUp builds until 0.6 and releases by 0.8, and
        // thrust peaks from 0.8 to 1.0 then fades by 1.5, so each cycle starts and ends at rest.
        const float cycle = std::fmod(t, 1.5f);
        const float windUp = ease(0.0f, 0.6f, cycle) * (1.0f - ease(0.6f, 0.8f, cycle));
        const float thrust = ease(0.6f, 0.8f, cycle) * (1.0f - ease(1.0f, 1.5f, cycle));
        p[j.spine].rotation = euler(10.0f * thrust, -25.0f * windUp + 20.0f * thrust);
        p[j.upperArmR].rotation = euler(-150.0f * windUp - 80.0f * thrust, 0.0f, -10.0f * windUp);
        p[j.forearmR].rotation = euler(70.0f * windUp);
        p[j.upperArmL].rotation = euler(-40.0f * windUp, 0.0f, 20.0f * thrust);
        p[j.thighL].rotation = euler(-20.0f * thrust);
    }});
    clips.push_back({"Mofa34", kSeconds, [j](float t, Pose& p) {
        // At 2/3 Hz the lean makes two cycles in 3 s, and the 4 Hz wiggle makes twelve.
        const float lean = wave(t, 2.0f / 3.0f);
        const float wiggle = wave(t, 4.0f);
        p[j.spine].rotation = euler(0.0f, 0.0f, 15.0f * lean);
        p[j.head].rotation = euler(-5.0f, 20.0f * wave(t, 1.0f), 10.0f * lean);
        p[j.upperArmL].rotation = euler(-20.0f, 0.0f, 125.0f);
        p[j.upperArmR].rotation = euler(-20.0f, 0.0f, -125.0f);
        p[j.forearmL].rotation = euler(-40.0f, 0.0f, 60.0f + 15.0f * wiggle);
        p[j.forearmR].rotation = euler(-40.0f, 0.0f, -60.0f - 15.0f * wiggle);
        p[j.hips].offset.x = -0.03f * lean;
    }});
    clips.push_back({"Salsa34", kSeconds, [j](float t, Pose& p) {
        // step makes two cycles and twist four in 3 s. The thighs lift in turn as in Bailongo34.
        const float step = wave(t, 2.0f / 3.0f);
        const float twist = wave(t, 4.0f / 3.0f);
        p[j.hips].offset.x = 0.08f * step;
        p[j.hips].rotation = euler(0.0f, 18.0f * twist);
        p[j.spine].rotation = euler(0.0f, -22.0f * twist);
        p[j.thighL].rotation = euler(-18.0f * std::max(0.0f, step));
        p[j.thighR].rotation = euler(-18.0f * std::max(0.0f, -step));
        p[j.upperArmL].rotation = euler(-15.0f * twist, 0.0f, 70.0f);
        p[j.upperArmR].rotation = euler(15.0f * twist, 0.0f, -70.0f);
        p[j.forearmL].rotation = euler(-50.0f - 20.0f * twist);
        p[j.forearmR].rotation = euler(-50.0f + 20.0f * twist);
    }});
    clips.push_back({"Saludos34", kSeconds, [j](float t, Pose& p) {
        // A 2 Hz wave gives six waves of the raised right forearm and hand in 3 s.
        const float hello = wave(t, 2.0f);
        p[j.spine].rotation = euler(0.0f, 0.0f, 5.0f);
        p[j.head].rotation = euler(-5.0f, -15.0f);
        p[j.upperArmR].rotation = euler(-10.0f, 0.0f, -150.0f);
        p[j.forearmR].rotation = euler(0.0f, 0.0f, 30.0f * hello);
        p[j.handR].rotation = euler(0.0f, 0.0f, 20.0f * hello);
        p[j.upperArmL].rotation = euler(0.0f, 0.0f, 30.0f);
        p[j.forearmL].rotation = euler(-60.0f, -40.0f);
    }});
    clips.push_back({"Siuuu34", kSeconds, [j](float t, Pose& p) {
        const float crouch = ease(0.0f, 0.5f, t) * (1.0f - ease(0.5f, 0.7f, t));
        // The clamp keeps the sine argument in [0, pi], so air is 0 before 0.6 s and after 1.3 s.
        // It peaks at 0.35 lift at 0.95 s, during the 360-degree spin over the same span.
        const float air = std::max(0.0f, std::sin(glm::pi<float>() * glm::clamp((t - 0.6f) / 0.7f, 0.0f, 1.0f)));
        const float spin = ease(0.6f, 1.3f, t);
        // The final pose builds from 1.3 to 1.6 s, holds until 2.6 s and fades by 3.0 s, so the
        // clip loops to rest.
        const float pose = ease(1.3f, 1.6f, t) * (1.0f - ease(2.6f, 3.0f, t));
        p[j.hips].offset.y = -0.12f * crouch + 0.35f * air;
        p[j.hips].rotation = euler(0.0f, 360.0f * spin);
        p[j.spine].rotation = euler(15.0f * crouch - 15.0f * pose);
        p[j.head].rotation = euler(-25.0f * pose);
        p[j.thighL].rotation = euler(-40.0f * crouch);
        p[j.thighR].rotation = euler(-40.0f * crouch);
        p[j.shinL].rotation = euler(60.0f * crouch);
        p[j.shinR].rotation = euler(60.0f * crouch);
        p[j.upperArmL].rotation = euler(25.0f * pose + 20.0f * crouch, 0.0f, 45.0f * pose + 140.0f * air);
        p[j.upperArmR].rotation = euler(25.0f * pose + 20.0f * crouch, 0.0f, -45.0f * pose - 140.0f * air);
    }});
    return clips;
}

} // namespace

// Each block creates its own writer and rig, because material, node and joint indices belong to
// one file. The seated file is written before the standing one for each look.
void writeRiders(const std::filesystem::path& glbDir) {
    for (const RiderLook& look : kLooks) {
        const std::string skin = look.skin;
        {
            const std::string stem = "k_" + skin;
            GltfWriter writer;
            const Materials m = addMaterials(writer, look, stem);
            Rig rig;
            const RiderJoints j = addJoints(rig, kSeated, true);
            std::vector<ClipSpec> clips = riderClips(j);
            // Only the "secret" look gets the celebrations appended after the seven riding clips.
            if (skin == "secret")
                for (auto& clip : showcaseClips(j)) clips.push_back(std::move(clip));
            rig.writeSkinned(writer, buildFigure(look, m, kSeated, j), clips, stem, glbDir / (stem + ".glb"));
        }
        {
            const std::string stem = "nl_" + skin;
            GltfWriter writer;
            const Materials m = addMaterials(writer, look, stem);
            Rig rig;
            const RiderJoints j = addJoints(rig, kStanding, false);
            std::vector<ClipSpec> clips{standingDolor(j)}; // the standing clips never move a lance
            for (auto& clip : showcaseClips(j)) clips.push_back(std::move(clip));
            rig.writeSkinned(writer, buildFigure(look, m, kStanding, j), clips, stem, glbDir / (stem + ".glb"));
        }
    }
}

} // namespace content
