/*
 * Builds the static models: lance, scarecrow, barrel, skybox, and the unit sphere and cube. Each
 * builder makes its own GltfWriter and MeshBuilder and registers materials on the writer. It
 * passes the returned indices to setMaterial before adding solids, then hands writer and geometry
 * to writeStatic with a name and file path. writeProps calls the builders in turn.
 */
#include <cmath>
#include "ModelWriters.hpp"
#include "Rig.hpp"
#include "TexturePng.hpp"

// The static models: no skin, no clips, everything under one identity root node.
namespace content {
namespace {

// The thrown lance: a bar along Z, origin at its midpoint, tip at +Z, 1.25 long.
void writeLance(const std::filesystem::path& glbDir) {
    GltfWriter writer;
    const int wood = writer.addMaterial("Wood", {0.92f, 0.80f, 0.58f, 1.0f});
    const int metal = writer.addMaterial("Metal", {0.86f, 0.88f, 0.92f, 1.0f});
    MeshBuilder g;
    g.setMaterial(wood);
    // The shaft runs from z −0.62 to 0.38 and the metal point from 0.38 to 0.63, a total of 1.25
    // centred on the origin.
    g.addCylinder({0, 0, -0.62f}, {0, 0, 0.38f}, 0.022f, 0.018f, 10);
    g.setMaterial(metal);
    g.addCylinder({0, 0, 0.38f}, {0, 0, 0.63f}, 0.03f, 0.0f, 10);
    g.addCylinder({0, 0, -0.42f}, {0, 0, -0.22f}, 0.06f, 0.02f, 12); // vamplate
    writeStatic(writer, g, "lanza", glbDir / "lanza.glb");
}

// The scarecrow trap: base at y = 0, about 0.32 tall, arms 0.25 across, facing +Z (carrot nose).
void writeScarecrow(const std::filesystem::path& glbDir) {
    GltfWriter writer;
    const int soil = writer.addMaterial("Soil", {0.62f, 0.48f, 0.34f, 1.0f});
    const int wood = writer.addMaterial("Wood", {0.80f, 0.64f, 0.44f, 1.0f});
    const int shirt = writer.addMaterial("Shirt", {0.85f, 0.40f, 0.35f, 1.0f});
    const int straw = writer.addMaterial("Straw", {1.00f, 0.88f, 0.45f, 1.0f});
    const int sack = writer.addMaterial("Sack", {0.93f, 0.86f, 0.70f, 1.0f});
    const int hat = writer.addMaterial("Hat", {0.55f, 0.42f, 0.30f, 1.0f});
    const int carrot = writer.addMaterial("Carrot", {1.00f, 0.55f, 0.15f, 1.0f});
    MeshBuilder g;
    g.setMaterial(soil);
    g.addCylinder({0, 0, 0}, {0, 0.012f, 0}, 0.045f, 0.035f, 12);
    g.setMaterial(wood);
    g.addCylinder({0, 0.01f, 0}, {0, 0.25f, 0}, 0.007f, 0.006f, 8);
    // The crossbar runs from x −0.125 to 0.125, the 0.25 arm span; the straw cones at the sleeve
    // ends stop at the same ±0.125.
    g.addCylinder({-0.125f, 0.20f, -0.01f}, {0.125f, 0.20f, -0.01f}, 0.006f, 0.006f, 8);
    g.setMaterial(shirt);
    g.addBox({0, 0.17f, 0}, {0.09f, 0.10f, 0.05f});
    g.addCylinder({-0.04f, 0.20f, 0}, {-0.11f, 0.20f, 0}, 0.016f, 0.014f, 8);
    g.addCylinder({0.04f, 0.20f, 0}, {0.11f, 0.20f, 0}, 0.016f, 0.014f, 8);
    g.setMaterial(straw);
    g.addCylinder({-0.11f, 0.20f, 0}, {-0.125f, 0.20f, 0}, 0.012f, 0.0f, 8);
    g.addCylinder({0.11f, 0.20f, 0}, {0.125f, 0.20f, 0}, 0.012f, 0.0f, 8);
    g.addCylinder({0, 0.125f, 0}, {0, 0.10f, 0}, 0.03f, 0.0f, 8); // straw poking out below the shirt
    g.setMaterial(sack);
    g.addEllipsoid({0, 0.25f, 0}, glm::vec3{0.03f}, 12, 8);
    g.setMaterial(hat);
    // The brim is a cylinder 0.006 thick with radius 0.05; the crown cone above it ends at y =
    // 0.32, the model's full height.
    g.addCylinder({0, 0.268f, 0}, {0, 0.274f, 0}, 0.05f, 0.05f, 14);
    g.addCylinder({0, 0.274f, 0}, {0, 0.32f, 0}, 0.03f, 0.006f, 12);
    g.setMaterial(carrot);
    // The carrot starts 0.025 out on +Z, inside the head's 0.03 radius, and points forward and
    // slightly down.
    g.addCylinder({0, 0.25f, 0.025f}, {0, 0.245f, 0.062f}, 0.008f, 0.0f, 8);
    writeStatic(writer, g, "scarecrow", glbDir / "scarecrow.glb");
}

// The item barrel: origin at its centre, axis +Y, 0.6 high, bulging to radius 0.3.
void writeBarrel(const std::filesystem::path& glbDir) {
    GltfWriter writer;
    const int light = writer.addMaterial("StaveLight", {0.90f, 0.70f, 0.45f, 1.0f});
    const int dark = writer.addMaterial("StaveDark", {0.80f, 0.60f, 0.38f, 1.0f});
    const int lid = writer.addMaterial("Lid", {0.72f, 0.54f, 0.34f, 1.0f});
    const int iron = writer.addMaterial("Hoop", {0.55f, 0.55f, 0.60f, 1.0f});
    const std::vector<glm::vec2> profile{{0.25f, -0.30f}, {0.285f, -0.15f}, {0.30f, 0.0f}, {0.285f, 0.15f}, {0.25f, 0.30f}};
    // Interpolates the profile radius linearly at height y; heights above the last point take its
    // radius. For example, y = −0.258 falls in the first segment at f = 0.28, giving 0.25 + 0.28 ×
    // 0.035 ≈ 0.260.
    const auto radiusAt = [&](float y) {
        for (std::size_t k = 0; k + 1 < profile.size(); ++k)
            if (y <= profile[k + 1].y) {
                const float f = (y - profile[k].y) / (profile[k + 1].y - profile[k].y);
                return profile[k].x + f * (profile[k + 1].x - profile[k].x);
            }
        return profile.back().x;
    };
    constexpr int kStaves = 16;
    MeshBuilder g;
    // Each stave is one lathe segment, and materials alternate, so neighbouring staves land in
    // separate primitives and share no vertices.
    for (int stave = 0; stave < kStaves; ++stave) {
        g.setMaterial(stave % 2 == 0 ? light : dark);
        g.addLathe(profile, kStaves, stave, stave + 1);
    }
    g.setMaterial(lid);
    g.addDisc({0, 0.30f, 0}, 0.25f, {0, 1, 0}, kStaves);
    g.addDisc({0, -0.30f, 0}, 0.25f, {0, -1, 0}, kStaves);
    g.setMaterial(iron);
    for (const float y : {-0.24f, -0.08f, 0.08f, 0.24f}) {
        const float y0 = y - 0.018f, y1 = y + 0.018f;
        // Each hoop is one open band between y − 0.018 and y + 0.018. Both edges sit 0.007 outside
        // the wall's radius there, so the hoop follows the bulge. It uses twice the stave count
        // for a smoother ring.
        g.addLathe({{radiusAt(y0) + 0.007f, y0}, {radiusAt(y1) + 0.007f, y1}}, 2 * kStaves);
    }
    writeStatic(writer, g, "barrel", glbDir / "barrel.glb");
}

// The sky: a sphere of radius 500 seen from inside, with an embedded gradient (zenith at v = 0).
void writeSkybox(const std::filesystem::path& glbDir) {
    GltfWriter writer;
    const int gradient = writer.addPngTexture("skybox_0", skyGradientPng());
    const int sky = writer.addMaterial("Sky", {1.0f, 1.0f, 1.0f, 1.0f}, gradient);
    MeshBuilder g;
    g.setMaterial(sky);
    // inward points the faces and normals at the centre. The ellipsoid's v is 0 at +Y, so the
    // gradient's zenith lands at the top.
    g.addEllipsoid({0, 0, 0}, glm::vec3{500.0f}, 32, 16, true);
    writeStatic(writer, g, "skybox", glbDir / "skybox.glb");
}

// The particle shapes: a unit sphere (radius 1, 224 triangles) and a unit cube (edge 1, 12 triangles).
void writeUnitShapes(const std::filesystem::path& glbDir) {
    {
        GltfWriter writer;
        MeshBuilder g;
        g.setMaterial(writer.addMaterial("White", {1, 1, 1, 1}));
        g.addEllipsoid({0, 0, 0}, glm::vec3{1.0f}, 16, 8);
        writeStatic(writer, g, "sphere", glbDir / "sphere.glb");
    }
    {
        GltfWriter writer;
        MeshBuilder g;
        g.setMaterial(writer.addMaterial("White", {1, 1, 1, 1}));
        g.addBox({0, 0, 0}, glm::vec3{1.0f});
        writeStatic(writer, g, "cube", glbDir / "cube.glb");
    }
}

} // namespace

void writeProps(const std::filesystem::path& glbDir) {
    writeLance(glbDir);
    writeScarecrow(glbDir);
    writeBarrel(glbDir);
    writeSkybox(glbDir);
    writeUnitShapes(glbDir);
}

} // namespace content
