#pragma once
// The game's one door to audio. Sounds are entities: whoever wants a sound spawns a sound
// entity (SoundCMP + TransformCMP) in its scene's store with spawnSound, and the scene's
// update(store, listener) once per frame starts it, moves it, refreshes it and removes the
// entity once a one-shot is over. The backend is ISoundEngine::instance(): tests install a
// fake with vexil::ScopedService<ISoundEngine>; the game runs the FmodSoundEngine.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "Audio/ISoundEngine.hpp"
#include "Audio/MusicID.hpp"
#include "TypeList.hpp"
#include "components/SoundCMP.hpp"
#include "components/TransformCMP.hpp"
#include "scenes/SceneType.hpp"
#include "vec3D.hpp"

class SoundSYS {
public:
    // The mixer buses; any other value selects the master bus "bus:/".
    enum AudioBus : int {
        BUS_MASTER = 0, // "bus:/"
        BUS_MUSIC = 1,  // "bus:/Music"
        BUS_SFX = 2,    // "bus:/SFX"
        BUS_VOICE = 3,  // "bus:/Voice"
        BUS_MENU = 4,   // "bus:/Menu"
    };

    // The process's sound service, built on first use. Tests may build their own.
    static SoundSYS* instance();
    SoundSYS() = default;
    SoundSYS(const SoundSYS&) = delete;
    SoundSYS& operator=(const SoundSYS&) = delete;

    // Starts the backend and, only if it started, loads the master strings (no sample data) and
    // master banks. Returns whether the backend started; the game goes on silently when not.
    bool init();
    // The backend's per-frame tick: first thing in every frame.
    void updateEngine();
    // Stops and releases every instance, unloads every bank, releases the backend's library.
    void shutdown();
    // Switches to the bank set of `type`: unloads what the set lacks, then loads what it needs.
    // Nothing happens when `type` is the type whose set is loaded (EXIT at construction).
    void onSceneChanged(SceneType type);
    // Plays a music track; the one that still plays is kept.
    void playMusic(MusicID id);
    // Volume of a bus by path, unclamped.
    void setBusVolume(const std::string& busPath, float volume);
    // The bus's volume; 1.0 for a bus the loaded banks do not define.
    float getBusVolume(const std::string& busPath);
    // Volume of a bus clamped to [0, 1] (not a number gives 0).
    void setVolume(AudioBus bus, float volume);

    // "bus:/Music" and so on; "bus:/" for a value outside the table.
    static const std::string& busPath(AudioBus bus);
    // The bank paths `type` needs, in load order: master strings, master, music, then the type's own.
    static std::vector<std::string> bankSetFor(SceneType type);

    SceneType loadedSceneType() const { return currentScene; }                  // whose bank set is loaded
    const std::vector<std::string>& loadedBankPaths() const { return loadedBanks; } // that set, in order

    // Appends a sound entity: a SoundCMP asking to play `event` and a TransformCMP at `position`.
    // It starts at the store's next update. Keep the id, not the reference, to end a held sound
    // later (set SoundCMP::stop and SoundCMP::releaseWhenDone together).
    // Throws "No space left in the slotmap" when a component pool is full; the store is then unchanged.
    template <class Store>
    typename Store::EntityNew& spawnSound(Store& store, const std::string& event, const vexil::vec3D<float>& position,
                                          bool is3D, std::unordered_map<std::string, float> parameters = {},
                                          bool releaseWhenDone = true, std::uint64_t followEntity = 0);

    // One frame of the store's sounds: places the listener, moves following sounds onto the
    // entity they follow, hands each sound to the backend, then removes the entities whose
    // one-shot is over.
    template <class Store>
    void update(Store& store, const vexil::vec3D<float>& listener);

    // Stops at once and releases every sound instance of the store's entities; the entities stay.
    // A scene calls it before its store dies: a scene destroyed from under an overlay gets no
    // onExit, and without this its loops (arena ambience, low health) would play on in the menus.
    template <class Store>
    void stopSounds(Store& store);
    // Lets every sound instance of the store's entities play to its end, then be freed, without
    // the entities: a scene calls it before its store dies when its last sounds should be heard
    // out (the intro after the splash, a confirm sound after its menu).
    template <class Store>
    void releaseSounds(Store& store);

private:
    SceneType currentScene{SceneType::EXIT};
    std::vector<std::string> loadedBanks;
};

template <class Store>
typename Store::EntityNew& SoundSYS::spawnSound(Store& store, const std::string& event,
                                                const vexil::vec3D<float>& position, bool is3D,
                                                std::unordered_map<std::string, float> parameters,
                                                bool releaseWhenDone, std::uint64_t followEntity) {
    typename Store::EntityNew& entity = store.createEntity();
    SoundCMP sound;
    sound.eventPath = event;
    sound.is3D = is3D;
    sound.play = true;
    sound.releaseWhenDone = releaseWhenDone;
    sound.followEntity = followEntity;
    sound.parameters = std::move(parameters);
    sound.instanceId = -1;
    try {
        store.template createNewComponent<SoundCMP>(entity, std::move(sound));
        store.template createNewComponent<TransformCMP>(entity, TransformCMP{position.x, position.y, position.z});
    } catch (...) {
        // A full pool: leave no half-built entity (a SoundCMP without a position is never played nor removed).
        store.removeEntity(entity);
        throw;
    }
    return entity;
}

template <class Store>
void SoundSYS::update(Store& store, const vexil::vec3D<float>& listener) {
    const vexil::vec3D<float> still{0.0f, 0.0f, 0.0f};
    ISoundEngine& engine = ISoundEngine::instance();
    engine.setListenerAttributes(listener, still, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});

    std::vector<std::uint64_t> finished;
    store.template foreach<vexil::TypeList<SoundCMP, TransformCMP>>(
        [&](const typename Store::EntityNew& entity, SoundCMP& sound, TransformCMP& transform) {
            if (sound.followEntity != 0) {
                // A followed entity that is gone, or has no position, leaves the sound where it was.
                const auto* followed = store.getEntityById(sound.followEntity);
                if (followed != nullptr && followed->template hasComponent<TransformCMP>())
                    transform = store.template getComponent<TransformCMP>(*followed);
            }
            engine.processComponent(&sound, {transform.x, transform.y, transform.z}, still);
            if (sound.releaseWhenDone && sound.instanceId == -1) finished.push_back(entity.id);
        });
    for (const std::uint64_t id : finished) store.removeEntityById(id);
}

template <class Store>
void SoundSYS::releaseSounds(Store& store) {
    ISoundEngine& engine = ISoundEngine::instance();
    store.template foreach<vexil::TypeList<SoundCMP>>([&](const typename Store::EntityNew&, SoundCMP& sound) {
        sound.play = false;
        engine.releaseWhenFinished(&sound);
    });
}

template <class Store>
void SoundSYS::stopSounds(Store& store) {
    const vexil::vec3D<float> anywhere{0.0f, 0.0f, 0.0f};
    ISoundEngine& engine = ISoundEngine::instance();
    store.template foreach<vexil::TypeList<SoundCMP>>([&](const typename Store::EntityNew&, SoundCMP& sound) {
        sound.play = false;
        if (sound.instanceId == -1) return;
        sound.stop = true;
        engine.processComponent(&sound, anywhere, anywhere);
    });
}
