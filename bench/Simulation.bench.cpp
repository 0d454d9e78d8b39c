// One full simulation step of an offline match (physics, wall probes, fight, box collision and
// the pre-render copy) for six knights, on stand-in arenas of 1k, 10k and 100k triangles and on
// every arena collision mesh under <run dir>/assets/collisions/; and one follow-camera ray cast.
// The environment queries are also timed through the full scan, the way they cost without the
// ground-plane grids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>
#include "../tests/support/KnightWorld.hpp"
#include "../tests/support/MeshFixtures.hpp"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Six knights: four circling in the open, one galloping along a wall and one pressed into a
// wall corner, so the probes always have walls to test.
struct KnightPose {
    float x, y, heading, throttle, steer;
};
constexpr KnightPose POSES[6] = {
    {-20, 0, 0, 10, 1.0f}, {20, 0, PI, 10, -1.0f}, {0, -20, PI / 2, 10, 0.5f},
    {0, 20, -PI / 2, 10, -0.5f}, {-56, -40, PI / 2, 10, 0}, {56, 56, PI / 4, 10, 0},
};

class Match {
public:
    explicit Match(EnvironmentMeshCMP mesh) : world_{std::move(mesh)} {
        for (const KnightPose& p : POSES) ids_.push_back(world_.addKnight<AITag>(p.x, p.y, 0.0f, p.heading));
        reset();
    }

    // Back to the starting poses, without the sounds and sparks the previous steps left.
    void reset() {
        std::vector<std::uint64_t> leftovers;
        world_.store().foreach<vexil::TypeList<TransformCMP>>([&](const vexil::EntityManager::EntityNew& e, TransformCMP&) {
            if (!e.hasComponent<KnightCMP>()) leftovers.push_back(e.id);
        });
        for (const auto id : leftovers) world_.store().removeEntityById(id);
        for (std::size_t k = 0; k < ids_.size(); ++k) {
            KnightCMP knight;
            knight.heading = POSES[k].heading;
            knight.throttle = POSES[k].throttle;
            knight.steer = POSES[k].steer;
            knight.charging = k % 2 == 0;
            world_.knight(ids_[k]) = knight;
            world_.at(ids_[k]) = {POSES[k].x, POSES[k].y, 0.0f};
        }
        world_.step();
    }

    void step() { world_.step(); }
    KnightWorld& world() { return world_; }
    const std::vector<std::uint64_t>& knights() const { return ids_; }

private:
    KnightWorld world_;
    std::vector<std::uint64_t> ids_;
};

void runSteps(benchmark::State& state, Match& match) {
    int sinceReset = 0;
    for (auto _ : state) {
        match.step();
        if (++sinceReset == 240) { // four seconds of play, then the same again
            state.PauseTiming();
            match.reset();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
}

void BM_SimulationStep(benchmark::State& state) {
    Match match{mesh_fixtures::syntheticArena(static_cast<std::size_t>(state.range(0)))};
    state.counters["triangles"] = static_cast<double>(EnvironmentSYS::instance().meshes(match.world().store())[0]->isWall.size());
    runSteps(state, match);
}

void BM_SimulationStepOnArena(benchmark::State& state, const std::string& path) {
    EnvironmentMeshCMP mesh;
    EnvironmentSYS::instance().loadEnvironmentOBJ(path, mesh);
    state.counters["triangles"] = static_cast<double>(mesh.isWall.size());
    Match match{std::move(mesh)};
    runSteps(state, match);
}

// Ground search and wall probes of the six knights, by the grids or by scanning every triangle.
void BM_EnvironmentQueries(benchmark::State& state) {
    const auto search = state.range(1) == 0 ? EnvironmentSYS::Search::Indexed : EnvironmentSYS::Search::Full;
    Match match{mesh_fixtures::syntheticArena(static_cast<std::size_t>(state.range(0)))};
    const EnvironmentSYS& env = EnvironmentSYS::instance();
    const auto meshes = env.meshes(match.world().store());
    for (auto _ : state) {
        for (const KnightPose& p : POSES) {
            std::array<bool, EnvironmentProbeCMP::DIRECTIONS> blocked{};
            env.probeWalls(meshes, {p.x, p.y, 1.0f}, blocked, search);
            benchmark::DoNotOptimize(blocked);
            benchmark::DoNotOptimize(env.groundAt(meshes, p.x, p.y, 0.0f, search));
        }
    }
}

// The follow camera's pull-in ray: from the player's head back and up 10 units.
void cameraRay(benchmark::State& state, EnvironmentMeshCMP mesh, EnvironmentSYS::Search search) {
    Match match{std::move(mesh)};
    const vexil::vec3D<float> direction = vexil::vec3D<float>{-0.8f, -0.3f, 0.5f} / std::sqrt(0.98f);
    for (auto _ : state) {
        float distance = 0.0f;
        benchmark::DoNotOptimize(
            EnvironmentSYS::instance().raycast(match.world().store(), {50, 10, 1.5f}, direction, 10.0f, distance, search));
        benchmark::DoNotOptimize(distance);
    }
}

void BM_CameraRaycast(benchmark::State& state) {
    const auto search = state.range(1) == 0 ? EnvironmentSYS::Search::Indexed : EnvironmentSYS::Search::Full;
    cameraRay(state, mesh_fixtures::syntheticArena(static_cast<std::size_t>(state.range(0))), search);
}

void BM_CameraRaycastOnArena(benchmark::State& state, const std::string& path) {
    EnvironmentMeshCMP mesh;
    EnvironmentSYS::instance().loadEnvironmentOBJ(path, mesh);
    cameraRay(state, std::move(mesh), EnvironmentSYS::Search::Indexed);
}

BENCHMARK(BM_SimulationStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnvironmentQueries)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"triangles", "fullScan"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraRaycast)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"triangles", "fullScan"})
    ->Unit(benchmark::kMicrosecond);

// The generated arenas, when the content has been built.
const bool arenasRegistered = [] {
    const std::filesystem::path folder = std::filesystem::path{TORVANE_RUN_DIR} / "assets" / "collisions";
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".obj") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        benchmark::RegisterBenchmark(("BM_SimulationStepOnArena/" + name).c_str(), BM_SimulationStepOnArena, file.string())
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_CameraRaycastOnArena/" + name).c_str(), BM_CameraRaycastOnArena, file.string())
            ->Unit(benchmark::kMicrosecond);
    }
    return !files.empty();
}();

} // namespace
