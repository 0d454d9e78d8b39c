/*
 * Drives the audio library's Studio system for the game: init creates and starts it, update
 * advances it, and shutdown stops and frees every instance and bank before releasing it. Sound
 * components reach the library through processComponent, which turns their play, stop, paused,
 * parameter and 3D fields into calls on an event instance kept in a number-keyed table. The
 * component holds only that number. Music runs on one separate instance, chosen by playMusic from
 * the current content's three music events. Most calls first check the Studio system pointer, so
 * after a failed init the engine does nothing, and library errors go to stderr through report.
 */
#include "platform/fmod/FmodSoundEngine.hpp"
#include <cstdio>
#include <ctime>
#include "EngineContent.hpp"
#include "records/SoundCMP.hpp"
#include "fmod_errors.h"

// The seam falls back to one function-local engine. It is built on first use, and at program exit
// its destructor runs shutdown.
template <>
ISoundEngine& vexil::ServiceSeam<ISoundEngine>::fallback() {
    static FmodSoundEngine engine;
    return engine;
}

namespace {

// Passed to the Studio initialise call as its channel limit.
constexpr int maxChannels = 512;

FMOD_VECTOR toFmod(const vexil::vec3D<float>& v) { return FMOD_VECTOR{v.x, v.y, v.z}; }

FMOD_3D_ATTRIBUTES attributes(const vexil::vec3D<float>& position, const vexil::vec3D<float>& velocity,
                              const vexil::vec3D<float>& forward, const vexil::vec3D<float>& up) {
    return FMOD_3D_ATTRIBUTES{toFmod(position), toFmod(velocity), toFmod(forward), toFmod(up)};
}

// Every 3D component gets this fixed orientation, forward along +z and up along +y, so only
// position and velocity vary per sound.
const vexil::vec3D<float> soundForward{0.0f, 0.0f, 1.0f};
const vexil::vec3D<float> soundUp{0.0f, 1.0f, 0.0f};

// Maps each track to a slot of the current content's musicEvents: menu is 0, battle 1, shop 2.
// playMusic reads the pointer at once.
const std::string* musicPath(MusicID id) {
    switch (id) {
    case MUSIC_MENU: return &vexil::EngineContent::current().musicEvents[0];
    case MUSIC_BATTLE: return &vexil::EngineContent::current().musicEvents[1];
    case MUSIC_SHOP: return &vexil::EngineContent::current().musicEvents[2];
    case MUSIC_NONE: break;
    }
    return nullptr; // MUSIC_NONE and any value outside the table
}

// Why a bank did not load, in words.
const char* bankLoadFailure(FMOD_RESULT result) {
    switch (result) {
    case FMOD_ERR_FILE_NOTFOUND: return "file not found";
    case FMOD_ERR_FILE_BAD: return "corrupt or truncated file";
    case FMOD_ERR_EVENT_ALREADY_LOADED: return "it defines a bank or events that another loaded bank already defines";
    // Any other code gets the library's generic text.
    default: return FMOD_ErrorString(result);
    }
}

// The playback state, STOPPED when the library cannot tell (an invalid handle, an error).
FMOD_STUDIO_PLAYBACK_STATE playbackState(FMOD_STUDIO_EVENTINSTANCE* instance) {
    FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
    FMOD_Studio_EventInstance_GetPlaybackState(instance, &state);
    return state;
}

} // namespace

// Destruction shuts the library down. shutdown returns at once if init never succeeded or shutdown
// already ran.
FmodSoundEngine::~FmodSoundEngine() { shutdown(); }

void FmodSoundEngine::checkFmodError(FMOD_RESULT result, const char* file, int line) {
    if (result == FMOD_OK) return;
    std::fprintf(stderr, "FMOD Error [%d] %s at %s:%d\n", static_cast<int>(result), FMOD_ErrorString(result), file,
                 line);
    // Flushed so the line appears even if the process ends right after.
    std::fflush(stderr);
}

// The default argument in the header captures each caller's location, so the message names the
// call site rather than this function.
void FmodSoundEngine::report(FMOD_RESULT result, std::source_location where) {
    checkFmodError(result, where.file_name(), static_cast<int>(where.line()));
}

