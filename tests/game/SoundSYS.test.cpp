// The sound service: bank sets per scene, volumes, and sound entities from spawn to removal,
// over the real engine and stand-in library (silent) or over the recording fake.
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "components/Components.hpp"
#include "fmod_standin.h"
#include "platform/fmod/FmodSoundEngine.hpp"
#include "support/RecordingSoundEngine.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using SoundStore = vexil::EntityManager;

// The listener and spawn position used when a test does not care where a sound is.
const vexil::vec3D<float> origin{0.0f, 0.0f, 0.0f};

// The game's sound path end to end: service, FmodSoundEngine and the stand-in, in a match's bank set.
class SoundService : public ::testing::Test {
protected:
    // Init must succeed, and the GAME bank set must be loaded before any match sound can be found.
    void SetUp() override {
        ASSERT_TRUE(sound.init());
        sound.onSceneChanged(SceneType::GAME);
    }

    // One frame as the game runs it: the engine's tick, then the scene's sound update.
    void frame(const vexil::vec3D<float>& listener = origin) {
        sound.updateEngine();
        sound.update(store, listener);
    }

    // `value()` throws if the inspected system cannot be found, which fails the calling test.
    fmod_standin::SystemView view() const { return fmod_standin::inspect(engine.studioSystemHandle()).value(); }

    std::size_t soundEntities() const { return store.componentCount<SoundCMP>(); }

    // Members are destroyed in reverse order, so the sound system goes first, then the service
    // seam, and the engine last.
    FmodSoundEngine engine;
    // Installs `engine` as the sound engine service while the fixture lives.
    vexil::ScopedService<ISoundEngine> seam{engine};
    SoundSYS sound;
    SoundStore store{100};
};

TEST_F(SoundService, SoundEntityIsSpawnedStartedFollowedAndRemovedAfterItsLength) {
    auto& knight = store.createEntity();
    store.addComponent<TransformCMP>(knight, TransformCMP{1.0f, 2.0f, 0.5f});
    const std::uint64_t knightId = knight.id;

    // Follows the knight by id; the request only marks the sound to play, and no instance exists
    // until the store is updated.
    auto& spawned = sound.spawnSound(store, AudioConfig::Events::ITEM, {1.0f, 2.0f, 0.5f}, true, {}, true, knightId);
    const std::uint64_t soundId = spawned.id;
    const SoundCMP& request = store.getComponent<SoundCMP>(spawned);
    EXPECT_TRUE(request.play);
    // -1 marks a sound with no engine instance yet.
    EXPECT_EQ(request.instanceId, -1);
    EXPECT_TRUE(view().instances.empty()) << "nothing starts before the store's update";

    // The listener passed to this frame's update becomes the engine's listener.
    frame({1.0f, 2.0f, 0.0f});
    ASSERT_EQ(view().instances.size(), 1u) << "a sound spawned before the update starts in that frame";
    EXPECT_EQ(view().instances[0].eventPath, AudioConfig::Events::ITEM);
    EXPECT_EQ(view().listener->position.y, 2.0f);

    // The knight rides on; the sound rides with it.
    int frames = 1;
    // Capped at 600 frames so a sound that never ends fails the test instead of hanging it.
    while (store.getEntityById(soundId) != nullptr && frames < 600) {
        TransformCMP& position = store.getComponent<TransformCMP>(*store.getEntityById(knightId));
        position.x += 0.1f;
        frame();
        ++frames;
        // While the sound lives, its instance and its own transform both copy the knight's x.
        if (store.getEntityById(soundId) != nullptr) {
            const auto placed = view().instances.at(0).attributes.value().position;
            EXPECT_FLOAT_EQ(placed.x, position.x);
            EXPECT_FLOAT_EQ(store.getComponent<TransformCMP>(*store.getEntityById(soundId)).x, position.x);
        }
    }
    const int lengthFrames = static_cast<int>(0.5 / fmod_standin::secondsPerUpdate); // "event:/Efectos/Item" lasts 0.5 s
    EXPECT_GE(frames, lengthFrames);
    // Up to three extra frames pass between the event ending and the update that removes it.
    EXPECT_LE(frames, lengthFrames + 3) << "removed by the first update that finds it ended";
    EXPECT_EQ(soundEntities(), 0u);
    EXPECT_TRUE(view().instances.empty());
    // Removing the sound never removes the entity it followed.
    EXPECT_NE(store.getEntityById(knightId), nullptr);
}

