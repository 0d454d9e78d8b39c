/*
 * Copies one system's state out of the handle tables into a SystemView snapshot, and exposes two
 * test hooks: a count of live systems and a failure armed for the next Initialize. The snapshot
 * holds values, not handles, so it stays readable after the library changes.
 */
#include <algorithm>
#include "Library.hpp"
#include "fmod_standin.h"

namespace fmod_standin {

std::optional<SystemView> inspect(const FMOD_STUDIO_SYSTEM* system) {
    Library& state = library();
    const Handle systemHandle = toHandle(system);
    const System* source = state.systems.find(systemHandle);
    if (source == nullptr) return std::nullopt;

    SystemView view;
    view.initialized = source->initialized;
    view.randomSeed = source->randomSeed;
    view.clockSeconds = source->clockSeconds;
    view.listener = source->listener;
    // Banks appear in load order, and any handle that no longer resolves is skipped.
    for (Handle bankHandle : source->banksInLoadOrder)
        if (const Bank* bank = state.banks.find(bankHandle))
            view.banks.push_back(BankView{bank->path, bank->name, bank->sampleDataLoaded});
    for (const auto& [path, busHandle] : source->busesByPath)
        if (const Bus* bus = state.buses.find(busHandle)) view.busVolumes[path] = bus->volume;

    std::vector<const Instance*> live;
    state.instances.forEach([&](Handle, const Instance& instance) {
        if (instance.system == systemHandle) live.push_back(&instance);
    });
    // Table order follows slot reuse, so instances are sorted by their creation counter to list
    // them oldest first.
    std::ranges::sort(live, {}, &Instance::creationNumber);
    for (const Instance* instance : live) {
        InstanceView entry;
        entry.eventPath = instance->event->path;
        entry.state = instance->state;
        entry.paused = instance->paused;
        // Released instances are still listed until an update frees them.
        entry.released = instance->released;
        entry.playedSeconds = instance->playedSeconds;
        // Parameters are copied into the view's own map.
        entry.parameters.insert(instance->parameters.begin(), instance->parameters.end());
        entry.attributes = instance->attributes;
        view.instances.push_back(std::move(entry));
    }
    return view;
}

int liveSystemCount() {
    int count = 0;
    // Only slots holding a live system are visited, so released systems are not counted.
    library().systems.forEach([&](Handle, const System&) { ++count; });
    return count;
}

void failNextInitialize(FMOD_RESULT result) { library().nextInitializeFailure = result; }

} // namespace fmod_standin
