// The match's set-up: cameras, the player's knight on its mount, the arena with its sky,
// collision mesh and ambience, the clouds and, offline, the five computer opponents.
#include <cmath>
#include <cstdlib>

#include "Check.hpp"
#include "Graphics/ResourceManager.hpp"
#include "components/EntityFactory.hpp"
#include "match/ClipChoice.hpp"
#include "net/PlayerIdentity.hpp"
#include "save/ISaveStore.hpp"
#include "scenes/GameScene.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/CameraSYS.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/SoundSYS.hpp"
#include "systems/SpawnSYS.hpp"

namespace {

constexpr const char* MOUNT_MODEL = "./assets/glb/m_pollo.glb";
constexpr float MOUNT_HEIGHT_OFFSET = 0.1f;
constexpr float FIRST_POSE_STEP = 0.016f;
constexpr int CLOUDS = 30;
constexpr int AMBIENCE_EMITTERS = 8;
constexpr float AMBIENCE_RADIUS = 50.0f;
constexpr float AMBIENCE_HEIGHT = 5.0f;
constexpr float ARENA_ROTATION = 1.5707964f;

} // namespace

std::uint32_t GameScene::readEquippedKnightIndex() {
    // A missing or unreadable save gives the default record, so the default skin.
    return static_cast<std::uint32_t>(ISaveStore::instance().read().knightRow());
}

void GameScene::loadEquippedKnightIndex() { equippedKnightIndex = static_cast<int>(readEquippedKnightIndex()); }

GameScene::KnightConfig GameScene::getEquippedKnightConfig() const {
    return MatchTables::knightFor(readEquippedKnightIndex());
}

void GameScene::createEntities() {
    const KnightConfig config = getEquippedKnightConfig();
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    vexil::ModelNew* model = resources.getModel(config.model);
    resources.getModel(config.noLanceModel);
    ItemSYS& items = ItemSYS::instance();
    items.lanceModel = resources.getModel("./assets/glb/lanza.glb");
    items.scarecrowModel = resources.getModel("./assets/glb/scarecrow.glb");

    createCameras();
    createPlayer(config, model);
    createWorld();
    createClouds();
    if (!online) SpawnSYS::instance().init(entityManager);
}

void GameScene::createCameras() {
    auto makeCamera = [this](vexil::vec3D<float> position, vexil::vec3D<float> up, float fovy, std::int32_t mode) {
        Entity& entity = entityManager.createEntity();
        CameraCMP camera{};
        camera.position = position;
        camera.target = {0.0f, 0.0f, 0.0f};
        camera.up = up;
        camera.fovy = fovy;
        camera.mode = mode;
        entityManager.addComponent<CameraCMP>(entity, camera);
        return entity.id;
    };
    mainCamera = makeCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, CameraSYS::ORBIT);
    spectatorCamera = makeCamera({0.0f, 15.0f, 15.0f}, {0.0f, 1.0f, 0.0f}, 60.0f, CameraSYS::ORBIT);
    alternateCamera = makeCamera({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 60.0f, CameraSYS::REAR_VIEW);
}

void GameScene::createPlayer(const KnightConfig& config, vexil::ModelNew* model) {
    Model3D_CMP look{};
    look.model = model;
    look.rotation = 0.0f;
    look.scale = 1.0f;
    look.color = config.color;
    Entity& knight = EntityFactory<PlayerTag>::create<Model3D_CMP>(entityManager, look);
    entityManager.getSingletonComponent<PlayerSharedCMP>().playerEntity = knight.id;
    CollisionSYS::instance().initEntity(entityManager.getComponent<CollisionCMP>(knight));

    if (model != nullptr) {
        if (vexil::Animation* idle = clipOrFirst(*model, "Idle")) {
            vexil::Animator& animator = entityManager.getComponent<Model3D_CMP>(knight).animator;
            animator = vexil::Animator{idle};
            animator.updateAnimation(FIRST_POSE_STEP);
        }
    }
    addMountToKnight(knight);

    KnightCMP& rider = entityManager.getComponent<KnightCMP>(knight);
    rider.name = g_PlayerName;
    config.applyEventsTo(rider);
}

void GameScene::addMountToKnight(Entity& knight) {
    vexil::ModelNew* mount = vexil::ResourceManager::instance().getModel(MOUNT_MODEL);
    if (knight.hasComponent<MountCMP>()) return;
    MountCMP ride{};
    ride.model = mount;
    ride.clipCount = mount != nullptr ? static_cast<std::int32_t>(mount->animations.size()) : 0;
    ride.heightOffset = MOUNT_HEIGHT_OFFSET;
    if (mount != nullptr)
        if (vexil::Animation* idle = clipOrFirst(*mount, "Idle")) ride.animator = vexil::Animator{idle};
    entityManager.addComponent<MountCMP>(knight, std::move(ride));
}

