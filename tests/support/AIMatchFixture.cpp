/*
 * Sets up the process-wide AI state around one test and places entities in the fixture's own
 * store. The constructor writes a fresh config tuned to the level and marks it loaded. The
 * destructor clears that config and writes fixed steering values into the AI singleton. The add
 * methods build entities through EntityFactory. perceive runs one opponent's perception against
 * the player recorded by addPlayer, so addPlayer must come first.
 */
#include "support/AIMatchFixture.hpp"

#include "components/EntityFactory.hpp"
#include "save/AIConfigFile.hpp"
#include "systems/ai/AI_SYS.hpp"

AIMatchFixture::AIMatchFixture(float level) {
    g_config = AIConfigData{};
    g_config.setTuningFromLevel(level);
    isConfigLoaded = true;
    AI_SYS::instance().resetDebugParams();
}

AIMatchFixture::~AIMatchFixture() {
    g_config = AIConfigData{};
    isConfigLoaded = false;
    AI_SYS& ai = AI_SYS::instance();
    // These are fixed values, not ones saved in the constructor, so anything a test set on the
    // singleton is overwritten.
    ai.edgeDistance = 46.0f;
    ai.criticalDistance = 6.0f;
    ai.attackSpeed = 1.3f;
    ai.chargeSpeed = 1.4f;
}

std::uint64_t AIMatchFixture::addOpponent(float x, float y, float z, float heading) {
    auto& record = EntityFactory<AITag>::create(*em, TransformCMP{x, y, z});
    em->getComponent<KnightCMP>(record).heading = heading;
    AI_SYS::instance().initEntity(em->getComponent<AI_CMP>(record));
    return record.id;
}

std::uint64_t AIMatchFixture::addPlayer(float x, float y, float z) {
    auto& record = EntityFactory<PlayerTag>::create(*em, TransformCMP{x, y, z});
    em->getSingletonComponent<PlayerSharedCMP>().playerEntity = record.id;
    return record.id;
}

std::uint64_t AIMatchFixture::addPowerup(ItemType type, float x, float y, float z) {
    ItemCMP item{};
    item.type = type;
    return EntityFactory<PowerupTag>::create(*em, TransformCMP{x, y, z}, item).id;
}

void AIMatchFixture::perceive(std::uint64_t id) {
    AI_CMP& ai = get<AI_CMP>(id);
    ai.perceptionTimer = std::nextafter(ai.perceptionInterval, 1e9f); // perceived now, not again next frame
    AI_SYS::instance().updatePerception(*em, entity(id), get<TransformCMP>(id), get<KnightCMP>(id), ai,
                                        em->getSingletonComponent<PlayerSharedCMP>().playerEntity);
}
