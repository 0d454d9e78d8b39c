#pragma once
// What the stand-in audio library offers beyond the middleware's own interface: a read-only
// view of a Studio system for tests, and one switch to make start-up fail as it does on a
// machine without an output device.
//
// The stand-in plays nothing. Each bank file is a small text manifest:
//   # stand-in sound bank manifest, format 2          (first line, required; format 1 is read too)
//   bank <name>
//   bus <path>
//   event <path> <length-seconds> <once|loop> <bus> [param <name> <min> <max>]
//   end                                               (format 2: last line, required)
// A format 2 file without its `end` line was cut short: like any malformed file, FMOD_ERR_FILE_BAD.
// Time is virtual: every FMOD_Studio_System_Update advances the system's clock by
// secondsPerUpdate. A started instance reads STARTING until the next update, then PLAYING;
// a `once` event reads STOPPED once it has played its length; a `loop` never ends by itself;
// a paused instance does not advance; a fade-out stop reads STOPPING until the next update.
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "fmod_studio.h"

namespace fmod_standin {

inline constexpr double secondsPerUpdate = 1.0 / 60.0; // virtual time of one system update

struct InstanceView {
    std::string eventPath;
    FMOD_STUDIO_PLAYBACK_STATE state{FMOD_STUDIO_PLAYBACK_STOPPED};
    bool paused{false};
    bool released{false};                 // released by its owner, still fading out
    double playedSeconds{0.0};            // virtual time played since the last start
    std::map<std::string, float> parameters; // values set so far, by name
    std::optional<FMOD_3D_ATTRIBUTES> attributes; // none until Set3DAttributes
};

struct BankView {
    std::string path; // as given to LoadBankFile
    std::string name; // the manifest's `bank` line
    bool sampleDataLoaded{false};
};

struct SystemView {
    bool initialized{false};
    unsigned int randomSeed{0};
    double clockSeconds{0.0};
    std::vector<BankView> banks;             // in load order
    std::vector<InstanceView> instances;     // live instances, in creation order
    std::optional<FMOD_3D_ATTRIBUTES> listener; // none until SetListenerAttributes
    std::map<std::string, float> busVolumes; // every defined bus by path (1.0 unless set)
};

// A snapshot of a live system; none for a null, released or unknown handle.
std::optional<SystemView> inspect(const FMOD_STUDIO_SYSTEM* system);

// Number of Studio systems created and not yet released, in the whole process.
int liveSystemCount();

// Makes the next FMOD_Studio_System_Initialize fail with `result` (FMOD_OK clears it),
// as a machine without a sound device would.
void failNextInitialize(FMOD_RESULT result);

} // namespace fmod_standin