void GameScene::createWorld() {
    const MapConfig& arena = MatchTables::mapFor(selectedLevelIndex);
    vexil::ResourceManager& resources = vexil::ResourceManager::instance();
    builtArena = selectedLevelIndex;
    arenaEntities.clear();

    auto makeScenery = [this](vexil::ModelNew* model, float rotation) -> Entity& {
        Entity& entity = entityManager.createEntity();
        arenaEntities.push_back(entity.id);
        entityManager.addComponent<TransformCMP>(entity);
        Model3D_CMP look{};
        look.model = model;
        look.rotation = rotation;
        look.scale = 1.0f;
        entityManager.addComponent<Model3D_CMP>(entity, std::move(look));
        return entity;
    };
    Entity& arenaEntity = makeScenery(resources.getModel(arena.modelPath), ARENA_ROTATION);
    const std::uint64_t arenaId = arenaEntity.id;
    makeScenery(resources.getModel(arena.skyboxPath), 0.0f);
    // Without its floor every knight would fall and the match would end with nobody left: the
    // arena's mesh is content the match cannot go without, like its models.
    EnvironmentMeshCMP& mesh = entityManager.addComponent<EnvironmentMeshCMP>(*entityManager.getEntityById(arenaId));
    const std::string problem = EnvironmentSYS::instance().loadEnvironmentOBJ(arena.collisionPath, mesh);
    VEXIL_CONTENT_CHECK(problem.empty(), "cannot load " + std::string{arena.collisionPath} + ": " + problem);
    // Worked out while the match loads rather than in the frame of its first barrel.
    ItemSpawnSYS::floorOf(mesh);

    if (arena.ambienceEvent.empty()) return;
    SoundSYS& sound = *SoundSYS::instance();
    const std::string event{arena.ambienceEvent};
    if (arena.positionalAmbience) {
        for (int k = 0; k < AMBIENCE_EMITTERS; ++k) {
            const float a = static_cast<float>(k) * 2.0f * 3.14159f * 0.125f;
            arenaEntities.push_back(
                sound.spawnSound(entityManager, event,
                                 {AMBIENCE_RADIUS * std::cos(a), AMBIENCE_RADIUS * std::sin(a), AMBIENCE_HEIGHT}, true,
                                 {}, false)
                    .id);
        }
    } else {
        arenaEntities.push_back(sound.spawnSound(entityManager, event, {0.0f, 0.0f, 0.0f}, false, {}, false).id);
    }
}

// A joiner's match is built on the arena its join answer named; when the room's creator fixes
// another one after that, the arena, its sky and its ambience are built again there, in the lobby.
void GameScene::moveToRoomArena() {
    if (builtArena == selectedLevelIndex) return;
    for (const std::uint64_t id : arenaEntities) {
        Entity* entity = entityManager.getEntityById(id);
        if (entity == nullptr) continue;
        if (entity->hasComponent<SoundCMP>()) {
            // The sound service ends the loop and lets the entity go on its next pass.
            SoundCMP& sound = entityManager.getComponent<SoundCMP>(*entity);
            sound.stop = true;
            sound.releaseWhenDone = true;
        } else {
            entityManager.removeEntityById(id);
        }
    }
    createWorld();
}

// Nothing moves or draws the clouds; they are kept for the random draws and records the match
// has always made, so that the opponents spawned after them come out as they always have.
void GameScene::createClouds() {
    for (int i = 0; i < CLOUDS; ++i) {
        const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand(), r4 = std::rand(), r5 = std::rand();
        Entity& entity = entityManager.createEntity();
        entityManager.addComponent<TransformCMP>(
            entity, TransformCMP{static_cast<float>(r1 % 200 - 100), static_cast<float>(r2 % 200 - 100),
                                 static_cast<float>(r3 % 35 + 45)});
        CloudCMP cloud{};
        cloud.speed = static_cast<float>(r4 % 100) / 100.0f + 0.2f;
        cloud.width = static_cast<float>(r5 % 30 + 20);
        cloud.height = 0.6f * cloud.width;
        cloud.depth = 5.0f;
        cloud.minBound = -120.0f;
        cloud.maxBound = 120.0f;
        entityManager.addComponent<CloudCMP>(entity, cloud);
    }
}