// 600 frames of churn: a menu sound every third frame cycling through four events, a parameterised
// count every 50 frames, and a shield sound from frame 90 that follows a knight removed at frame
// 100.
TEST_F(SoundService, NoSoundIsLeftBehindAfterManyFrames) {
    const std::string* menuSounds[] = {&AudioConfig::Events::MENU_NAV, &AudioConfig::Events::MENU_OK,
                                       &AudioConfig::Events::KICK, &AudioConfig::Events::CONTADOR_GO};
    auto& knight = store.createEntity();
    store.addComponent<TransformCMP>(knight);
    const std::uint64_t knightId = knight.id;
    for (int i = 0; i < 600; ++i) {
        if (i % 3 == 0) sound.spawnSound(store, *menuSounds[(i / 3) % 4], origin, false, {}, true, 0);
        if (i % 50 == 0)
            sound.spawnSound(store, AudioConfig::Events::PLAYER_COUNT, origin, false, {{"PlayerCount", 3.0f}}, true, 0);
        if (i == 100) store.removeEntityById(knightId); // a followed knight that dies mid-sound
        if (i == 90) sound.spawnSound(store, AudioConfig::Events::OBJ_ESCUDO, origin, true, {}, true, knightId);
        frame();
    }
    // Two more seconds of frames let the last sounds end and be removed.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(soundEntities(), 0u);
    // Zero entities, because the knight itself was removed at frame 100.
    EXPECT_EQ(store.entityCount(), 0u);
    EXPECT_EQ(engine.liveInstanceCount(), 0u);
    EXPECT_TRUE(view().instances.empty());
}

// Three sounds that cannot be loaded: two one-shots and one held sound.
TEST_F(SoundService, OneShotsThatCannotPlayAreRemovedByTheirFirstUpdate) {
    sound.spawnSound(store, "", origin, false, {}, true, 0);
    sound.spawnSound(store, "event:/No/Existe", origin, false, {}, true, 0);
    auto& held = sound.spawnSound(store, "event:/Tampoco/Existe", origin, false, {}, false, 0);
    const std::uint64_t heldId = held.id;
    CaptureStderr();
    frame();
    // Only the two named events are reported, one line each.
    EXPECT_EQ(GetCapturedStderr(), "FMOD Error [77] intentando cargar: 'event:/No/Existe'\n"
                                   "FMOD Error [77] intentando cargar: 'event:/Tampoco/Existe'\n");
    // Both one-shots are removed by that first update; the held one remains.
    EXPECT_EQ(store.entityCount(), 1u);
    ASSERT_NE(store.getEntityById(heldId), nullptr) << "a held sound stays, silent, until its owner stops it";
    CaptureStderr();
    frame();
    EXPECT_EQ(GetCapturedStderr(), "") << "an event that failed is not tried again";
}

// Uses the recording engine; 1024 entities with a transform fill the pool before the sound is
// spawned.
TEST(SoundServiceSpawn, AFullPoolLeavesNoHalfBuiltSoundEntity) {
    RecordingSoundEngine recorder;
    vexil::ScopedService<ISoundEngine> seam{recorder};
    SoundSYS sound;
    auto store = std::make_unique<SoundStore>(1100);
    for (int i = 0; i < 1024; ++i) store->addComponent<TransformCMP>(store->createEntity());
    const std::size_t records = store->entityCount();
    // The spawn must fail with a runtime_error and leave the store unchanged.
    EXPECT_THROW(sound.spawnSound(*store, AudioConfig::Events::KICK, origin, true), std::runtime_error);
    EXPECT_EQ(store->entityCount(), records);
    EXPECT_EQ(store->componentCount<SoundCMP>(), 0u) << "no sound is left without a position, never to be played or removed";
}

// Two held loops: one is stopped and marked for release, the other is only stopped.
TEST_F(SoundService, StopWithReleaseRemovesAHeldSoundAndStopAloneLeavesItInert) {
    const std::uint64_t lowHealth = sound.spawnSound(store, AudioConfig::Events::BAJA_VIDA, origin, false, {}, false, 0).id;
    const std::uint64_t ambience = sound.spawnSound(store, "event:/Ambientes/Espacio", origin, false, {}, false, 0).id;
    for (int i = 0; i < 200; ++i) frame();
    // Held sounds do not end on their own after 200 frames.
    EXPECT_EQ(view().instances.size(), 2u) << "loops held by their owner play on";

    SoundCMP& loop = store.getComponent<SoundCMP>(*store.getEntityById(lowHealth));
    loop.stop = true;
    loop.releaseWhenDone = true;
    store.getComponent<SoundCMP>(*store.getEntityById(ambience)).stop = true;
    frame();
    EXPECT_EQ(store.getEntityById(lowHealth), nullptr);
    ASSERT_NE(store.getEntityById(ambience), nullptr);
    // Stopping alone keeps the entity with no engine instance.
    EXPECT_EQ(store.getComponent<SoundCMP>(*store.getEntityById(ambience)).instanceId, -1);
    EXPECT_TRUE(view().instances.empty());
}

