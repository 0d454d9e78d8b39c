/*
 * Tests BasicEntityManager with three component types, two tags and one singleton type, where each
 * component pool holds at most eight values. The ModelCheck fixture applies random operations both
 * to the store and to a vector of plain records kept in the store's record order. After every step
 * it checks counts, values, tags and several foreach passes against that vector. Passes whose
 * callbacks change the store are checked against the pass rules as they run. The named tests pin
 * single behaviours: the shared id counter, the full-pool error, passes over a rare component,
 * stale record copies, per-store singletons and the aborts on misuse.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include "EntityManager.hpp"

namespace {

using vexil::TypeList;

// Defaulted equality lets checks compare store values with the model's copies in EXPECT_EQ and
// ASSERT_EQ.
struct Position {
    int x{0};
    int y{0};
    friend bool operator==(const Position&, const Position&) = default;
};
// The non-zero default makes a component added with no arguments differ from zeroed memory;
// moveEveryPositionedEntity truncates dx, so 1.5 moves x by 1.
struct Velocity {
    float dx{1.5f};
    friend bool operator==(const Velocity&, const Velocity&) = default;
};
// Heap-sized text, so that AddressSanitizer watches every move of a pool value.
struct Label {
    // This default is also the value add<Label>() expects when a Label is added with no arguments.
    std::string text{"etiqueta por defecto, bastante larga"};
    friend bool operator==(const Label&, const Label&) = default;
};
// Empty types used only as tags: entities carry them through addTag and hasTag, never as pool
// values.
struct Alpha {};
struct Beta {};
// The store's only singleton type; SingletonsExistOncePerStore expects a fresh store to start it
// at 0 points.
struct Score {
    int points{0};
};

// Each component pool holds eight values at most, so adding a ninth Position, Velocity or Label
// throws "No space left in the slotmap"; add() predicts that from the model's count.
constexpr std::size_t PoolCapacity = 8;
using Store = vexil::BasicEntityManager<TypeList<Position, Velocity, Label>, TypeList<Alpha, Beta>, TypeList<Score>,
                                        PoolCapacity>;
using Entity = Store::EntityNew;

// The argument goes to the store's constructor as a reservation; the random test passes 0 or 4, so
// creation soon outgrows it.
std::unique_ptr<Store> makeStore(std::size_t reserved = 0) { return std::make_unique<Store>(reserved); }

// Returns the message of a std::runtime_error thrown by the action, or "no exception", so a
// comparison with the expected message fails with a readable value; other exception types
// propagate.
std::string runtimeErrorOf(auto&& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no exception";
}

// ---------------------------------------------------------------------------------------------
// The reference model: the records in store order, each with optional components and tag bits.

struct ModelEntity {
    // Key for getEntityById: a record's position changes whenever a removal moves the last record
    // into a freed place.
    std::uint64_t id{0};
    // An empty optional means the entity has no such component.
    std::optional<Position> position;
    std::optional<Velocity> velocity;
    std::optional<Label> label;
    // Tags are only ever set in this model, by create() and addAlpha(), and never cleared.
    bool alpha{false};
    bool beta{false};
};

// Shared state for the random model check; `where` labels every failure with the seed, step and
// operation that produced it.
class ModelCheck : public ::testing::Test {
protected:
    std::unique_ptr<Store> store = makeStore();
    // Mirrors the store's record order: creation appends, and removal copies the last entry into
    // the removed one's place and pops it, as the store moves its last record.
    std::vector<ModelEntity> model;
    // Ids already removed; lookUpRemoved expects each of them to stay absent from the store.
    std::vector<std::uint64_t> removedIds;
    std::mt19937 rng;
    std::string where;

    // Uniform index in [0, n); n must be at least 1, so every caller returns early on an empty
    // list.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>{0, n - 1}(rng); }
    bool coin() { return rng() % 2 == 0; }

    // Maps a component type to its optional in the model; any type other than Position or Velocity
    // falls through to the label.
    template <typename CMP>
    std::optional<CMP>& slot(ModelEntity& m) {
        if constexpr (std::is_same_v<CMP, Position>) return m.position;
        else if constexpr (std::is_same_v<CMP, Velocity>) return m.velocity;
        else return m.label;
    }

    // One number n in [0, 1000) gives the value: n = 8 yields Position{8, -8}, Velocity{2.0} or a
    // label ending in "8".
    template <typename CMP>
    CMP randomValue() {
        const int n = static_cast<int>(rng() % 1000);
        if constexpr (std::is_same_v<CMP, Position>) return Position{n, -n};
        else if constexpr (std::is_same_v<CMP, Velocity>) return Velocity{static_cast<float>(n) / 4};
        else return Label{"nombre largo de la entidad numero " + std::to_string(n)};
    }

    // Counted the way the store counts pool values; add() compares it with PoolCapacity to predict
    // a full pool.
    template <typename CMP>
    std::size_t modelCount() {
        std::size_t n = 0;
        for (auto& m : model) n += slot<CMP>(m).has_value();
        return n;
    }

    // Finds the live record behind a model entry; every model id is expected in the store, and a
    // missing one is reported with `where`.
    Entity& storeRecord(const ModelEntity& m) {
        Entity* e = store->getEntityById(m.id);
        EXPECT_NE(e, nullptr) << where;
        return *e;
    }

    // Ids must rise along record order, because one counter hands them out and creation appends;
    // Alpha is set with chance 1/2 and Beta with chance 1/3.
    void create() {
        Entity& e = store->createEntity();
        ModelEntity m{e.id};
        if (!model.empty()) {
            EXPECT_GT(e.id, model.back().id) << where;
        }
        if (coin()) { e.addTag<Alpha>(); m.alpha = true; }
        if (rng() % 3 == 0) { e.addTag<Beta>(); m.beta = true; }
        model.push_back(m);
    }

    // There are four outcomes. An entity that already has the component gets the stored value back
    // unchanged. A full pool throws and leaves the entity without one. Otherwise half the
    // additions pass a value and half take the default.
    template <typename CMP>
    void add() {
        if (model.empty()) return;
        ModelEntity& m = model[pick(model.size())];
        Entity& e = storeRecord(m);
        const CMP value = randomValue<CMP>();
        std::optional<CMP>& expected = slot<CMP>(m);
        if (expected) {
            EXPECT_EQ(store->addComponent<CMP>(e, value), *expected) << where << ": an existing component stays unchanged";
        } else if (modelCount<CMP>() == PoolCapacity) {
            EXPECT_EQ(runtimeErrorOf([&] { store->addComponent<CMP>(e, value); }), "No space left in the slotmap") << where;
            EXPECT_FALSE(e.hasComponent<CMP>()) << where;
        } else if (coin()) {
            EXPECT_EQ(store->addComponent<CMP>(e, value), value) << where;
            expected = value;
        } else {
            EXPECT_EQ(store->addComponent<CMP>(e), CMP{}) << where << ": no arguments give the default";
            expected = CMP{};
        }
    }

    // May pick an entity without the component, which exercises removing what is absent; resetting
    // the empty optional is then a no-op too.
    template <typename CMP>
    void remove() {
        if (model.empty()) return;
        ModelEntity& m = model[pick(model.size())];
        store->removeComponent<CMP>(storeRecord(m));
        slot<CMP>(m).reset();
    }

    // Removes by id, then mirrors the store's swap with the last record in the model, and finally
    // checks that a second removal reports false.
    void removeEntity() {
        if (model.empty()) return;
        const std::size_t victim = pick(model.size());
        const std::uint64_t id = model[victim].id;
        EXPECT_TRUE(store->removeEntityById(id)) << where;
        model[victim] = model.back();
        model.pop_back();
        removedIds.push_back(id);
        // An id collected twice is harmless.
        EXPECT_FALSE(store->removeEntityById(id)) << where;
    }

    // Setting Alpha on an entity that already has it must leave it set, which the model's plain
    // true assignment expects.
    void addAlpha() {
        if (model.empty()) return;
        ModelEntity& m = model[pick(model.size())];
        storeRecord(m).addTag<Alpha>();
        m.alpha = true;
    }

    void lookUpRemoved() {
        if (removedIds.empty()) return;
        EXPECT_EQ(store->getEntityById(removedIds[pick(removedIds.size())]), nullptr) << where;
    }

    // A pass that writes through the references it is handed.
    void moveEveryPositionedEntity() {
        // The pass needs both components, so the model entry found by id has both. The int cast
        // truncates the same way on both sides; for example, dx 2.25 moves x by 2.
        store->foreach<TypeList<Position, Velocity>>([&](Entity& e, Position& p, Velocity& v) {
            p.x += static_cast<int>(v.dx);
            for (auto& m : model)
                if (m.id == e.id) m.position->x += static_cast<int>(m.velocity->dx);
        });
    }

    // Tag counterpart of slot(): any tag other than Alpha reads beta.
    template <typename TAG>
    static bool modelTag(const ModelEntity& m) {
        if constexpr (std::is_same_v<TAG, Alpha>) return m.alpha;
        else return m.beta;
    }

    // A pass whose callback changes the store as systems do: it adds and removes components and
    // tags anywhere, creates entities and removes some of those it created. Checked against the
    // pass rules: records in record order, each visited exactly when it matches at the moment the
    // pass reaches it, none created during the pass.
    template <typename... Cs, typename... Ts>
    void mutatingPass(TypeList<Cs...>, TypeList<Ts...>) {
        // Records at positions from end onward were created during the pass. Only these are ever
        // removed inside it, so positions below end stay fixed.
        const std::size_t end = model.size();
        std::size_t next = 0; // records before it have been reached
        std::vector<std::uint64_t> createdHere;
        // Evaluated on the model as it is when called, so a record checked as the pass reaches it
        // reflects every change the callback made before.
        auto matches = [this](ModelEntity& m) { return (slot<Cs>(m).has_value() && ...) && (modelTag<Ts>(m) && ...); };
        // Index of the id in the model, or model.size() when absent, which the ASSERT_LT below
        // then rejects.
        auto positionOf = [&](std::uint64_t id) {
            return static_cast<std::size_t>(std::find_if(model.begin(), model.end(), [&](auto& m) { return m.id == id; }) -
                                            model.begin());
        };
        store->foreach<TypeList<Cs...>, TypeList<Ts...>>([&](Entity& e, Cs&... cmps) {
            const std::size_t position = positionOf(e.id);
            ASSERT_LT(position, end) << where << ": a record created during the pass was visited";
            ASSERT_GE(position, next) << where << ": visited out of record order or twice";
            // Every record passed over since the last visit must not match now; the callback may
            // have given a later record the component, and the pass must then visit it.
            for (std::size_t k = next; k < position; ++k)
                EXPECT_FALSE(matches(model[k])) << where << ": skipped record " << k << " that matched when reached";
            EXPECT_TRUE(matches(model[position])) << where;
            // Each component handed in must equal the model's value for the same record, which
            // catches a reference into another entity's pool slot.
            EXPECT_TRUE(((cmps == *slot<Cs>(model[position])) && ...)) << where << ": components of another entity";
            next = position + 1;
            // Cases 0 to 6 change the store; 7 and 8 leave it as it is.
            switch (rng() % 9) {
            case 0: add<Position>(); break;
            case 1: add<Label>(); break;
            case 2: remove<Label>(); break;
            case 3: remove<Position>(); break;
            case 4: addAlpha(); break;
            // Remembered so that case 6 only removes records created in this pass; removing an
            // older record during a pass aborts, as RefusesBrokenAccess shows.
            case 5: create(); createdHere.push_back(model.back().id); break;
            case 6:
                if (!createdHere.empty()) {
                    const std::uint64_t id = createdHere.back();
                    createdHere.pop_back();
                    const std::size_t victim = positionOf(id);
                    EXPECT_TRUE(store->removeEntityById(id)) << where;
                    // Mirrors the store's swap; both the victim and the last entry sit at or
                    // beyond end.
                    model[victim] = model.back();
                    model.pop_back();
                    removedIds.push_back(id);
                }
                break;
            default: break;
            }
        });
        // Records after the last visit must not match either once the pass has ended.
        for (std::size_t k = next; k < end; ++k)
            EXPECT_FALSE(matches(model[k])) << where << ": skipped record " << k << " at the end of the pass";
    }

    // Runs a read-only pass on the const store and compares its descriptions, in order, with those
    // of the model entries that match. Wrong order, extra or missing visits and wrong values all
    // fail.
    template <typename CMPs, typename TAGs, typename Matches, typename Describe>
    void expectPass(Matches&& matches, Describe&& describe) {
        std::vector<std::string> visited, expected;
        const Store& constStore = *store;
        constStore.foreach<CMPs, TAGs>([&](const Entity& e, const auto&... cmps) { visited.push_back(describe(e.id, cmps...)); });
        for (auto& m : model)
            if (matches(m)) expected.push_back(describeModel<CMPs>(m, describe));
        ASSERT_EQ(visited, expected) << where;
    }

    template <typename CMPs, typename Describe>
    std::string describeModel(ModelEntity& m, Describe& describe) {
        // Expands the component types into the model's optionals; matches() only accepts entries
        // that have them, so each dereference holds a value.
        return [&]<typename... Cs>(TypeList<Cs...>) { return describe(m.id, *slot<Cs>(m)...); }(CMPs{});
    }

    // Checks counts first, then each record's components, tags and values through the const
    // accessors. It then runs five passes: all records, one component, two components in swapped
    // order, a component with a tag, and tags alone.
    void checkAgainstModel() {
        ASSERT_EQ(store->entityCount(), model.size()) << where;
        ASSERT_EQ(store->componentCount<Position>(), modelCount<Position>()) << where;
        ASSERT_EQ(store->componentCount<Velocity>(), modelCount<Velocity>()) << where;
        ASSERT_EQ(store->componentCount<Label>(), modelCount<Label>()) << where;
        for (auto& m : model) {
            const Store& constStore = *store;
            const Entity* e = constStore.getEntityById(m.id);
            ASSERT_NE(e, nullptr) << where;
            ASSERT_EQ(e->hasComponent<Position>(), m.position.has_value()) << where;
            ASSERT_EQ(e->hasComponent<Velocity>(), m.velocity.has_value()) << where;
            ASSERT_EQ(e->hasComponent<Label>(), m.label.has_value()) << where;
            ASSERT_EQ(e->hasTag<Alpha>(), m.alpha) << where;
            ASSERT_EQ(e->hasTag<Beta>(), m.beta) << where;
            if (m.position) {
                ASSERT_EQ(constStore.getComponent<Position>(*e), *m.position) << where;
            }
            if (m.velocity) {
                ASSERT_EQ(constStore.getComponent<Velocity>(*e), *m.velocity) << where;
            }
            if (m.label) {
                ASSERT_EQ(constStore.getComponent<Label>(*e), *m.label) << where;
            }
        }
        auto id = [](std::uint64_t entityId, const auto&...) { return std::to_string(entityId); };
        expectPass<TypeList<>, TypeList<>>([](auto&) { return true; }, id);
        expectPass<TypeList<Position>, TypeList<>>(
            [](auto& m) { return m.position.has_value(); },
            [](std::uint64_t i, const Position& p) { return std::to_string(i) + ":" + std::to_string(p.x) + "," + std::to_string(p.y); });
        // The type list order differs from the components' declaration order; the callback must
        // still receive them in the order listed.
        expectPass<TypeList<Label, Position>, TypeList<>>(
            [](auto& m) { return m.label && m.position; },
            [](std::uint64_t i, const Label& l, const Position& p) { return std::to_string(i) + ":" + l.text + "@" + std::to_string(p.x); });
        expectPass<TypeList<Velocity>, TypeList<Alpha>>([](auto& m) { return m.velocity && m.alpha; }, id);
        expectPass<TypeList<>, TypeList<Alpha, Beta>>([](auto& m) { return m.alpha && m.beta; }, id);
    }
};

TEST_F(ModelCheck, StoreMatchesAReferenceModelAfterEveryStep) {
    // The last seed creates far more than it removes, so the records outgrow their reservation.
    for (unsigned seed : {7u, 11u, 2024u, 31337u}) {
        // For this seed ops 12 and 13 become creations, which leaves removal at 1 chance in 20
        // against 4 for creation.
        const bool growing = seed == 31337u;
        // Seeds 7, 11 and 31337 reserve 4 records; 2024 reserves none.
        store = makeStore(seed % 2 == 0 ? 0 : 4);
        model.clear();
        removedIds.clear();
        rng.seed(seed);
        for (int step = 0; step < 2500; ++step) {
            unsigned op = rng() % 20;
            if (growing && (op == 12 || op == 13)) op = 0;
            where = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", op " + std::to_string(op);
            switch (op) {
            case 0: case 1: case 2: create(); break;
            case 3: case 4: add<Position>(); break;
            case 5: case 6: add<Velocity>(); break;
            case 7: add<Label>(); break;
            case 8: remove<Position>(); break;
            case 9: remove<Velocity>(); break;
            case 10: remove<Label>(); break;
            case 11: case 12: removeEntity(); break;
            case 13: lookUpRemoved(); break;
            case 14: case 15: moveEveryPositionedEntity(); break;
            case 16: mutatingPass(TypeList<Label>{}, TypeList<>{}); break;
            case 17: mutatingPass(TypeList<Position>{}, TypeList<>{}); break;
            case 18: mutatingPass(TypeList<Label, Position>{}, TypeList<>{}); break;
            default: mutatingPass(TypeList<Velocity>{}, TypeList<Alpha>{}); break;
            }
            checkAgainstModel();
            // Stops at the first failing step, so the report names the step where store and model
            // first part.
            if (HasFatalFailure() || HasFailure()) return;
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(EntityManager, IdsComeFromOneCounterSharedByEveryStore) {
    // A store of a different instantiation takes the next id from the same counter, and so does a
    // store built later.
    auto first = makeStore();
    using OtherStore = vexil::BasicEntityManager<TypeList<Label>, TypeList<>, TypeList<>, 2>;
    auto other = std::make_unique<OtherStore>();
    // peek() reads the next id without taking it, since the following createEntity returns exactly
    // this value.
    const std::uint64_t expected = vexil::EntityIdCounter::peek();
    EXPECT_GE(expected, 1u);
    EXPECT_EQ(first->createEntity().id, expected);
    EXPECT_EQ(other->createEntity().id, expected + 1);
    auto later = makeStore();
    EXPECT_EQ(later->createEntity().id, expected + 2) << "a new store continues the numbering";
}

// Eight entities fill the Velocity pool. The ninth entity's Velocity throws, while its Position,
// held in another pool, stays intact.
TEST(EntityManager, FullPoolThrowsAndTheEntityKeepsItsOtherComponents) {
    auto store = makeStore();
    for (std::size_t i = 0; i < PoolCapacity; ++i) store->addComponent<Velocity>(store->createEntity());
    Entity& last = store->createEntity();
    store->addComponent<Position>(last, Position{3, 4});
    EXPECT_EQ(runtimeErrorOf([&] { store->addComponent<Velocity>(last); }), "No space left in the slotmap");
    EXPECT_FALSE(last.hasComponent<Velocity>());
    EXPECT_EQ(store->getComponent<Position>(last), (Position{3, 4}));
    EXPECT_EQ(store->componentCount<Velocity>(), PoolCapacity);
}

// Each visit creates 301 records, one of them with a Position. The pass still makes 3 visits, the
// next pass sees 6, and the total is 3 + 3 × 301 = 906.
TEST(EntityManager, PassDoesNotVisitEntitiesCreatedDuringIt) {
    auto store = makeStore();
    for (int i = 0; i < 3; ++i) store->addComponent<Position>(store->createEntity(), Position{i, 0});
    int visits = 0;
    store->foreach<TypeList<Position>>([&](Entity& e, Position& p) {
        ++visits;
        // Far more records than one block holds: existing records must not move under the pass.
        for (int i = 0; i < 300; ++i) store->createEntity();
        Entity& child = store->createEntity();
        store->addComponent<Position>(child, Position{100, 0});
        // Writes through the reference; the tagged pass below finds these values, so the writes
        // reached the store even though the callback created records.
        p.y = static_cast<int>(e.id % 1000);
        e.addTag<Beta>();
    });
    EXPECT_EQ(visits, 3);
    int later = 0;
    store->foreach<TypeList<Position>>([&](Entity&, Position&) { ++later; });
    EXPECT_EQ(later, 6) << "the next pass sees them";
    int tagged = 0;
    // Only the three original records got Beta, and each still carries the y written during the
    // first pass.
    store->foreach<TypeList<Position>, TypeList<Beta>>([&](Entity& e, Position& p) {
        ++tagged;
        EXPECT_EQ(p.y, static_cast<int>(e.id % 1000));
    });
    EXPECT_EQ(tagged, 3);
    EXPECT_EQ(store->entityCount(), 3u + 3u * 301u);
}

// Each visit creates two records and removes the first, a net gain of one per visit: 3 + 3 = 6
// records. Removing the labelled ones leaves 3 Labels.
TEST(EntityManager, PassMayRemoveEntitiesItCreated) {
    auto store = makeStore();
    for (int i = 0; i < 3; ++i) store->addComponent<Label>(store->createEntity(), Label{"visitada " + std::to_string(i) + " con texto largo"});
    std::vector<std::string> visited;
    store->foreach<TypeList<Label>>([&](Entity& e, Label& label) {
        Entity& first = store->createEntity();
        store->addComponent<Label>(first, Label{"creada y eliminada en la misma pasada"});
        const std::uint64_t secondId = store->createEntity().id;
        store->removeEntity(first); // the second record moves into its place, behind the pass's end
        ASSERT_NE(store->getEntityById(secondId), nullptr);
        // The visited record keeps its address although a record was removed behind it.
        EXPECT_EQ(store->getEntityById(e.id), &e);
        visited.push_back(label.text);
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"visitada 0 con texto largo", "visitada 1 con texto largo",
                                                 "visitada 2 con texto largo"}));
    EXPECT_EQ(store->entityCount(), 6u);
    EXPECT_EQ(store->componentCount<Label>(), 3u);
}

// A pass over a rare component walks that component's pool, whose order is not the records'
// order once components come and go. These are the situations where such a walk could visit in
// pool order, visit a record twice or not at all, or reach a position that no longer holds a record.
TEST(EntityManager, PassOverARareComponentFollowsTheRecords) {
    // Sixty records start with no Label, so Labels are rare and the pass walks the Label pool.
    auto store = makeStore();
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 60; ++i) ids.push_back(store->createEntity().id);
    auto at = [&](int i) -> Entity& { return *store->getEntityById(ids[static_cast<std::size_t>(i)]); };
    auto labelled = [&](int i, const char* text) { store->addComponent<Label>(at(i), Label{text}); };
    auto visit = [&] {
        std::vector<std::string> seen;
        store->foreach<TypeList<Label>>([&](Entity&, Label& l) { seen.push_back(l.text); });
        return seen;
    };
    using Seen = std::vector<std::string>;

    // Added between passes in an order unlike the records': the pool holds 40, 10, 50.
    labelled(40, "cuarenta");
    labelled(10, "diez");
    labelled(50, "cincuenta");
    // The pass visits in record order, 10, 40, 50, not in the pool's insertion order.
    EXPECT_EQ(visit(), (Seen{"diez", "cuarenta", "cincuenta"}));

    // Removed between passes: the pool's last value moves into the freed slot.
    store->removeComponent<Label>(at(10));
    labelled(20, "veinte");
    // Record 10 has lost its label and record 20 has gained one; the visit order follows records
    // 20, 40, 50.
    EXPECT_EQ(visit(), (Seen{"veinte", "cuarenta", "cincuenta"}));

    // Changed during the pass: at the first visit, a later record gains the component (visited),
    // another loses it (skipped), the visited record loses its own (the pool's last value moves
    // into its slot and is still visited once), and a new entity gets one (not visited).
    labelled(45, "cuarenta y cinco");
    Seen seen;
    std::uint64_t created = 0;
    store->foreach<TypeList<Label>>([&](Entity& e, Label& l) {
        seen.push_back(l.text);
        // Only the first visit, at record 20, changes the store.
        if (seen.size() > 1) return;
        labelled(30, "treinta, ganado en la pasada");
        store->removeComponent<Label>(at(45));
        // The visited record's own text was already copied into seen before its Label is removed.
        store->removeComponent<Label>(e);
        Entity& child = store->createEntity();
        created = child.id;
        store->addComponent<Label>(child, Label{"creada en la pasada"});
    });
    // Record 45 was skipped, and the child created during the pass was not visited.
    EXPECT_EQ(seen, (Seen{"veinte", "treinta, ganado en la pasada", "cuarenta", "cincuenta"}));
    // Record 20 no longer has a Label; the child, as the last record, comes last.
    EXPECT_EQ(visit(), (Seen{"treinta, ganado en la pasada", "cuarenta", "cincuenta", "creada en la pasada"}));

    // The last record removed: the pass must not reach its old position.
    ASSERT_TRUE(store->removeEntityById(created));
    EXPECT_EQ(visit(), (Seen{"treinta, ganado en la pasada", "cuarenta", "cincuenta"}));
    // The record with the highest position that has a Label goes too; the last record moves into its place.
    ASSERT_TRUE(store->removeEntityById(ids[50]));
    // Record 59 now sits where record 50 was, and record 50's Label is gone.
    EXPECT_EQ(visit(), (Seen{"treinta, ganado en la pasada", "cuarenta"}));

    // A callback that throws leaves no half-done pass behind; passes nested deeper than the store
    // tracks each still visit every match once.
    EXPECT_THROW(store->foreach<TypeList<Label>>([](Entity&, Label&) { throw std::runtime_error{"fallo"}; }),
                 std::runtime_error);
    // After the throw, a normal pass works and sees the same two Labels.
    EXPECT_EQ(visit(), (Seen{"treinta, ganado en la pasada", "cuarenta"}));
    // With two Labels, each level makes two visits, and each visit adds the visits of the level
    // below. f(6) = 2 and f(d) = 2(1 + f(d + 1)) give 254 at depth 0, over seven levels in all.
    std::function<int(int)> nested = [&](int depth) {
        int visits = 0;
        store->foreach<TypeList<Label>>([&](Entity&, Label&) { visits += 1 + (depth < 6 ? nested(depth + 1) : 0); });
        return visits;
    };
    EXPECT_EQ(nested(0), 2 + 4 + 8 + 16 + 32 + 64 + 128);
}

// The copy is taken before removal. After the survivor takes the freed Label slot, removing the
// copy must leave the survivor's record and Label intact.
TEST(EntityManager, RemovingAStaleCopyOfARecordTouchesNoOtherEntity) {
    auto store = makeStore();
    Entity& doomed = store->createEntity();
    store->addComponent<Label>(doomed, Label{"la entidad que se elimina dos veces"});
    const Entity copy = doomed;
    store->removeEntity(doomed);
    Entity& survivor = store->createEntity();
    store->addComponent<Label>(survivor, Label{"la entidad que ocupa su lugar en el pool"});
    Entity staleCopy = copy;
    store->removeEntity(staleCopy);
    ASSERT_EQ(store->entityCount(), 1u);
    EXPECT_EQ(store->getComponent<Label>(survivor).text, "la entidad que ocupa su lugar en el pool");
}

// Each store has its own Score: a write to one store shows through const access to it and leaves
// the other store at 0.
TEST(EntityManager, SingletonsExistOncePerStore) {
    auto store = makeStore();
    auto other = makeStore();
    store->getSingletonComponent<Score>().points = 12;
    EXPECT_EQ(std::as_const(*store).getSingletonComponent<Score>().points, 12);
    EXPECT_EQ(other->getSingletonComponent<Score>().points, 0);
}

// Each misuse aborts with a message naming the rule it broke: reading an absent component, storing
// a second one, reading through a stale copy, and removing any record during a pass.
TEST(EntityManagerDeathTest, RefusesBrokenAccess) {
    auto store = makeStore();
    Entity& e = store->createEntity();
    store->addComponent<Position>(e, Position{1, 2});

    EXPECT_DEATH(store->getComponent<Velocity>(e), "entity [0-9]+ has no .*Velocity: hasComponent<CMP>\\(\\)");
    EXPECT_DEATH(store->createNewComponent<Position>(e, Position{5, 5}),
                 "already has a .*Position: storing another would strand the old one");

    const Entity staleCopy = e;
    store->removeEntity(e);
    // The new entity's Position reuses the freed pool slot, so the stale copy must be refused even
    // though that slot holds a live value.
    store->addComponent<Position>(store->createEntity()); // the freed pool slot is reused
    EXPECT_DEATH(store->getComponent<Position>(staleCopy), "entity [0-9]+ is no longer in the store");

    EXPECT_DEATH(store->foreach<TypeList<Position>>([&](Entity& visited, Position&) { store->removeEntity(visited); }),
                 "during a foreach pass would move records under the pass");
    // Created after e's removal. The pass over all records first visits the other record and
    // removes this one there, before reaching it.
    const std::uint64_t notYetVisited = store->createEntity().id;
    EXPECT_DEATH(store->foreach<TypeList<>>([&](Entity&) { store->removeEntityById(notYetVisited); }),
                 "during a foreach pass would move records under the pass");
}

} // namespace
