#pragma once
#include <source_location>
#include <string>
#include <unordered_map>
#include "Audio/ISoundEngine.hpp"
#include "fmod_studio.h"

// The sound engine over the middleware's flat Studio interface. It owns every event instance
// it creates: sound components refer to theirs by number (SoundCMP::instanceId), and the music
// track has one instance of its own. Library failures are printed to the error stream and play
// goes on. When the library cannot start, the engine stays silent: every operation does nothing.
class FmodSoundEngine final : public ISoundEngine {
public:
    FmodSoundEngine() = default;
    ~FmodSoundEngine() override;
    FmodSoundEngine(const FmodSoundEngine&) = delete;
    FmodSoundEngine& operator=(const FmodSoundEngine&) = delete;

    bool init() override;
    void update() override;
    void shutdown() override;
    void loadBank(const std::string& bankPath, bool loadSampleData) override;
    void unloadBank(const std::string& bankPath) override;
    void playMusic(MusicID id) override;
    void processComponent(SoundCMP* component, const vexil::vec3D<float>& position,
                          const vexil::vec3D<float>& velocity) override;
    void setListenerAttributes(const vexil::vec3D<float>& position, const vexil::vec3D<float>& velocity,
                               const vexil::vec3D<float>& forward, const vexil::vec3D<float>& up) override;
    void releaseWhenFinished(SoundCMP* component) override;
    void setBusVolume(const std::string& busPath, float volume) override;
    float getBusVolume(const std::string& busPath) override;
    void setMasterVolume(float volume) override;

    // Prints a failed result as "FMOD Error [<code>] <text> at <file>:<line>"; nothing for FMOD_OK.
    static void checkFmodError(FMOD_RESULT result, const char* file, int line);

    // The Studio system (null while the library is not running); for inspecting what played.
    const FMOD_STUDIO_SYSTEM* studioSystemHandle() const { return studioSystem; }
    MusicID playingMusic() const { return currentMusic; } // the track last started, MUSIC_NONE if none
    std::size_t liveInstanceCount() const { return instances.size(); } // instances of sound components

private:
    // A new, not yet started instance of the event; null (after one error line) when no loaded bank defines it.
    FMOD_STUDIO_EVENTINSTANCE* createInstance(const std::string& eventPath);
    // Sets every parameter on the instance of that number.
    void updateParameters(int instanceNumber, const std::unordered_map<std::string, float>& parameters);
    // Drops the component's instance from the table and clears its number.
    void forgetInstance(SoundCMP& component);
    static void report(FMOD_RESULT result, std::source_location where = std::source_location::current());

    FMOD_STUDIO_SYSTEM* studioSystem{nullptr};
    FMOD_SYSTEM* coreSystem{nullptr};
    int nextInstanceId{0}; // never reused
    std::unordered_map<std::string, FMOD_STUDIO_BANK*> banks;
    std::unordered_map<int, FMOD_STUDIO_EVENTINSTANCE*> instances;
    FMOD_STUDIO_EVENTINSTANCE* musicInstance{nullptr};
    MusicID currentMusic{MUSIC_NONE};
};
