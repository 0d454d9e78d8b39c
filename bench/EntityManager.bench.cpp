// Costs of the entity store on the shape of a match: 22 component types, 6 tags, pools of 1024
// and 1000 entities. Every benchmark also reports how many heap allocations its timed work made
// (allocs/op), counted by the replaced global operator new below.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <vector>
#include "EntityManager.hpp"

namespace {
std::atomic<std::uint64_t> allocationCount{0};
}

namespace {
[[gnu::noinline]] void* countedAllocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc{};
}
[[gnu::noinline]] void countedFree(void* p) noexcept { std::free(p); }
} // namespace

void* operator new(std::size_t size) { return countedAllocate(size); }
void* operator new[](std::size_t size) { return countedAllocate(size); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace {

using vexil::TypeList;

struct Position {
    float x{0}, y{0}, z{0};
};
struct Motion {
    float vx{0.5f}, vy{0.25f}, vz{0}, speed{1};
};
struct KnightSized { // as large as the game's biggest component
    std::array<std::byte, 368> bytes{};
};
template <int N>
struct Filler {
    std::array<float, 8> values{};
};
template <int N>
struct Tag {};

using Components = TypeList<Position, Filler<1>, Filler<2>, Filler<3>, Filler<4>, Filler<5>, KnightSized, Filler<7>,
                            Filler<8>, Filler<9>, Filler<10>, Filler<11>, Filler<12>, Filler<13>, Filler<14>,
                            Filler<15>, Filler<16>, Filler<17>, Filler<18>, Filler<19>, Motion, Filler<21>>;
using Store = vexil::BasicEntityManager<Components, TypeList<Tag<0>, Tag<1>, Tag<2>, Tag<3>, Tag<4>, Tag<5>>,
                                        TypeList<Filler<100>>, 1024>;
static_assert(Components::size == 22);

constexpr std::size_t EntityCount = 1000;

// Allocations made while the benchmark's timing runs; setup done under PauseTiming is left out.
class AllocationMeter {
public:
    void pause() { counted_ += allocationCount.load() - since_; }
    void resume() { since_ = allocationCount.load(); }
    void report(benchmark::State& state, std::size_t operationsPerIteration) {
        pause();
        state.counters["allocs/op"] =
            static_cast<double>(counted_) / static_cast<double>(state.iterations() * operationsPerIteration);
    }

private:
    std::uint64_t since_{allocationCount.load()};
    std::uint64_t counted_{0};
};

// Runs setup work inside a benchmark loop without timing it or counting its allocations.
template <typename Work>
void untimed(benchmark::State& state, AllocationMeter& allocations, Work&& work) {
    state.PauseTiming();
    allocations.pause();
    work();
    allocations.resume();
    state.ResumeTiming();
}

// Reports allocations per entity and the time per entity as its own column (seconds, shown as ns).
void reportPerEntity(benchmark::State& state, AllocationMeter& allocations, std::size_t perIteration) {
    allocations.report(state, perIteration);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * perIteration));
    state.counters["time/entity"] = benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<std::uint64_t> fill(Store& store) {
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < EntityCount; ++i) {
        auto& e = store.createEntity();
        store.addComponent<Position>(e, Position{static_cast<float>(i), 0, 0});
        store.addComponent<Motion>(e);
        ids.push_back(e.id);
    }
    return ids;
}

void removeAll(Store& store, std::vector<std::uint64_t>& ids) {
    for (auto id : ids) store.removeEntityById(id);
    ids.clear();
}

void BM_CreateEntityWithTwoComponents(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    std::vector<std::uint64_t> ids;
    ids.reserve(EntityCount);
    AllocationMeter allocations;
    for (auto _ : state) {
        for (std::size_t i = 0; i < EntityCount; ++i) {
            auto& e = store->createEntity();
            store->addComponent<Position>(e, Position{1, 2, 3});
            store->addComponent<Motion>(e);
            ids.push_back(e.id);
        }
        untimed(state, allocations, [&] { removeAll(*store, ids); });
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_CreateEntityWithTwoComponents);

void BM_ForeachOneComponent(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    fill(*store);
    AllocationMeter allocations;
    for (auto _ : state) {
        float sum = 0;
        store->foreach<TypeList<Position>>([&](Store::EntityNew&, Position& p) { sum += p.x; });
        benchmark::DoNotOptimize(sum);
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_ForeachOneComponent);

void BM_ForeachTwoComponents(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    fill(*store);
    AllocationMeter allocations;
    for (auto _ : state) {
        store->foreach<TypeList<Position, Motion>>([](Store::EntityNew&, Position& p, const Motion& m) {
            p.x += m.vx;
            p.y += m.vy;
        });
        benchmark::ClobberMemory();
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_ForeachTwoComponents);

// A pass that matches one entity in ten by tag: the cost of the records it skips.
void BM_ForeachTaggedTenth(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    fill(*store);
    int i = 0;
    store->foreach<TypeList<>>([&](Store::EntityNew& e) {
        if (i++ % 10 == 0) e.addTag<Tag<1>>();
    });
    AllocationMeter allocations;
    for (auto _ : state) {
        store->foreach<TypeList<Position, Motion>, TypeList<Tag<1>>>(
            [](Store::EntityNew&, Position& p, const Motion& m) { p.x += m.vx; });
        benchmark::ClobberMemory();
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_ForeachTaggedTenth);

// Removal alone: the newest entity first, so no record moves and no search is needed.
void BM_RemoveEntity(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    std::vector<Store::EntityNew*> records;
    AllocationMeter allocations;
    for (auto _ : state) {
        untimed(state, allocations, [&] {
            records.clear();
            for (std::size_t i = 0; i < EntityCount; ++i) {
                auto& e = store->createEntity();
                store->addComponent<Position>(e);
                store->addComponent<Motion>(e);
                records.push_back(&e);
            }
        });
        for (auto it = records.rbegin(); it != records.rend(); ++it) store->removeEntity(**it);
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_RemoveEntity);

// The way systems remove: ids collected during a pass, removed after it, in random order.
void BM_RemoveEntityById(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    std::mt19937 rng{5};
    AllocationMeter allocations;
    for (auto _ : state) {
        std::vector<std::uint64_t> ids;
        untimed(state, allocations, [&] {
            ids = fill(*store);
            std::shuffle(ids.begin(), ids.end(), rng);
        });
        for (auto id : ids) store->removeEntityById(id);
        untimed(state, allocations, [&] { ids = {}; });
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_RemoveEntityById);

void BM_GetEntityById(benchmark::State& state) {
    auto store = std::make_unique<Store>(EntityCount);
    auto ids = fill(*store);
    std::mt19937 rng{9};
    std::shuffle(ids.begin(), ids.end(), rng);
    AllocationMeter allocations;
    for (auto _ : state) {
        for (auto id : ids) benchmark::DoNotOptimize(store->getEntityById(id));
    }
    reportPerEntity(state, allocations, EntityCount);
}
BENCHMARK(BM_GetEntityById);

} // namespace