// A sound copies the position of the entity it follows only while that entity exists and has a
// transform.
TEST_F(SoundService, FollowedEntityGoneOrWithoutPositionLeavesTheSoundWhereItWas) {
    auto& knight = store.createEntity();
    store.addComponent<TransformCMP>(knight, TransformCMP{3.0f, 4.0f, 0.0f});
    const std::uint64_t knightId = knight.id;
    auto& marker = store.createEntity();
    // The marker has only a camera, so a sound following it keeps its spawn position of 9.
    store.addComponent<CameraCMP>(marker); // a camera has no position
    const std::uint64_t markerId = marker.id;

    const std::uint64_t follower = sound.spawnSound(store, AudioConfig::Events::OBJ_LANZA, origin, true, {}, true, knightId).id;
    const std::uint64_t lost = sound.spawnSound(store, AudioConfig::Events::OBJ_MUELLE, {9.0f, 9.0f, 9.0f}, true, {}, true, markerId).id;
    frame();
    EXPECT_EQ(store.getComponent<TransformCMP>(*store.getEntityById(follower)).x, 3.0f);
    EXPECT_EQ(store.getComponent<TransformCMP>(*store.getEntityById(lost)).x, 9.0f);

    store.removeEntityById(knightId);
    frame();
    const auto& stayed = store.getComponent<TransformCMP>(*store.getEntityById(follower));
    EXPECT_EQ(stayed.x, 3.0f);
    EXPECT_EQ(stayed.y, 4.0f);
    // The follow id is kept even though its entity is gone.
    EXPECT_EQ(store.getComponent<SoundCMP>(*store.getEntityById(follower)).followEntity, knightId);
}

// The store lives only inside this block, so its sounds must be stopped before it is destroyed.
TEST_F(SoundService, StopSoundsEndsEveryInstanceOfADyingStore) {
    {
        SoundStore match{100};
        sound.spawnSound(match, "event:/Ambientes/Publico", {3.0f, 0.0f, 0.0f}, true, {}, false, 0);
        sound.spawnSound(match, AudioConfig::Events::BAJA_VIDA, origin, false, {}, false, 0);
        sound.spawnSound(match, AudioConfig::Events::CONTADOR_1, origin, false, {}, true, 0);
        sound.updateEngine();
        sound.update(match, origin);
        // Spawned after this frame's update, so it has no instance when the sounds are stopped.
        auto& late = sound.spawnSound(match, AudioConfig::Events::ITEM, origin, false, {}, true, 0); // never started
        const std::uint64_t lateId = late.id;
        ASSERT_EQ(view().instances.size(), 3u);

        sound.stopSounds(match);
        EXPECT_EQ(engine.liveInstanceCount(), 0u);
        EXPECT_FALSE(match.getComponent<SoundCMP>(*match.getEntityById(lateId)).play) << "nor will it start later";
        // Every sound of the stopped store is left without an instance.
        match.foreach<vexil::TypeList<SoundCMP>>([](const auto&, const SoundCMP& s) { EXPECT_EQ(s.instanceId, -1); });
    }
    // A tick after the store is gone confirms that no instance was left behind.
    sound.updateEngine();
    EXPECT_TRUE(view().instances.empty()) << "nothing plays on after the store is gone";
}

// Two updates in one frame: the later store's listener replaces the earlier one, with forward
// along +z and up along +y.
TEST_F(SoundService, LaterStoreUpdateSetsTheListener) {
    SoundStore overlay{100};
    sound.update(store, {5.0f, 6.0f, 0.0f});
    sound.update(overlay, origin);
    EXPECT_EQ(view().listener->position.x, 0.0f);
    EXPECT_EQ(view().listener->forward.z, 1.0f);
    EXPECT_EQ(view().listener->up.y, 1.0f);
}

