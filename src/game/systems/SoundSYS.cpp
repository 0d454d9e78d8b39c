/*
 * Sets up and drives the sound engine singleton. Scene changes swap the loaded sound banks, and
 * volume calls pass through to the engine's buses. init must succeed before anything else here
 * uses the engine. onSceneChanged keeps loadedBanks and currentScene, so each switch unloads only
 * the banks the new scene no longer needs.
 */
#include "systems/SoundSYS.hpp"
#include <algorithm>
#include <cstdint>
#include "components/Components.hpp"
#include "scenes/SceneRegistry.hpp"
#include "systems/AudioConfig.hpp"

// A function-local static, so one service exists, built on the first call and returned by pointer
// from then on.
SoundSYS* SoundSYS::instance() {
    static SoundSYS service;
    return &service;
}

bool SoundSYS::init() {
    ISoundEngine& engine = ISoundEngine::instance();
    if (!engine.init()) return false;
    engine.loadBank(AudioConfig::BANK_MASTER_STRINGS, false);
    engine.loadBank(AudioConfig::BANK_MASTER, true);
    return true;
}

void SoundSYS::updateEngine() { ISoundEngine::instance().update(); }

void SoundSYS::shutdown() { ISoundEngine::instance().shutdown(); }

// Every scene gets the three base banks. A Match scene adds SFX, Voice and Menu, and a Menu scene
// adds Menu and SFX. A type the registry does not know gets only the base three.
std::vector<std::string> SoundSYS::bankSetFor(SceneType type) {
    std::vector<std::string> banks{AudioConfig::BANK_MASTER_STRINGS, AudioConfig::BANK_MASTER, AudioConfig::BANK_MUSIC};
    const SceneRow* row = SceneRegistry::find(type);
    switch (row != nullptr ? row->banks : SceneBanks::None) {
    case SceneBanks::Match:
        banks.insert(banks.end(), {AudioConfig::BANK_SFX, AudioConfig::BANK_VOICE, AudioConfig::BANK_MENU});
        break;
    case SceneBanks::Menu: banks.insert(banks.end(), {AudioConfig::BANK_MENU, AudioConfig::BANK_SFX}); break;
    case SceneBanks::None: break;
    }
    return banks;
}

void SoundSYS::onSceneChanged(SceneType type) {
    // Asking for the scene already set does nothing, so repeated calls neither reload nor unload
    // banks.
    if (type == currentScene) return;
    std::vector<std::string> required = bankSetFor(type);
    ISoundEngine& engine = ISoundEngine::instance();
    // Every unload before any load, so no moment holds both sets.
    for (const std::string& loaded : loadedBanks)
        if (std::ranges::find(required, loaded) == required.end()) engine.unloadBank(loaded);
    // The backend ignores banks it already holds, so the strings bank keeps its start-up load.
    for (const std::string& bank : required) engine.loadBank(bank, true);
    // Kept for the next switch, which compares against this list to decide what to unload.
    loadedBanks = std::move(required);
    currentScene = type;
}

void SoundSYS::playMusic(MusicID id) { ISoundEngine::instance().playMusic(id); }

void SoundSYS::setBusVolume(const std::string& busPath, float volume) {
    ISoundEngine::instance().setBusVolume(busPath, volume);
}

float SoundSYS::getBusVolume(const std::string& busPath) { return ISoundEngine::instance().getBusVolume(busPath); }

void SoundSYS::setVolume(AudioBus bus, float volume) {
    // Limits the level to 0 to 1: 1.7 becomes 1, and -0.2 becomes 0.
    const float level = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; // NaN fails the test too
    ISoundEngine::instance().setBusVolume(busPath(bus), level);
}

const std::string& SoundSYS::busPath(AudioBus bus) {
    static const std::string paths[] = {"bus:/", "bus:/Music", "bus:/SFX", "bus:/Voice", "bus:/Menu"};
    // A bus value outside 0 to 4, such as 7, falls back to the master bus "bus:/".
    const int index = static_cast<int>(bus);
    return index >= 0 && index < 5 ? paths[index] : paths[0];
}

// The game's one store type: built here once, so a mistake in the templates shows in this file.
template vexil::EntityManager::EntityNew& SoundSYS::spawnSound<vexil::EntityManager>(
    vexil::EntityManager&, const std::string&, const vexil::vec3D<float>&, bool, std::unordered_map<std::string, float>,
    bool, std::uint64_t);
template void SoundSYS::update<vexil::EntityManager>(vexil::EntityManager&, const vexil::vec3D<float>&);
template void SoundSYS::stopSounds<vexil::EntityManager>(vexil::EntityManager&);
template void SoundSYS::releaseSounds<vexil::EntityManager>(vexil::EntityManager&);