bool FmodSoundEngine::init() {
    if (studioSystem != nullptr) return true; // already running
    // The library's own debug output is limited to errors and written to the terminal.
    FMOD_Debug_Initialize(FMOD_DEBUG_LEVEL_ERROR, FMOD_DEBUG_MODE_TTY, nullptr, nullptr);
    report(FMOD_Studio_System_Create(&studioSystem, FMOD_VERSION));
    // A failed create leaves the pointer null, so init returns false and the engine stays silent.
    if (studioSystem == nullptr) return false;

    const FMOD_RESULT core = FMOD_Studio_System_GetCoreSystem(studioSystem, &coreSystem);
    report(core);
    // A failed core lookup only skips the random seed; initialisation still goes ahead.
    if (core == FMOD_OK) {
        // The seed must reach the library before it initialises.
        FMOD_ADVANCEDSETTINGS settings{};
        settings.cbSize = static_cast<int>(sizeof(FMOD_ADVANCEDSETTINGS));
        // Seeded from wall-clock seconds, so randomised events differ between runs.
        settings.randomSeed = static_cast<unsigned int>(std::time(nullptr));
        report(FMOD_System_SetAdvancedSettings(coreSystem, &settings));
    }
    const FMOD_RESULT initialized =
        FMOD_Studio_System_Initialize(studioSystem, maxChannels, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr);
    report(initialized);
    if (initialized != FMOD_OK) {
        // A system that did not initialise cannot play: drop it, so the game runs silently.
        FMOD_Studio_System_Release(studioSystem);
        studioSystem = nullptr;
        coreSystem = nullptr;
        return false;
    }
    return true;
}

// Lets the Studio system process what was asked of it since the last update; does nothing when
// silent.
void FmodSoundEngine::update() {
    if (studioSystem == nullptr) return;
    report(FMOD_Studio_System_Update(studioSystem));
}

void FmodSoundEngine::shutdown() {
    if (studioSystem == nullptr) return;
    // Component instances are stopped at once and released before the banks are unloaded, because
    // they were created from those banks' events.
    for (auto& [number, instance] : instances) {
        FMOD_Studio_EventInstance_Stop(instance, FMOD_STUDIO_STOP_IMMEDIATE);
        FMOD_Studio_EventInstance_Release(instance);
    }
    instances.clear();
    // Unload results are not reported.
    for (auto& [path, bank] : banks) FMOD_Studio_Bank_Unload(bank);
    banks.clear();
    report(FMOD_Studio_System_Release(studioSystem)); // also ends the music track
    studioSystem = nullptr;
    coreSystem = nullptr;
    // The music instance is freed by the system release, so only the pointer is cleared; a later
    // init then starts with no track.
    musicInstance = nullptr;
    currentMusic = MUSIC_NONE;
}

void FmodSoundEngine::loadBank(const std::string& bankPath, bool loadSampleData) {
    // A path already in the table is skipped, so loading the same bank twice is harmless. Keys are
    // the path text, so two spellings of one file count as two banks.
    if (studioSystem == nullptr || banks.contains(bankPath)) return;
    FMOD_STUDIO_BANK* bank = nullptr;
    const FMOD_RESULT loaded =
        FMOD_Studio_System_LoadBankFile(studioSystem, bankPath.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank);
    if (loaded != FMOD_OK || bank == nullptr) { // not entered: a later load tries again
        std::fprintf(stderr, "torvane: cannot load sound bank %s: %s\n", bankPath.c_str(), bankLoadFailure(loaded));
        std::fflush(stderr);
        return;
    }
    // Only a bank that loaded enters the table, so unloadBank and shutdown unload only banks that
    // loaded.
    banks[bankPath] = bank;
    if (loadSampleData) report(FMOD_Studio_Bank_LoadSampleData(bank));
}

// An unknown path is ignored. Instances made from this bank's events stay in the instance table;
// processComponent and releaseWhenFinished later see them fail with FMOD_ERR_INVALID_HANDLE and
// drop them.
void FmodSoundEngine::unloadBank(const std::string& bankPath) {
    const auto found = banks.find(bankPath);
    if (found == banks.end()) return;
    FMOD_Studio_Bank_Unload(found->second);
    banks.erase(found);
}