// The strings, master and music banks stay loaded in every scene; SETTINGS over a match drops the
// voices, CREDITS drops everything else, and LEVEL reloads the match set.
TEST_F(SoundService, BankSetFollowsTheSceneWithTheStringsBankKeptWithoutSampleData) {
    const auto loadedNames = [&] {
        std::vector<std::string> names;
        for (const auto& bank : view().banks) names.push_back(bank.name);
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(loadedNames(), (Names{"Master.strings", "Master", "Music", "SFX", "Voice", "Menu"}));
    sound.onSceneChanged(SceneType::SETTINGS); // over the paused match: the voices go
    EXPECT_EQ(loadedNames(), (Names{"Master.strings", "Master", "Music", "SFX", "Menu"}));
    sound.onSceneChanged(SceneType::CREDITS);
    EXPECT_EQ(loadedNames(), (Names{"Master.strings", "Master", "Music"}));
    sound.onSceneChanged(SceneType::LEVEL);
    EXPECT_EQ(loadedNames(), (Names{"Master.strings", "Master", "Music", "SFX", "Voice", "Menu"}));
    // The strings bank is the first loaded and carries no sample data.
    EXPECT_FALSE(view().banks[0].sampleDataLoaded);
    EXPECT_EQ(sound.loadedSceneType(), SceneType::LEVEL);
}

// A one-shot from the voice bank is removed quietly once leaving the match unloads that bank.
TEST_F(SoundService, SoundsOfAnUnloadedBankEndQuietlyAndOneShotsAreRemoved) {
    auto& voice = sound.spawnSound(store, "event:/Voces/Personaje/Mono/Muerte", origin, true, {}, true, 0);
    const std::uint64_t voiceId = voice.id;
    frame();
    sound.onSceneChanged(SceneType::MENU); // leaving the match unloads the voices first
    CaptureStderr();
    frame();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(store.getEntityById(voiceId), nullptr);
}

// The bank set of every scene type; any type above the table (and EXIT) takes the last row.
TEST(SoundServiceBanks, BankSetOfEverySceneType) {
    // The three banks that every row adds to.
    const std::vector<std::string> common{AudioConfig::BANK_MASTER_STRINGS, AudioConfig::BANK_MASTER,
                                          AudioConfig::BANK_MUSIC};
    auto withRow = [&](std::vector<std::string> row) {
        std::vector<std::string> set = common;
        set.insert(set.end(), row.begin(), row.end());
        return set;
    };
    const auto match = withRow({AudioConfig::BANK_SFX, AudioConfig::BANK_VOICE, AudioConfig::BANK_MENU});
    const auto menu = withRow({AudioConfig::BANK_MENU, AudioConfig::BANK_SFX});
    // Scene type numbers paired with their expected rows; 255 checks a value far past the table.
    const std::vector<std::pair<int, std::vector<std::string>>> table{
        {0, menu},   {1, menu},   {2, menu},   {3, match},   {4, match},   {5, match},   {6, menu},   {7, match},
        {8, common}, {9, match},  {10, menu},  {11, menu},   {12, match},  {13, match},  {14, match}, {15, common},
        {16, common}, {255, common}};
    for (const auto& [type, expected] : table)
        EXPECT_EQ(SoundSYS::bankSetFor(static_cast<SceneType>(type)), expected) << "scene type " << type;
}

// The recording engine shows that a change unloads only the banks missing from the new set, then
// issues a load line for every bank of the new set, in order.
TEST(SoundServiceBanks, ChangesUnloadWhatTheNewSetLacksBeforeLoadingAndSameTypeDoesNothing) {
    struct Change {
        SceneType from;
        SceneType to;
        std::vector<std::string> unloads;
    };
    const std::vector<Change> changes{
        {SceneType::GAME, SceneType::MENU, {AudioConfig::BANK_VOICE}},
        {SceneType::MAIN_MENU, SceneType::GAME, {}},
        {SceneType::MAIN_MENU, SceneType::CREDITS, {AudioConfig::BANK_MENU, AudioConfig::BANK_SFX}},
        {SceneType::PAUSE, SceneType::SETTINGS, {AudioConfig::BANK_VOICE}},
        {SceneType::CREDITS, SceneType::SHOP, {}},
    };
    for (const Change& change : changes) {
        RecordingSoundEngine recorder;
        vexil::ScopedService<ISoundEngine> seam{recorder};
        SoundSYS sound;
        sound.onSceneChanged(change.from);
        // Calls made for the first scene are cleared, so only the change itself is compared.
        recorder.calls.clear();
        sound.onSceneChanged(change.to);

        std::vector<std::string> expected;
        for (const std::string& bank : change.unloads) expected.push_back("unloadBank " + bank);
        for (const std::string& bank : SoundSYS::bankSetFor(change.to)) expected.push_back("loadBank " + bank + " sample");
        EXPECT_EQ(recorder.calls, expected) << sceneTypeName(change.from) << " -> " << sceneTypeName(change.to);
        EXPECT_EQ(sound.loadedBankPaths(), SoundSYS::bankSetFor(change.to));

        recorder.calls.clear();
        // Changing again to the scene type already loaded must issue no calls.
        sound.onSceneChanged(change.to);
        EXPECT_TRUE(recorder.calls.empty()) << "the loaded type again changes nothing";
    }
}

// The master banks load only after the engine starts; the strings bank is loaded without sample
// data.
TEST(SoundServiceStart, InitLoadsTheMasterBanksOnlyWhenTheEngineStarts) {
    for (const bool starts : {true, false}) {
        RecordingSoundEngine recorder;
        recorder.initSucceeds = starts;
        vexil::ScopedService<ISoundEngine> seam{recorder};
        SoundSYS sound;
        EXPECT_EQ(sound.init(), starts);
        const std::vector<std::string> expected =
            starts ? std::vector<std::string>{"init", "loadBank " + AudioConfig::BANK_MASTER_STRINGS + " nosample",
                                              "loadBank " + AudioConfig::BANK_MASTER + " sample"}
                   : std::vector<std::string>{"init"};
        EXPECT_EQ(recorder.calls, expected);
        // Whether or not init succeeds, the loaded scene type is EXIT.
        EXPECT_EQ(sound.loadedSceneType(), SceneType::EXIT);
    }
}

// Volumes are clamped to 0..1, so NaN becomes 0. Bus values 9 and -1, which are not named buses,
// map to the master path "bus:/".
TEST(SoundServiceVolumes, SetVolumeClampsAndMapsTheBus) {
    struct Row {
        SoundSYS::AudioBus bus;
        float volume;
        std::string path;
        float expected;
    };
    const Row rows[] = {{SoundSYS::BUS_MUSIC, -0.5f, "bus:/Music", 0.0f}, {SoundSYS::BUS_SFX, 1.5f, "bus:/SFX", 1.0f},
                        {SoundSYS::BUS_VOICE, 0.3f, "bus:/Voice", 0.3f},  {SoundSYS::BUS_MENU, NAN, "bus:/Menu", 0.0f},
                        {SoundSYS::BUS_MASTER, 0.7f, "bus:/", 0.7f},     {static_cast<SoundSYS::AudioBus>(9), 0.2f, "bus:/", 0.2f},
                        {static_cast<SoundSYS::AudioBus>(-1), 0.4f, "bus:/", 0.4f}};
    for (const Row& row : rows) {
        RecordingSoundEngine recorder;
        vexil::ScopedService<ISoundEngine> seam{recorder};
        SoundSYS sound;
        sound.setVolume(row.bus, row.volume);
        ASSERT_EQ(recorder.busVolumes.size(), 1u);
        EXPECT_EQ(recorder.busVolumes.begin()->first, row.path);
        EXPECT_EQ(recorder.busVolumes.begin()->second, row.expected) << row.path;
    }
    RecordingSoundEngine recorder;
    vexil::ScopedService<ISoundEngine> seam{recorder};
    SoundSYS sound;
    sound.setBusVolume("bus:/Music", 1.5f);
    // The string overload passes the value through unclamped.
    EXPECT_EQ(recorder.busVolumes.at("bus:/Music"), 1.5f) << "setBusVolume does not clamp";
    // A bus that was never set reads back as 1.0.
    EXPECT_EQ(sound.getBusVolume("bus:/Ambiente"), 1.0f);
}

// The engine is made to fail its next initialization; after that, no call may print an error or
// stop the game.
TEST(SoundServiceSilent, GameGoesOnWhenTheEngineCannotStart) {
    FmodSoundEngine engine;
    vexil::ScopedService<ISoundEngine> seam{engine};
    SoundSYS sound;
    SoundStore store{10};
    fmod_standin::failNextInitialize(FMOD_ERR_OUTPUT_INIT);
    CaptureStderr();
    EXPECT_FALSE(sound.init());
    GetCapturedStderr();

    CaptureStderr();
    sound.onSceneChanged(SceneType::MAIN_MENU);
    sound.playMusic(MUSIC_MENU);
    sound.spawnSound(store, AudioConfig::Events::MENU_OK, origin, false, {}, true, 0);
    for (int i = 0; i < 3; ++i) {
        sound.updateEngine();
        sound.update(store, origin);
    }
    sound.shutdown();
    EXPECT_EQ(GetCapturedStderr(), "");
    // The MENU_OK one-shot cannot play, so an update removes it.
    EXPECT_EQ(store.entityCount(), 0u) << "a one-shot that cannot play is removed";
}

TEST(SoundServiceInstance, OneProcessWideService) {
    // Every call returns the same process-wide instance.
    EXPECT_EQ(SoundSYS::instance(), SoundSYS::instance());
    EXPECT_EQ(SoundSYS::busPath(SoundSYS::BUS_VOICE), "bus:/Voice");
}

} // namespace
