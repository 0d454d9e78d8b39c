#pragma once
// A sound engine for a run without audio (the headless match runner): every event is over as
// soon as it is asked for, so one-shot sound entities leave the store in the frame they were
// handed over, and loops (ambience, low health) stay inert until stopped. Nothing is loaded.
#include "Audio/ISoundEngine.hpp"
#include "records/SoundCMP.hpp"

class SilentSoundEngine final : public ISoundEngine {
public:
    bool init() override { return true; }
    void update() override {}
    void shutdown() override {}
    void loadBank(const std::string&, bool) override {}
    void unloadBank(const std::string&) override {}
    void playMusic(MusicID) override {}
    void processComponent(SoundCMP* component, const vexil::vec3D<float>&, const vexil::vec3D<float>&) override {
        if (component == nullptr) return;
        component->play = false;
        component->stop = false;
        component->instanceId = -1;
    }
    void releaseWhenFinished(SoundCMP* component) override {
        if (component != nullptr) component->instanceId = -1;
    }
    void setListenerAttributes(const vexil::vec3D<float>&, const vexil::vec3D<float>&, const vexil::vec3D<float>&,
                               const vexil::vec3D<float>&) override {}
    void setBusVolume(const std::string&, float) override {}
    float getBusVolume(const std::string&) override { return 1.0f; }
    void setMasterVolume(float) override {}
};
