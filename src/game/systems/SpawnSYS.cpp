/*
 * Builds the computer knights of an offline match. init draws, from an engine seeded from IRandom,
 * a spawn point without repeats and a skin row for each opponent. spawnOne turns each draw into an
 * AITag entity with its model and idle clip, collision and AI setup, a mount, a portrait, a name
 * and voices. The initialised flag makes init run once until reset. namesTaken, cleared by init,
 * keeps one match's names apart, while the mount colour engine is seeded once and kept across
 * matches. checkAllAIsDead reports when no AITag entity remains.
 */
#include "systems/SpawnSYS.hpp"

#include <algorithm>

#include <string>

#include "Check.hpp"
#include "Graphics/ResourceManager.hpp"
#include "IRandom.hpp"
#include "components/EntityFactory.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/ai/AI_SYS.hpp"
#include "systems/ai/OpponentSkins.hpp"
#include "types/Model.hpp"

namespace {

// Mount colour channels are drawn in [80, 255], so no channel of a mount's tint is below 80.
constexpr int MIN_MOUNT_CHANNEL = 80;
constexpr int MAX_MOUNT_CHANNEL = 255;
constexpr float MOUNT_HEIGHT_OFFSET = 0.1f;

// A null model from the resource manager stops the program with the path in the message.
vexil::ModelNew& loadModel(std::string_view path) {
    vexil::ModelNew* model = vexil::ResourceManager::instance().getModel(path);
    VEXIL_CHECK(model != nullptr, "cannot load " + std::string{path} + ": not a model");
    return *model;
}

// Starts the clip if the model has it; without it the animator stays as it is.
void playIdle(vexil::Animator& animator, const vexil::ModelNew& model) {
    animator.playAnimation(model.getAnimation("Idle"));
}

} // namespace

SpawnSYS& SpawnSYS::instance() {
    static SpawnSYS system;
    return system;
}

void SpawnSYS::init(vexil::EntityManager& em) {
    if (initialised) return;
    namesTaken.fill(false);
    // A fresh engine on each init, so the points and skins follow from IRandom's seed alone.
    std::mt19937 engine{IRandom::instance().seed()};
    std::uniform_int_distribution<int> eight{0, 7};
    std::array<bool, SPAWN_POINTS.size()> taken{};
    // Never more than OPPONENTS knights, even if `opponents` is set higher.
    for (std::size_t i = 0; i < std::min(opponents, OPPONENTS); ++i) {
        std::size_t point = 0;
        // Redraws until a free point comes up; a free one always exists, since at most five of the
        // eight can be taken.
        do point = static_cast<std::size_t>(eight(engine));
        while (taken[point]);
        taken[point] = true;
        // The skin is drawn apart from the point and from other opponents, so two opponents may
        // share a skin row.
        const auto skin = static_cast<std::size_t>(eight(engine));
        spawnOne(em, point, skin);
    }
    initialised = true;
}

void SpawnSYS::spawnOne(vexil::EntityManager& em, std::size_t point, std::size_t skinRow) {
    const OpponentSkin& skin = OPPONENT_SKINS[skinRow];
    vexil::ModelNew& model = loadModel(skin.model);

    Model3D_CMP look{};
    look.model = &model;
    look.rotation = 0.0f;
    look.scale = 1.0f;
    look.color = skin.color;
    look.wasOnGround = 1;
    AISkinCMP skinRecord{};
    skinRecord.skinIndex = static_cast<std::int32_t>(skinRow);

    auto& knight = EntityFactory<AITag>::create<TransformCMP, Model3D_CMP, AISkinCMP>(em, SPAWN_POINTS[point],
                                                                                       look, skinRecord);
    // The id is kept so the entity can be looked up again after the calls below add components to
    // it.
    const std::uint64_t id = knight.id;
    playIdle(em.getComponent<Model3D_CMP>(knight).animator, model);
    CollisionSYS::instance().initEntity(em.getComponent<CollisionCMP>(knight));
    AI_SYS::instance().initEntity(em.getComponent<AI_CMP>(knight));
    addMountToAI(em, knight);

    auto& record = *em.getEntityById(id);
    vexil::texture* portrait = vexil::ResourceManager::instance().getTexture(skin.portrait);
    VEXIL_CHECK(portrait != nullptr, "cannot load " + std::string{skin.portrait} + ": not an image");
    em.getComponent<AISkinCMP>(record).icon = portrait;

    KnightCMP& rider = em.getComponent<KnightCMP>(record);
    rider.name = std::string{OPPONENT_NAMES[drawFreeName()]};
    skin.voices->applyTo(rider);
    em.addComponent<TargetingCMP>(record);
}

// One draw per opponent, over the names this match has not given yet, so no two share a name.
std::size_t SpawnSYS::drawFreeName() {
    // Picks the k-th free name in index order. With six names and 1 and 4 taken, free is 4, and a
    // draw of 9 gives k = 1: the second free name, index 2.
    const auto free = static_cast<std::size_t>(std::count(namesTaken.begin(), namesTaken.end(), false));
    std::size_t k = static_cast<std::size_t>(IRandom::instance().draw()) % free;
    for (std::size_t name = 0; name < namesTaken.size(); ++name) {
        if (namesTaken[name]) continue;
        if (k-- == 0) {
            namesTaken[name] = true;
            return name;
        }
    }
    VEXIL_FAIL("no free opponent name left");
}

void SpawnSYS::addMountToAI(vexil::EntityManager& em, vexil::EntityManager::EntityNew& knight) {
    vexil::ModelNew& model = loadModel(OPPONENT_MOUNT_MODEL);
    // Seeded only on the run's first mount, so later matches continue the same colour sequence.
    if (!mountColours) mountColours.emplace(IRandom::instance().seed());
    // uniform_int_distribution is not defined for char types: draw ints and narrow them.
    std::uniform_int_distribution<int> channel{MIN_MOUNT_CHANNEL, MAX_MOUNT_CHANNEL};
    const auto red = static_cast<std::uint8_t>(channel(*mountColours));
    const auto green = static_cast<std::uint8_t>(channel(*mountColours));
    const auto blue = static_cast<std::uint8_t>(channel(*mountColours));
    // The three draws come before this check, so the engine advances by three whether or not a
    // mount is added.
    if (knight.hasComponent<MountCMP>()) return;

    MountCMP mount{};
    mount.model = &model;
    mount.clipCount = static_cast<std::int32_t>(model.animations.size());
    mount.scale = 1.0f;
    mount.heightOffset = MOUNT_HEIGHT_OFFSET;
    mount.color = {red, green, blue, 255};
    mount.wasOnGround = 1;
    playIdle(mount.animator, model);
    em.createNewComponent<MountCMP>(knight, std::move(mount));
}

bool SpawnSYS::checkAllAIsDead(vexil::EntityManager& em) const {
    if (!initialised) return false;
    bool anyLeft = false;
    // An empty component list with AITag as the tag list visits every tagged entity; a single
    // visit means some remain.
    em.foreach<vexil::TypeList<>, vexil::TypeList<AITag>>([&](auto&) { anyLeft = true; });
    return !anyLeft;
}