// Has no null check of its own; processComponent and playMusic call it only after checking
// studioSystem.
FMOD_STUDIO_EVENTINSTANCE* FmodSoundEngine::createInstance(const std::string& eventPath) {
    FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
    const FMOD_RESULT found = FMOD_Studio_System_GetEvent(studioSystem, eventPath.c_str(), &description);
    if (found != FMOD_OK) {
        std::fprintf(stderr, "FMOD Error [%d] intentando cargar: '%s'\n", static_cast<int>(found), eventPath.c_str());
        std::fflush(stderr);
        return nullptr;
    }
    FMOD_STUDIO_EVENTINSTANCE* instance = nullptr;
    // If creation fails, the error is reported and the null instance is returned.
    report(FMOD_Studio_EventDescription_CreateInstance(description, &instance));
    return instance;
}

void FmodSoundEngine::updateParameters(int instanceNumber, const std::unordered_map<std::string, float>& parameters) {
    const auto found = instances.find(instanceNumber);
    if (found == instances.end()) return;
    // Every entry is sent on each call, changed or not.
    for (const auto& [name, value] : parameters)
        report(FMOD_Studio_EventInstance_SetParameterByName(found->second, name.c_str(), value, false));
}

void FmodSoundEngine::forgetInstance(SoundCMP& component) {
    // Erasing an absent number is harmless, so this may follow a lookup that failed.
    instances.erase(component.instanceId);
    component.instanceId = -1;
}

void FmodSoundEngine::releaseWhenFinished(SoundCMP* component) {
    if (component == nullptr || component->instanceId == -1) return;
    if (const auto found = instances.find(component->instanceId); found != instances.end()) {
        // An instance whose bank was unloaded is gone already: nothing is left to free.
        if (const FMOD_RESULT released = FMOD_Studio_EventInstance_Release(found->second);
            released != FMOD_ERR_INVALID_HANDLE)
            report(released);
    }
    // The component loses its number even when the table no longer held it.
    forgetInstance(*component);
}

void FmodSoundEngine::processComponent(SoundCMP* component, const vexil::vec3D<float>& position,
                                       const vexil::vec3D<float>& velocity) {
    // A component with no event path is ignored, even in silent mode.
    if (component == nullptr || component->eventPath.empty()) return;
    if (studioSystem == nullptr) {
        // Silent game: every request counts as handled and no instance ever exists.
        component->play = false;
        component->stop = false;
        component->instanceId = -1;
        return;
    }

    // A component without an instance gets one only when play is set; otherwise nothing happens
    // this frame.
    if (component->instanceId == -1) {
        if (!component->play) return;
        FMOD_STUDIO_EVENTINSTANCE* created = createInstance(component->eventPath);
        if (created == nullptr) {
            component->play = false; // not tried again unless play is set again
            return;
        }
        // The counter starts at 0, so the first instance is 0 and -1 stays free to mean none.
        component->instanceId = nextInstanceId++;
        instances[component->instanceId] = created;
    }

    // The lookup fails when the component carries a number the table no longer holds, for example
    // id 3 after shutdown and a new init emptied the table. The component is then reset to -1 and
    // can start over.
    const auto found = instances.find(component->instanceId);
    if (found == instances.end()) {
        component->instanceId = -1;
        return;
    }
    FMOD_STUDIO_EVENTINSTANCE* instance = found->second;

    // play on an existing instance starts it again. If play and stop are set in the same frame,
    // the instance is started, then stopped at once and released.
    if (component->play) {
        report(FMOD_Studio_EventInstance_Start(instance));
        component->play = false;
    }
    if (component->stop) {
        // An instance whose bank was unloaded is already gone: the stop has nothing to do.
        if (const FMOD_RESULT stopped = FMOD_Studio_EventInstance_Stop(instance, FMOD_STUDIO_STOP_IMMEDIATE);
            stopped != FMOD_ERR_INVALID_HANDLE)
            report(stopped);
        component->stop = false;
        // Released after the stop, whatever the stop returned.
        FMOD_Studio_EventInstance_Release(instance);
        forgetInstance(*component);
        return;
    }

    // The pause state is sent every frame, which also checks that the handle is still valid.
    const FMOD_RESULT paused = FMOD_Studio_EventInstance_SetPaused(instance, component->paused);
    if (paused == FMOD_ERR_INVALID_HANDLE) {
        // Its bank was unloaded under it: the instance vanished, and reporting it every frame helps nobody.
        forgetInstance(*component);
        return;
    }
    report(paused);
    updateParameters(component->instanceId, component->parameters);
    // Position and velocity come from the caller; forward and up are the fixed vectors above.
    if (component->is3D) {
        FMOD_3D_ATTRIBUTES placed = attributes(position, velocity, soundForward, soundUp);
        report(FMOD_Studio_EventInstance_Set3DAttributes(instance, &placed));
    }
    // The instance is freed on the first frame it is seen as stopped. Because playbackState also
    // reports STOPPED when the state cannot be read, such an instance is freed too.
    if (component->releaseWhenDone && playbackState(instance) == FMOD_STUDIO_PLAYBACK_STOPPED) {
        FMOD_Studio_EventInstance_Release(instance);
        forgetInstance(*component);
    }
}

