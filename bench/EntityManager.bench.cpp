// Costs of the entity store on the shape of a match: 22 component types, 6 tags. Each operation
// runs on a store of 1,000 entities (the game's pools of 1024) and of 100,000 entities (a store
// instantiated with pools of 100,000), and reports its time per entity of the store
// (time/entity) and the heap allocations its timed work made per entity (allocs/op), counted by
// the replaced global operator new below.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>
#include "EntityManager.hpp"

namespace {
std::atomic<std::uint64_t> allocationCount{0};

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
using Rare = Filler<13>; // carried by 6 entities in 1,000, like the lances or the traps of a match
template <int N>
struct Tag {};

using Components = TypeList<Position, Filler<1>, Filler<2>, Filler<3>, Filler<4>, Filler<5>, KnightSized, Filler<7>,
                            Filler<8>, Filler<9>, Filler<10>, Filler<11>, Filler<12>, Rare, Filler<14>, Filler<15>,
                            Filler<16>, Filler<17>, Filler<18>, Filler<19>, Motion, Filler<21>>;
using Tags = TypeList<Tag<0>, Tag<1>, Tag<2>, Tag<3>, Tag<4>, Tag<5>>;
static_assert(Components::size == 22);

template <std::size_t Entities>
using StoreFor = vexil::BasicEntityManager<Components, Tags, TypeList<Filler<100>>, std::max<std::size_t>(Entities, 1024)>;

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

// `count` entities with a Position and a Motion; returns their ids in creation order.
template <typename Store>
std::vector<std::uint64_t> fill(Store& store, std::size_t count) {
    std::vector<std::uint64_t> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& e = store.createEntity();
        store.template addComponent<Position>(e, Position{static_cast<float>(i), 0, 0});
        store.template addComponent<Motion>(e);
        ids.push_back(e.id);
    }
    return ids;
}

template <std::size_t N>
void BM_CreateWithTwoComponents(benchmark::State& state) {
    using Store = StoreFor<N>;
    auto store = std::make_unique<Store>(N);
    std::vector<std::uint64_t> ids;
    ids.reserve(N);
    AllocationMeter allocations;
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i) {
            auto& e = store->createEntity();
            store->template addComponent<Position>(e, Position{1, 2, 3});
            store->template addComponent<Motion>(e);
            ids.push_back(e.id);
        }
        untimed(state, allocations, [&] {
            for (auto it = ids.rbegin(); it != ids.rend(); ++it) store->removeEntityById(*it);
            ids.clear();
        });
    }
    reportPerEntity(state, allocations, N);
}

// Times a pass over a store of N entities that have a Position and a Motion, after `mark` has
// been called on every record (with its position) to give some of them a rare component or a tag.
template <std::size_t N, typename CMPs, typename TAGs, typename Mark, typename Visit>
void timePass(benchmark::State& state, Mark&& mark, Visit&& visit) {
    using Store = StoreFor<N>;
    auto store = std::make_unique<Store>(N);
    fill(*store, N);
    std::size_t position = 0;
    store->template foreach<TypeList<>>([&](typename Store::EntityNew& e) { mark(*store, e, position++); });
    AllocationMeter allocations;
    for (auto _ : state) {
        store->template foreach<CMPs, TAGs>(visit);
        benchmark::ClobberMemory();
    }
    reportPerEntity(state, allocations, N);
}

constexpr auto markNothing = [](auto&, auto&, std::size_t) {};

template <std::size_t N>
void BM_PassOneComponent(benchmark::State& state) {
    timePass<N, TypeList<Position>, TypeList<>>(state, markNothing, [](auto&, Position& p) { p.x += 1.0f; });
}

template <std::size_t N>
void BM_PassTwoComponents(benchmark::State& state) {
    timePass<N, TypeList<Position, Motion>, TypeList<>>(state, markNothing, [](auto&, Position& p, const Motion& m) {
        p.x += m.vx;
        p.y += m.vy;
    });
}

// A pass that 6 entities in 1,000 match, spread over the store; time per entity of the store.
template <std::size_t N>
void BM_PassSparse(benchmark::State& state) {
    timePass<N, TypeList<Position, Rare>, TypeList<>>(
        state,
        [](auto& store, auto& e, std::size_t position) {
            if (position % 1000 % 166 == 7) store.template addComponent<Rare>(e);
        },
        [](auto&, Position& p, Rare& r) { r.values[0] += p.x; });
}

// A pass that matches one entity in ten by tag: the cost of the records it skips.
template <std::size_t N>
void BM_PassTaggedTenth(benchmark::State& state) {
    timePass<N, TypeList<Position, Motion>, TypeList<Tag<1>>>(
        state,
        [](auto&, auto& e, std::size_t position) {
            if (position % 10 == 0) e.template addTag<Tag<1>>();
        },
        [](auto&, Position& p, const Motion& m) { p.x += m.vx; });
}

template <std::size_t N>
void BM_LookupById(benchmark::State& state) {
    using Store = StoreFor<N>;
    auto store = std::make_unique<Store>(N);
    auto ids = fill(*store, N);
    std::mt19937 rng{9};
    std::shuffle(ids.begin(), ids.end(), rng);
    AllocationMeter allocations;
    for (auto _ : state) {
        for (auto id : ids) benchmark::DoNotOptimize(store->getEntityById(id));
    }
    reportPerEntity(state, allocations, N);
}

// The way systems remove: ids collected during a pass, removed after it, in random order.
template <std::size_t N>
void BM_RemoveRandomOrder(benchmark::State& state) {
    using Store = StoreFor<N>;
    auto store = std::make_unique<Store>(N);
    std::mt19937 rng{5};
    std::vector<std::uint64_t> ids;
    AllocationMeter allocations;
    for (auto _ : state) {
        untimed(state, allocations, [&] {
            ids = fill(*store, N);
            std::shuffle(ids.begin(), ids.end(), rng);
        });
        for (auto id : ids) store->removeEntityById(id);
    }
    reportPerEntity(state, allocations, N);
}

#define STORE_BENCHMARK(name)          \
    BENCHMARK_TEMPLATE(name, 1000);    \
    BENCHMARK_TEMPLATE(name, 100000)

STORE_BENCHMARK(BM_CreateWithTwoComponents);
STORE_BENCHMARK(BM_PassOneComponent);
STORE_BENCHMARK(BM_PassTwoComponents);
STORE_BENCHMARK(BM_PassSparse);
STORE_BENCHMARK(BM_PassTaggedTenth);
STORE_BENCHMARK(BM_LookupById);
STORE_BENCHMARK(BM_RemoveRandomOrder);

} // namespace
