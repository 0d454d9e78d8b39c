/*
 * Holds the operations that span several handle tables: finding instances a caller may still use,
 * removing a bank or a system together with everything that refers to it, and stepping playback
 * once per update. Objects refer to each other only by handle. A removal therefore has to purge
 * every table and path map that could still name the removed object. A handle that outlives its
 * object then simply fails its lookup instead of dangling.
 */
#include "Library.hpp"
#include <algorithm>

namespace fmod_standin {

// Never destroyed, like a shared library's state that lives until the process unloads it: the
// game's sound engine is a function-local static too, made before the library's first call, so
// at exit it is destroyed after any static here would be, and still releases its system then.
Library& library() {
    static Library& state = *new Library;
    return state;
}

Instance* Library::findUsableInstance(Handle handle) {
    Instance* instance = instances.find(handle);
    // A released instance stays in the table until it stops, so a plain find would still return it
    // to a caller that already let go of it.
    return instance != nullptr && !instance->released ? instance : nullptr;
}

void Library::unloadBank(Handle bankHandle) {
    Bank* bank = banks.find(bankHandle);
    if (bank == nullptr) return;
    if (System* system = systems.find(bank->system)) {
        // Entries whose description no longer exists are dropped along with the bank's own, so the
        // path maps never keep a dead handle.
        std::erase_if(system->eventsByPath, [&](const auto& entry) {
            const Description* description = descriptions.find(entry.second);
            return description == nullptr || description->bank == bankHandle;
        });
        std::erase_if(system->busesByPath, [&](const auto& entry) {
            const Bus* bus = buses.find(entry.second);
            return bus == nullptr || bus->bank == bankHandle;
        });
        std::erase(system->banksInLoadOrder, bankHandle);
    }
    // Instances of the bank's events are removed whether or not they were released, so a released
    // instance still fading out never outlives its bank.
    instances.eraseIf([&](const Instance& instance) { return instance.bank == bankHandle; });
    descriptions.eraseIf([&](const Description& description) { return description.bank == bankHandle; });
    buses.eraseIf([&](const Bus& bus) { return bus.bank == bankHandle; });
    banks.erase(bankHandle);
}

void Library::releaseSystem(Handle systemHandle) {
    instances.eraseIf([&](const Instance& instance) { return instance.system == systemHandle; });
    descriptions.eraseIf([&](const Description& description) { return description.system == systemHandle; });
    buses.eraseIf([&](const Bus& bus) { return bus.system == systemHandle; });
    banks.eraseIf([&](const Bank& bank) { return bank.system == systemHandle; });
    // The system's path maps and bank list need no separate clearing: they live in the System
    // object and go with it.
    systems.erase(systemHandle);
}

void Library::advance(Handle systemHandle, double seconds) {
    // Each update moves a state at most one step, and STARTING becomes PLAYING without counting
    // time. For example, with a 1.0 s non-looping event and 0.4 s per update, played time goes 0,
    // 0.4, 0.8, 1.2, so the event stops on the fourth update after Start.
    instances.forEach([&](Handle, Instance& instance) {
        // A paused instance keeps its state and played time, even if it is STOPPING.
        if (instance.system != systemHandle || instance.paused) return;
        switch (instance.state) {
        case FMOD_STUDIO_PLAYBACK_STARTING:
            instance.state = FMOD_STUDIO_PLAYBACK_PLAYING;
            break;
        case FMOD_STUDIO_PLAYBACK_PLAYING:
        case FMOD_STUDIO_PLAYBACK_SUSTAINING:
            instance.playedSeconds += seconds;
            // A looping event never stops by time; only Stop or removal ends it.
            if (!instance.event->loops && instance.playedSeconds >= instance.event->lengthSeconds)
                instance.state = FMOD_STUDIO_PLAYBACK_STOPPED;
            break;
        case FMOD_STUDIO_PLAYBACK_STOPPING:
            instance.state = FMOD_STUDIO_PLAYBACK_STOPPED;
            break;
        case FMOD_STUDIO_PLAYBACK_STOPPED:
            break;
        }
    });
    // This sweep runs after the loop because forEach forbids erasing. A released instance that
    // reached STOPPED in this update is freed in the same update.
    instances.eraseIf([&](const Instance& instance) {
        return instance.system == systemHandle && instance.released && instance.state == FMOD_STUDIO_PLAYBACK_STOPPED;
    });
}

} // namespace fmod_standin