void FmodSoundEngine::playMusic(MusicID id) {
    if (studioSystem == nullptr) return;
    // Asking for the track already playing does nothing. If that track has finished, it is started
    // anew.
    if (id == currentMusic && musicInstance != nullptr && playbackState(musicInstance) != FMOD_STUDIO_PLAYBACK_STOPPED)
        return; // the track goes on

    // The old track is allowed to fade out rather than cut off, and this engine drops its handle
    // at once.
    if (musicInstance != nullptr) {
        report(FMOD_Studio_EventInstance_Stop(musicInstance, FMOD_STUDIO_STOP_ALLOWFADEOUT));
        report(FMOD_Studio_EventInstance_Release(musicInstance));
        musicInstance = nullptr;
    }
    const std::string* path = musicPath(id);
    // MUSIC_NONE, or a value outside the table, leaves no track playing.
    if (path == nullptr) {
        currentMusic = MUSIC_NONE;
        return;
    }
    musicInstance = createInstance(*path);
    // A failed creation also leaves no track, so a later call with the same id tries again.
    if (musicInstance == nullptr) {
        std::fprintf(stderr, "FMOD: Error con evento de musica: %s\n", path->c_str());
        std::fflush(stderr);
        currentMusic = MUSIC_NONE;
        return;
    }
    report(FMOD_Studio_EventInstance_Start(musicInstance));
    currentMusic = id;
}

void FmodSoundEngine::setListenerAttributes(const vexil::vec3D<float>& position, const vexil::vec3D<float>& velocity,
                                            const vexil::vec3D<float>& forward, const vexil::vec3D<float>& up) {
    if (studioSystem == nullptr) return;
    const FMOD_3D_ATTRIBUTES listener = attributes(position, velocity, forward, up);
    // Only listener 0 is set.
    report(FMOD_Studio_System_SetListenerAttributes(studioSystem, 0, &listener, nullptr));
}

void FmodSoundEngine::setBusVolume(const std::string& busPath, float volume) {
    if (studioSystem == nullptr) return;
    FMOD_STUDIO_BUS* bus = nullptr;
    // The bus is looked up by path on every call. The result of setting the volume is not
    // reported.
    if (FMOD_Studio_System_GetBus(studioSystem, busPath.c_str(), &bus) != FMOD_OK) {
        std::fprintf(stderr, "FMOD Error: Bus no encontrado -> %s\n", busPath.c_str());
        std::fflush(stderr);
        return;
    }
    FMOD_Studio_Bus_SetVolume(bus, volume);
}

float FmodSoundEngine::getBusVolume(const std::string& busPath) {
    // Returns 1.0 when silent or when the bus is unknown.
    if (studioSystem == nullptr) return 1.0f;
    FMOD_STUDIO_BUS* bus = nullptr;
    if (FMOD_Studio_System_GetBus(studioSystem, busPath.c_str(), &bus) != FMOD_OK) return 1.0f;
    float volume = 1.0f;
    FMOD_Studio_Bus_GetVolume(bus, &volume, nullptr);
    return volume;
}

void FmodSoundEngine::setMasterVolume(float volume) {
    if (studioSystem == nullptr) return;
    FMOD_STUDIO_BUS* bus = nullptr;
    // "bus:/" is the Studio master bus path. An unknown bus or a silent engine leaves the volume
    // unchanged, with no message.
    if (FMOD_Studio_System_GetBus(studioSystem, "bus:/", &bus) != FMOD_OK) return;
    FMOD_Studio_Bus_SetVolume(bus, volume);
}
