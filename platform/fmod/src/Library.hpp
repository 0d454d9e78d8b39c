#pragma once
// The stand-in library's whole state: one table per kind of object behind a handle.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "BankManifest.hpp"
#include "HandleTable.hpp"
#include "fmod_studio.h"

namespace fmod_standin {

using Handle = std::uint64_t;

struct System {
    bool initialized{false};
    unsigned int randomSeed{0};
    double clockSeconds{0.0};
    std::optional<FMOD_3D_ATTRIBUTES> listener;
    std::vector<Handle> banksInLoadOrder;
    std::unordered_map<std::string, Handle> eventsByPath; // descriptions of the loaded banks
    std::unordered_map<std::string, Handle> busesByPath;
};

struct Bank {
    Handle system{0};
    std::string path;
    std::string name;
    bool sampleDataLoaded{false};
};

struct Description {
    Handle system{0};
    Handle bank{0};
    std::shared_ptr<const EventDefinition> event;
};

struct Instance {
    Handle system{0};
    Handle bank{0};
    std::shared_ptr<const EventDefinition> event;
    std::uint64_t creationNumber{0};
    FMOD_STUDIO_PLAYBACK_STATE state{FMOD_STUDIO_PLAYBACK_STOPPED};
    bool paused{false};
    bool released{false}; // its owner let go: invisible to callers, freed once stopped
    double playedSeconds{0.0};
    std::unordered_map<std::string, float> parameters;
    std::optional<FMOD_3D_ATTRIBUTES> attributes;
};

struct Bus {
    Handle system{0};
    Handle bank{0};
    std::string path;
    float volume{1.0f};
};

struct Library {
    HandleTable<System> systems;
    HandleTable<Bank> banks;
    HandleTable<Description> descriptions;
    HandleTable<Instance> instances;
    HandleTable<Bus> buses;
    std::uint64_t instancesCreated{0};
    FMOD_RESULT nextInitializeFailure{FMOD_OK};

    // An instance its caller may still use: live and not released.
    Instance* findUsableInstance(Handle handle);
    // Removes the bank with everything it defined: descriptions, buses, and the live instances of its events.
    void unloadBank(Handle bank);
    // Removes the system with all its banks and instances.
    void releaseSystem(Handle system);
    // One update's worth of virtual time for every instance of the system.
    void advance(Handle system, double seconds);
};

Library& library();

template <class Opaque>
Opaque* toPointer(Handle handle) {
    return reinterpret_cast<Opaque*>(static_cast<std::uintptr_t>(handle));
}

inline Handle toHandle(const void* pointer) {
    return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(pointer));
}

} // namespace fmod_standin
