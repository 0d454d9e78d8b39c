// The flat calls of fmod.h and fmod_studio.h over the stand-in's state (Library.hpp).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>
#include "BankManifest.hpp"
#include "Library.hpp"
#include "fmod_standin.h"
#include "fmod_studio.h"

using namespace fmod_standin;

namespace {

// A live system, or null.
System* findSystem(const void* handle) { return library().systems.find(toHandle(handle)); }

// Rejects what a live, initialised system needs; FMOD_OK when `system` is usable.
FMOD_RESULT checkInitialized(const System* system) {
    // Null comes from findSystem for an unknown or released handle, so a bad handle is reported
    // before the initialisation state.
    if (system == nullptr) return FMOD_ERR_INVALID_HANDLE;
    return system->initialized ? FMOD_OK : FMOD_ERR_STUDIO_UNINITIALIZED;
}

// Rejects NaN and infinity in any component, so stored 3D attributes stay finite.
bool isFinite(const FMOD_VECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isFinite(const FMOD_3D_ATTRIBUTES& a) {
    return isFinite(a.position) && isFinite(a.velocity) && isFinite(a.forward) && isFinite(a.up);
}

// Every event and bus a manifest defines must be new to the system.
bool definesAnythingLoaded(const System& system, const BankManifest& manifest) {
    for (const EventDefinition& event : manifest.events)
        if (system.eventsByPath.contains(event.path)) return true;
    for (const std::string& bus : manifest.buses)
        if (system.busesByPath.contains(bus)) return true;
    // A bank whose name is already loaded also counts as a collision, even when the two banks
    // share no event or bus.
    for (Handle bankHandle : system.banksInLoadOrder)
        if (const Bank* bank = library().banks.find(bankHandle); bank != nullptr && bank->name == manifest.name)
            return true;
    return false;
}

} // namespace

extern "C" {

FMOD_RESULT FMOD_Debug_Initialize(FMOD_DEBUG_FLAGS, FMOD_DEBUG_MODE, FMOD_DEBUG_CALLBACK, const char*) {
    return FMOD_OK; // the stand-in has nothing of its own to log
}

FMOD_RESULT FMOD_Studio_System_Create(FMOD_STUDIO_SYSTEM** system, unsigned int headerVersion) {
    if (system == nullptr) return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    // The out pointer is already cleared, so a header mismatch still leaves *system null.
    if (headerVersion != FMOD_VERSION) return FMOD_ERR_HEADER_MISMATCH;
    *system = toPointer<FMOD_STUDIO_SYSTEM>(library().systems.insert(System{}));
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_GetCoreSystem(FMOD_STUDIO_SYSTEM* system, FMOD_SYSTEM** coreSystem) {
    if (coreSystem == nullptr) return FMOD_ERR_INVALID_PARAM;
    *coreSystem = nullptr;
    if (findSystem(system) == nullptr) return FMOD_ERR_INVALID_HANDLE;
    *coreSystem = toPointer<FMOD_SYSTEM>(toHandle(system)); // one handle names both layers
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetAdvancedSettings(FMOD_SYSTEM* coreSystem, FMOD_ADVANCEDSETTINGS* settings) {
    // The core pointer carries the same handle as the studio system, so it is looked up in the
    // same systems table.
    System* system = findSystem(coreSystem);
    if (system == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // cbSize must equal the struct size of this build, so a caller compiled against a different
    // layout gets INVALID_PARAM.
    if (settings == nullptr || settings->cbSize != static_cast<int>(sizeof(FMOD_ADVANCEDSETTINGS)))
        return FMOD_ERR_INVALID_PARAM;
    // Advanced settings are accepted only before Initialize.
    if (system->initialized) return FMOD_ERR_INITIALIZED;
    system->randomSeed = settings->randomSeed;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_Initialize(FMOD_STUDIO_SYSTEM* system, int maxChannels, FMOD_STUDIO_INITFLAGS,
                                          FMOD_INITFLAGS, void*) {
    System* target = findSystem(system);
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    if (target->initialized) return FMOD_ERR_INITIALIZED;
    // Valid channel counts are 1 to 4095.
    if (maxChannels <= 0 || maxChannels > 4095) return FMOD_ERR_INVALID_PARAM;
    // A failure armed by failNextInitialize is used up by the first call that passes the checks
    // above. That call returns it and leaves the system uninitialised, and the next call can
    // succeed.
    if (const FMOD_RESULT failure = std::exchange(library().nextInitializeFailure, FMOD_OK); failure != FMOD_OK)
        return failure;
    target->initialized = true;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_Update(FMOD_STUDIO_SYSTEM* system) {
    System* target = findSystem(system);
    if (const FMOD_RESULT result = checkInitialized(target); result != FMOD_OK) return result;
    // The clock advances by the fixed secondsPerUpdate, not by wall time.
    target->clockSeconds += secondsPerUpdate;
    library().advance(toHandle(system), secondsPerUpdate);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_Release(FMOD_STUDIO_SYSTEM* system) {
    if (findSystem(system) == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // Releasing needs no initialisation, so an uninitialised system can be released too.
    library().releaseSystem(toHandle(system));
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_LoadBankFile(FMOD_STUDIO_SYSTEM* system, const char* filename,
                                            FMOD_STUDIO_LOAD_BANK_FLAGS flags, FMOD_STUDIO_BANK** bank) {
    if (bank == nullptr) return FMOD_ERR_INVALID_PARAM;
    *bank = nullptr;
    // Only normal loading is accepted; any other flag combination is rejected before the file is
    // touched.
    if (filename == nullptr || flags != FMOD_STUDIO_LOAD_BANK_NORMAL) return FMOD_ERR_INVALID_PARAM;
    System* target = findSystem(system);
    if (const FMOD_RESULT result = checkInitialized(target); result != FMOD_OK) return result;

    std::ifstream file{filename, std::ios::binary};
    if (!file) return FMOD_ERR_FILE_NOTFOUND;
    std::optional<BankManifest> manifest = BankManifest::parse(file);
    if (!manifest) return FMOD_ERR_FILE_BAD;
    // Collisions are checked before anything is inserted, so a rejected bank leaves no partial
    // state behind.
    if (definesAnythingLoaded(*target, *manifest)) return FMOD_ERR_EVENT_ALREADY_LOADED;

    Library& state = library();
    const Handle systemHandle = toHandle(system);
    // Sample data starts unloaded until LoadSampleData sets it.
    const Handle bankHandle = state.banks.insert(Bank{systemHandle, filename, manifest->name, false});
    target->banksInLoadOrder.push_back(bankHandle);
    for (EventDefinition& event : manifest->events) {
        // The path is copied first because the event is moved into the shared definition on the
        // next line.
        const std::string path = event.path;
        auto definition = std::make_shared<const EventDefinition>(std::move(event));
        // The definition is shared by the description and by every instance created from it.
        target->eventsByPath[path] = state.descriptions.insert(Description{systemHandle, bankHandle, std::move(definition)});
    }
    for (const std::string& path : manifest->buses)
        target->busesByPath[path] = state.buses.insert(Bus{systemHandle, bankHandle, path, 1.0f});
    *bank = toPointer<FMOD_STUDIO_BANK>(bankHandle);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_Bank_LoadSampleData(FMOD_STUDIO_BANK* bank) {
    Bank* target = library().banks.find(toHandle(bank));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // This only sets a flag, so repeated calls are harmless. The flag is what inspect reports.
    target->sampleDataLoaded = true;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_Bank_Unload(FMOD_STUDIO_BANK* bank) {
    if (library().banks.find(toHandle(bank)) == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // Handles the caller still holds to this bank's descriptions, buses or instances fail their
    // lookups from now on.
    library().unloadBank(toHandle(bank));
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_GetEvent(FMOD_STUDIO_SYSTEM* system, const char* path,
                                        FMOD_STUDIO_EVENTDESCRIPTION** description) {
    if (description == nullptr) return FMOD_ERR_INVALID_PARAM;
    *description = nullptr;
    if (path == nullptr) return FMOD_ERR_INVALID_PARAM;
    System* target = findSystem(system);
    if (const FMOD_RESULT result = checkInitialized(target); result != FMOD_OK) return result;
    // Lookup is by exact full path.
    const auto found = target->eventsByPath.find(path);
    if (found == target->eventsByPath.end()) return FMOD_ERR_EVENT_NOTFOUND;
    *description = toPointer<FMOD_STUDIO_EVENTDESCRIPTION>(found->second);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventDescription_CreateInstance(FMOD_STUDIO_EVENTDESCRIPTION* description,
                                                        FMOD_STUDIO_EVENTINSTANCE** instance) {
    if (instance == nullptr) return FMOD_ERR_INVALID_PARAM;
    *instance = nullptr;
    Library& state = library();
    // Descriptions are looked up directly, without the system's initialised check. A description
    // from an unloaded bank fails here.
    const Description* source = state.descriptions.find(toHandle(description));
    if (source == nullptr) return FMOD_ERR_INVALID_HANDLE;
    Instance created;
    created.system = source->system;
    created.bank = source->bank;
    created.event = source->event;
    // The running counter gives each instance a creation order, which inspect uses because reused
    // table slots scramble table order.
    created.creationNumber = state.instancesCreated++;
    *instance = toPointer<FMOD_STUDIO_EVENTINSTANCE>(state.instances.insert(std::move(created)));
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventInstance_Start(FMOD_STUDIO_EVENTINSTANCE* instance) {
    Instance* target = library().findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    target->state = FMOD_STUDIO_PLAYBACK_STARTING; // starting over when it already plays
    // Played time resets, so a restarted event counts its full length again.
    target->playedSeconds = 0.0;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventInstance_Stop(FMOD_STUDIO_EVENTINSTANCE* instance, FMOD_STUDIO_STOP_MODE mode) {
    Instance* target = library().findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    if (mode != FMOD_STUDIO_STOP_IMMEDIATE && mode != FMOD_STUDIO_STOP_ALLOWFADEOUT) return FMOD_ERR_INVALID_PARAM;
    // Stopping an instance that is already stopped succeeds without change.
    if (target->state == FMOD_STUDIO_PLAYBACK_STOPPED) return FMOD_OK;
    // With fade-out the instance is STOPPING, and it becomes STOPPED on the next update that finds
    // it unpaused.
    target->state = mode == FMOD_STUDIO_STOP_IMMEDIATE ? FMOD_STUDIO_PLAYBACK_STOPPED : FMOD_STUDIO_PLAYBACK_STOPPING;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventInstance_Release(FMOD_STUDIO_EVENTINSTANCE* instance) {
    Library& state = library();
    Instance* target = state.findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // A stopped instance is freed at once, so its handle is invalid as soon as this returns.
    if (target->state == FMOD_STUDIO_PLAYBACK_STOPPED)
        state.instances.erase(toHandle(instance));
    else
        target->released = true; // plays on (or fades out) and is freed by the update that finds it stopped
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventInstance_SetPaused(FMOD_STUDIO_EVENTINSTANCE* instance, FMOD_BOOL paused) {
    Instance* target = library().findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // Any nonzero FMOD_BOOL counts as paused.
    target->paused = paused != 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventInstance_SetParameterByName(FMOD_STUDIO_EVENTINSTANCE* instance, const char* name,
                                                         float value, FMOD_BOOL) {
    Instance* target = library().findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    if (name == nullptr) return FMOD_ERR_INVALID_PARAM;
    // Finiteness is checked before the name lookup, so NaN gives INVALID_FLOAT even for an
    // undeclared name.
    if (!std::isfinite(value)) return FMOD_ERR_INVALID_FLOAT;
    for (const ParameterDeclaration& declared : target->event->parameters) {
        if (declared.name == name) {
            // The value is clamped to the declared range; with minimum 0 and maximum 1, a value of
            // 1.5 is stored as 1.0. It is stored under the declared name, and a name the event
            // does not declare falls through to EVENT_NOTFOUND.
            target->parameters[declared.name] = std::clamp(value, declared.minimum, declared.maximum);
            return FMOD_OK;
        }
    }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD_Studio_EventInstance_Set3DAttributes(FMOD_STUDIO_EVENTINSTANCE* instance,
                                                      FMOD_3D_ATTRIBUTES* attributes) {
    Instance* target = library().findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    if (attributes == nullptr) return FMOD_ERR_INVALID_PARAM;
    // All four vectors must be finite, or nothing is stored.
    if (!isFinite(*attributes)) return FMOD_ERR_INVALID_FLOAT;
    target->attributes = *attributes;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_EventInstance_GetPlaybackState(FMOD_STUDIO_EVENTINSTANCE* instance,
                                                       FMOD_STUDIO_PLAYBACK_STATE* state) {
    if (state == nullptr) return FMOD_ERR_INVALID_PARAM;
    *state = FMOD_STUDIO_PLAYBACK_STOPPED;
    const Instance* target = library().findUsableInstance(toHandle(instance));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    *state = target->state;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_SetListenerAttributes(FMOD_STUDIO_SYSTEM* system, int listener,
                                                     const FMOD_3D_ATTRIBUTES* attributes,
                                                     const FMOD_VECTOR* attenuationPosition) {
    System* target = findSystem(system);
    if (const FMOD_RESULT result = checkInitialized(target); result != FMOD_OK) return result;
    // Only listener 0 is supported, and a separate attenuation position is rejected.
    if (listener != 0 || attributes == nullptr || attenuationPosition != nullptr) return FMOD_ERR_INVALID_PARAM;
    if (!isFinite(*attributes)) return FMOD_ERR_INVALID_FLOAT;
    target->listener = *attributes;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_System_GetBus(FMOD_STUDIO_SYSTEM* system, const char* path, FMOD_STUDIO_BUS** bus) {
    if (bus == nullptr) return FMOD_ERR_INVALID_PARAM;
    *bus = nullptr;
    if (path == nullptr) return FMOD_ERR_INVALID_PARAM;
    System* target = findSystem(system);
    if (const FMOD_RESULT result = checkInitialized(target); result != FMOD_OK) return result;
    const auto found = target->busesByPath.find(path);
    // An unknown bus reports the same EVENT_NOTFOUND code as an unknown event.
    if (found == target->busesByPath.end()) return FMOD_ERR_EVENT_NOTFOUND;
    *bus = toPointer<FMOD_STUDIO_BUS>(found->second);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_Bus_SetVolume(FMOD_STUDIO_BUS* bus, float volume) {
    Bus* target = library().buses.find(toHandle(bus));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    if (!std::isfinite(volume)) return FMOD_ERR_INVALID_FLOAT;
    // Zero is allowed and negatives are rejected; there is no upper bound.
    if (volume < 0.0f) return FMOD_ERR_INVALID_PARAM;
    target->volume = volume;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Studio_Bus_GetVolume(FMOD_STUDIO_BUS* bus, float* volume, float* finalVolume) {
    Library& state = library();
    const Bus* target = state.buses.find(toHandle(bus));
    if (target == nullptr) return FMOD_ERR_INVALID_HANDLE;
    // Either out pointer may be null, and only the requested values are written.
    if (volume != nullptr) *volume = target->volume;
    if (finalVolume != nullptr) {
        // Every bus mixes into the master bus "bus:/".
        float master = 1.0f;
        // The master bus is not multiplied by itself, and when no loaded bank defines "bus:/" the
        // factor stays 1.0. For example, a bus at 0.5 under a master at 0.8 reports 0.4.
        if (const System* system = state.systems.find(target->system); system != nullptr && target->path != "bus:/") {
            if (const auto found = system->busesByPath.find("bus:/"); found != system->busesByPath.end())
                if (const Bus* masterBus = state.buses.find(found->second)) master = masterBus->volume;
        }
        *finalVolume = target->volume * master;
    }
    return FMOD_OK;
}

} // extern "C"
