#pragma once
#include <string>
#include "Audio/MusicID.hpp"
#include "ServiceSeam.hpp"
#include "vec3D.hpp"

struct SoundCMP;

// The audio backend behind the sound service (SoundSYS). Only the sound service calls it.
// Reached through instance(): the engine a test or start-up installed, else the
// FmodSoundEngine of the process. Every failure is reported by the backend itself; none throws.
class ISoundEngine {
public:
    virtual ~ISoundEngine() = default;

    // Starts the audio library; false when it could not (the engine then stays silent).
    virtual bool init() = 0;
    // Per-frame tick: commands given since the last tick take effect.
    virtual void update() = 0;
    // Stops and releases every instance, unloads every bank, releases the library. A second call does nothing.
    virtual void shutdown() = 0;
    // Loads a bank file once per path; a path already loaded is ignored whatever the flag.
    virtual void loadBank(const std::string& bankPath, bool loadSampleData) = 0;
    // Unloads the bank of a path; a path never loaded is ignored.
    virtual void unloadBank(const std::string& bankPath) = 0;
    // Switches the music track; the track that still plays is kept.
    virtual void playMusic(MusicID id) = 0;
    // Carries out a sound component's requests and refreshes its instance (null or empty path: nothing).
    virtual void processComponent(SoundCMP* component, const vexil::vec3D<float>& position,
                                  const vexil::vec3D<float>& velocity) = 0;
    // Lets go of the component's instance without stopping it: it plays to its end and is then
    // freed by the library; the component no longer refers to it. For sounds that outlive their
    // entity (a confirm sound still playing when its screen is destroyed).
    virtual void releaseWhenFinished(SoundCMP* component) = 0;
    // Places listener 0.
    virtual void setListenerAttributes(const vexil::vec3D<float>& position, const vexil::vec3D<float>& velocity,
                                       const vexil::vec3D<float>& forward, const vexil::vec3D<float>& up) = 0;
    // Volume factor of a mixer bus by path ("bus:/" is the master).
    virtual void setBusVolume(const std::string& busPath, float volume) = 0;
    // The bus's volume; 1.0 for a bus no loaded bank defines.
    virtual float getBusVolume(const std::string& busPath) = 0;
    virtual void setMasterVolume(float volume) = 0;

    static ISoundEngine& instance();
};

// The real backend (FmodSoundEngine.cpp).
template <>
ISoundEngine& vexil::ServiceSeam<ISoundEngine>::fallback();
