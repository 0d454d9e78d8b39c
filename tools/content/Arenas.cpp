#include <cmath>
#include <glm/gtc/constants.hpp>
#include "ArenaGrid.hpp"
#include "ArenaShape.hpp"
#include "Content.hpp"

// The five arenas. Each is one ArenaShape written as the drawn model and the collision mesh.
// Shared ground rules: the main floor lies at height 0, nothing stands within 7 of the centre,
// no wall comes within 4 of the eight spawn points (radius 50 on the axes and diagonals), and
// floors and walls are tiled in two or more tones so that speed and distance read on screen.
namespace content {
namespace {

constexpr float kWallHeight = 8.0f; // containing walls: a double jump peaks near 3.1

glm::vec3 radial(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

float sectorAngle(int v, int sectors) { return glm::two_pi<float>() * static_cast<float>(v) / static_cast<float>(sectors); }

std::vector<float> evenRadii(float step, float last) {
    std::vector<float> radii;
    for (float r = 0.0f; r < last - 0.5f; r += step) radii.push_back(r);
    radii.push_back(last);
    return radii;
}

int ringOf(const std::vector<float>& radii, float radius) {
    for (std::size_t u = 0; u < radii.size(); ++u)
        if (radii[u] == radius) return static_cast<int>(u);
    throw std::runtime_error("arena: no ring at radius " + std::to_string(radius));
}

// The clod of earth a lawn disc of radius 58 sits on, seen only from below.
void addEarthUnderside(ArenaShape& shape, int soil, int sectors) {
    MeshBuilder& below = shape.drawnOnly();
    below.setMaterial(soil);
    below.addLathe({{0.0f, -6.0f}, {52.0f, -4.0f}, {58.0f, 0.0f}}, sectors);
}

struct ArenaFiles {
    std::filesystem::path glbDir;
    std::filesystem::path objDir;
    void write(GltfWriter& writer, const ArenaShape& shape, const std::string& glbStem, const std::string& objStem) const {
        shape.write(writer, glbStem, glbDir / (glbStem + ".glb"), objDir / (objStem + "_collisions.obj"));
    }
};

// Arena 0: a floating disc of metal tiles in open space, with a glowing edge ring and a rocky underside.
void writeSpace(const ArenaFiles& files) {
    GltfWriter writer;
    const int tileDark = writer.addMaterial("TileDark", {0.20f, 0.22f, 0.36f, 1.0f});
    const int tileLight = writer.addMaterial("TileLight", {0.36f, 0.40f, 0.60f, 1.0f});
    const int spoke = writer.addMaterial("Spoke", {0.55f, 0.80f, 0.95f, 1.0f});
    const int edge = writer.addMaterial("EdgeGlow", {0.35f, 1.00f, 0.95f, 1.0f});
    const int core = writer.addMaterial("Core", {0.85f, 0.55f, 0.95f, 1.0f});
    const int rock = writer.addMaterial("Rock", {0.35f, 0.28f, 0.42f, 1.0f});

    constexpr int kSectors = 64;
    const std::vector<float> radii = evenRadii(4.0f, 58.0f);
    ArenaGrid grid = ArenaGrid::polar(radii, kSectors);
    for (int u = 0; u < grid.rows(); ++u)
        for (int v = 0; v < kSectors; ++v) {
            int material = (u + v) % 2 == 0 ? tileDark : tileLight;
            if (v % 8 == 0 && u >= 2) material = spoke;
            if (u == 0) material = core;
            if (u == grid.rows() - 1) material = edge;
            grid.cell(u, v).material = material;
        }
    ArenaShape shape;
    grid.build(shape, [&](int, int, int) { return tileDark; });

    MeshBuilder& below = shape.drawnOnly();
    below.setMaterial(edge);
    below.addLathe({{57.0f, -1.2f}, {58.0f, 0.0f}}, kSectors);
    below.setMaterial(rock);
    below.addLathe({{0.0f, -22.0f}, {14.0f, -18.0f}, {34.0f, -9.0f}, {50.0f, -4.0f}, {57.0f, -1.2f}}, kSectors);
    for (int i = 0; i < 5; ++i) {
        const float angle = 0.9f + 1.3f * static_cast<float>(i);
        below.addEllipsoid(radial(angle) * (18.0f + 6.0f * static_cast<float>(i)) + glm::vec3{0.0f, -30.0f - 3.0f * static_cast<float>(i), 0.0f},
                           {3.0f + 0.5f * static_cast<float>(i), 2.0f, 2.5f}, 10, 6);
    }
    files.write(writer, shape, "s_space", "space");
}

// Arena 1: a sand ring inside a stone wall 8 high, with the crowd's stands rising steeply behind it.
void writeColiseum(const ArenaFiles& files) {
    GltfWriter writer;
    const int sandLight = writer.addMaterial("SandLight", {0.95f, 0.84f, 0.62f, 1.0f});
    const int sandDark = writer.addMaterial("SandDark", {0.82f, 0.68f, 0.45f, 1.0f});
    const int emblem = writer.addMaterial("Emblem", {0.78f, 0.25f, 0.20f, 1.0f});
    const int stoneLight = writer.addMaterial("StoneLight", {0.86f, 0.81f, 0.72f, 1.0f});
    const int stoneDark = writer.addMaterial("StoneDark", {0.68f, 0.62f, 0.54f, 1.0f});
    const int banner = writer.addMaterial("Banner", {0.80f, 0.15f, 0.18f, 1.0f});
    const std::vector<int> crowd{writer.addMaterial("CrowdRed", {0.85f, 0.30f, 0.28f, 1.0f}),
                                 writer.addMaterial("CrowdBlue", {0.30f, 0.42f, 0.80f, 1.0f}),
                                 writer.addMaterial("CrowdGold", {0.95f, 0.78f, 0.30f, 1.0f}),
                                 writer.addMaterial("CrowdWhite", {0.93f, 0.92f, 0.88f, 1.0f})};

    constexpr int kSectors = 96;
    constexpr float kRadius = 60.0f;
    const std::vector<float> radii = evenRadii(4.0f, kRadius);
    ArenaGrid grid = ArenaGrid::polar(radii, kSectors);
    for (int u = 0; u < grid.rows(); ++u)
        for (int v = 0; v < kSectors; ++v)
            grid.cell(u, v).material = u == 2 ? (v / 4 % 2 == 0 ? emblem : sandLight) : ((u + v / 2) % 2 == 0 ? sandLight : sandDark);
    ArenaShape shape;
    grid.build(shape, [&](int, int, int) { return stoneDark; });

    // The stands climb 14 over 12 outward: steeper than 45 degrees, so they are wall, never floor,
    // and a knight thrown over the wall falls out instead of sitting in the crowd.
    constexpr float kStandsTop = 22.0f, kStandsBack = 72.0f;
    for (int v = 0; v < kSectors; ++v) {
        const glm::vec3 d0 = radial(sectorAngle(v, kSectors)), d1 = radial(sectorAngle(v + 1, kSectors));
        const glm::vec3 inward = -radial(sectorAngle(v, kSectors) + glm::pi<float>() / kSectors);
        const glm::vec3 up{0.0f, kWallHeight, 0.0f};
        shape.addWall(d0 * kRadius, d1 * kRadius, d0 * kRadius + up, d1 * kRadius + up, inward, [&](int, int row) {
            if (row == 1 && v % 12 < 2) return banner;
            return (v + row) % 2 == 0 ? stoneLight : stoneDark;
        });
        const glm::vec3 top{0.0f, kStandsTop, 0.0f};
        shape.addWall(d0 * kRadius + up, d1 * kRadius + up, d0 * kStandsBack + top, d1 * kStandsBack + top, inward + glm::vec3{0, 1, 0},
                      [&](int, int row) {
                          if (v % 12 == 6) return stoneLight; // an aisle
                          return crowd[static_cast<std::size_t>((v * 7 + row * 3 + (v / 3) * row) % 4)];
                      });
    }
    MeshBuilder& back = shape.drawnOnly();
    back.setMaterial(stoneDark);
    back.addLathe({{kStandsBack, -2.0f}, {kStandsBack, kStandsTop}}, kSectors);
    files.write(writer, shape, "coliseo", "coliseo");
}

// Arena 2: a lawn with four hedge arcs round the middle, open to the rain.
void writeGarden(const ArenaFiles& files) {
    GltfWriter writer;
    const int grassLight = writer.addMaterial("GrassLight", {0.50f, 0.80f, 0.38f, 1.0f});
    const int grassDark = writer.addMaterial("GrassDark", {0.34f, 0.62f, 0.28f, 1.0f});
    const int gravel = writer.addMaterial("Gravel", {0.82f, 0.76f, 0.64f, 1.0f});
    const int flowers = writer.addMaterial("Flowers", {0.95f, 0.55f, 0.75f, 1.0f});
    const int hedgeTop = writer.addMaterial("HedgeTop", {0.25f, 0.52f, 0.22f, 1.0f});
    const int hedgeSide = writer.addMaterial("HedgeSide", {0.16f, 0.40f, 0.17f, 1.0f});
    const int hedgeSideLight = writer.addMaterial("HedgeSideLight", {0.22f, 0.48f, 0.20f, 1.0f});
    const int soil = writer.addMaterial("Soil", {0.45f, 0.33f, 0.24f, 1.0f});

    constexpr int kSectors = 96;
    constexpr float kHedgeHeight = 1.5f; // jumpable, but stops a walking knight
    std::vector<float> radii = evenRadii(4.0f, 58.0f);
    radii.insert(radii.begin() + ringOf(radii, 32.0f), 29.5f); // the hedge ring, 1.5 thick
    ArenaGrid grid = ArenaGrid::polar(radii, kSectors);
    const int path = ringOf(radii, 40.0f), beds = ringOf(radii, 48.0f), hedge = ringOf(radii, 28.0f);
    for (int u = 0; u < grid.rows(); ++u)
        for (int v = 0; v < kSectors; ++v) {
            int material = (u + v / 3) % 2 == 0 ? grassLight : grassDark;
            if (u == path) material = gravel;
            if (u == beds && v % 12 >= 4 && v % 12 < 8) material = flowers;
            grid.cell(u, v).material = material;
        }
    // Four arcs centred on the diagonals; the gaps of 6 sectors (about 11 wide) face the axes.
    for (int arc = 0; arc < 4; ++arc) grid.raise(hedge, hedge + 1, 24 * arc + 3, 24 * arc + 21, kHedgeHeight, hedgeTop);
    ArenaShape shape;
    grid.build(shape, [&](int, int v, int) { return v % 2 == 0 ? hedgeSide : hedgeSideLight; });

    addEarthUnderside(shape, soil, kSectors);
    files.write(writer, shape, "garden", "garden");
}

// Arena 3: a park lawn with a stone platform 2 high reached by a wooden ramp, and one low step.
void writePark(const ArenaFiles& files) {
    GltfWriter writer;
    const int grassLight = writer.addMaterial("GrassLight", {0.55f, 0.82f, 0.42f, 1.0f});
    const int grassDark = writer.addMaterial("GrassDark", {0.42f, 0.70f, 0.32f, 1.0f});
    const int sand = writer.addMaterial("Path", {0.88f, 0.80f, 0.60f, 1.0f});
    const int slabLight = writer.addMaterial("SlabLight", {0.80f, 0.78f, 0.74f, 1.0f});
    const int slabDark = writer.addMaterial("SlabDark", {0.66f, 0.64f, 0.60f, 1.0f});
    const int side = writer.addMaterial("StoneSide", {0.56f, 0.54f, 0.52f, 1.0f});
    const int plankLight = writer.addMaterial("PlankLight", {0.78f, 0.56f, 0.34f, 1.0f});
    const int plankDark = writer.addMaterial("PlankDark", {0.62f, 0.43f, 0.26f, 1.0f});
    const int brick = writer.addMaterial("Brick", {0.80f, 0.45f, 0.35f, 1.0f});
    const int soil = writer.addMaterial("Soil", {0.45f, 0.35f, 0.26f, 1.0f});

    constexpr int kSectors = 96;
    const std::vector<float> radii{0, 4, 8, 12, 16, 19, 22, 26, 30, 34, 37, 40, 44, 48, 52, 55, 58};
    ArenaGrid grid = ArenaGrid::polar(radii, kSectors);
    const int ring44 = ringOf(radii, 44.0f);
    for (int u = 0; u < grid.rows(); ++u)
        for (int v = 0; v < kSectors; ++v) {
            int material = (u + v / 2) % 2 == 0 ? grassLight : grassDark;
            if (u == ring44 || (u >= 2 && v % 24 == 0)) material = sand; // a ring path and four spokes
            grid.cell(u, v).material = material;
        }
    // The platform: radius 22 to 34, sectors 3 to 8 (between the spawn points at 0 and 45 degrees).
    const int inner = ringOf(radii, 22.0f), outer = ringOf(radii, 34.0f);
    for (int u = inner; u < outer; ++u)
        for (int v = 3; v < 9; ++v) grid.cell(u, v) = {true, {2, 2, 2, 2}, (u + v) % 2 == 0 ? slabLight : slabDark};
    // The ramp runs outward from the platform, down 2 over 6 (about 18 degrees), in two rows.
    for (int v = 3; v < 9; ++v) {
        grid.cell(outer, v) = {true, {2, 1, 1, 2}, plankLight};
        grid.cell(outer + 1, v) = {true, {1, 0, 0, 1}, plankDark};
    }
    // A low step, under 1 high, so knights walk up it.
    grid.raise(inner, ringOf(radii, 30.0f), 51, 57, 0.6f, brick);
    ArenaShape shape;
    grid.build(shape, [&](int u, int v, int) { return (u + v) % 2 == 0 ? side : slabDark; });

    addEarthUnderside(shape, soil, kSectors);
    files.write(writer, shape, "park", "park");
}

// Arena 4: a roofless room, 120 x 120 with walls 8 high, a plank floor and two crates.
void writeHouse(const ArenaFiles& files) {
    GltfWriter writer;
    const std::vector<int> planks{writer.addMaterial("PlankA", {0.80f, 0.60f, 0.40f, 1.0f}),
                                  writer.addMaterial("PlankB", {0.70f, 0.50f, 0.32f, 1.0f}),
                                  writer.addMaterial("PlankC", {0.88f, 0.70f, 0.48f, 1.0f})};
    const int wainscot = writer.addMaterial("Wainscot", {0.45f, 0.30f, 0.20f, 1.0f});
    const int paperLight = writer.addMaterial("PaperLight", {0.93f, 0.88f, 0.74f, 1.0f});
    const int paperStripe = writer.addMaterial("PaperStripe", {0.78f, 0.55f, 0.52f, 1.0f});
    const int crateTop = writer.addMaterial("CrateTop", {0.90f, 0.75f, 0.45f, 1.0f});
    const int crateSide = writer.addMaterial("CrateSide", {0.70f, 0.52f, 0.28f, 1.0f});
    const int plaster = writer.addMaterial("Plaster", {0.82f, 0.80f, 0.76f, 1.0f});

    constexpr int kCells = 30;
    constexpr float kCell = 4.0f, kHalf = 60.0f;
    ArenaGrid grid = ArenaGrid::square(kCells, kCell);
    for (int u = 0; u < kCells; ++u)
        for (int v = 0; v < kCells; ++v) {
            // Boards 12 long running along x, their joints staggered from one row to the next.
            const int board = (v + u % 3) / 3;
            grid.cell(u, v).material = planks[static_cast<std::size_t>((board + u) % 3)];
        }
    // Crates 4 x 4 x 3 at (22, 22) and (-22, -22): cells 20 and 9 of each axis.
    grid.raise(20, 21, 20, 21, 3.0f, crateTop);
    grid.raise(9, 10, 9, 10, 3.0f, crateTop);
    ArenaShape shape;
    grid.build(shape, [&](int, int, int) { return crateSide; });

    // The four walls, one panel per floor cell, facing in.
    const glm::vec3 up{0.0f, kWallHeight, 0.0f};
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < kCells; ++i) {
            const float a = static_cast<float>(i) * kCell - kHalf, b = a + kCell;
            glm::vec3 p0, p1, inward;
            switch (side) {
            case 0: p0 = {a, 0, -kHalf}, p1 = {b, 0, -kHalf}, inward = {0, 0, 1}; break;
            case 1: p0 = {a, 0, kHalf}, p1 = {b, 0, kHalf}, inward = {0, 0, -1}; break;
            case 2: p0 = {-kHalf, 0, a}, p1 = {-kHalf, 0, b}, inward = {1, 0, 0}; break;
            default: p0 = {kHalf, 0, a}, p1 = {kHalf, 0, b}, inward = {-1, 0, 0}; break;
            }
            shape.addWall(p0, p1, p0 + up, p1 + up, inward, [&](int, int row) {
                if (row == 0) return wainscot;
                return i % 2 == 0 ? paperLight : paperStripe;
            });
        }
    // The walls' thickness, seen from above and from outside: a cap and an outer face per side.
    MeshBuilder& outside = shape.drawnOnly();
    outside.setMaterial(plaster);
    constexpr float kOuter = kHalf + 0.4f;
    const glm::vec3 corners[4]{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        const glm::vec3 a = corners[k], b = corners[(k + 1) % 4];
        const glm::vec3 outward = glm::normalize(glm::vec3{a.x + b.x, 0.0f, a.z + b.z});
        const glm::vec3 in0 = a * kHalf + up, in1 = b * kHalf + up, out0 = a * kOuter + up, out1 = b * kOuter + up;
        outside.addFacet(in0, in1, out1, {0, 1, 0});
        outside.addFacet(in0, out1, out0, {0, 1, 0});
        outside.addFacet(out0, out1, out1 - up - up * 0.1f, outward);
        outside.addFacet(out0, out1 - up - up * 0.1f, out0 - up - up * 0.1f, outward);
    }
    files.write(writer, shape, "house", "house");
}

} // namespace

void writeArenas(const std::filesystem::path& runDir) {
    const ArenaFiles files{runDir / "assets" / "glb", runDir / "assets" / "collisions"};
    std::filesystem::create_directories(files.glbDir);
    std::filesystem::create_directories(files.objDir);
    writeSpace(files);
    writeColiseum(files);
    writeGarden(files);
    writePark(files);
    writeHouse(files);
}

} // namespace content
