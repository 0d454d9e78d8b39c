#pragma once
// A sound engine for tests: it keeps the lifecycle of every instance as the real engine does
// (numbers from 0, never reused; one-shots released once ended; stop releases at once) but
// makes no sound and never ends an event by itself: a test ends instances with endInstance or
// endAll. Install it for a scope:
//   RecordingSoundEngine sound;
//   vexil::ScopedService<ISoundEngine> seam{sound};
// and read what happened from `calls`, `started`, `instances`, `listener`, `busVolumes`, `music`.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "Audio/ISoundEngine.hpp"
#include "components/SoundCMP.hpp"

class RecordingSoundEngine final : public ISoundEngine {
public:
    struct Instance {
        std::string eventPath;
        bool ended{false}; // the event played out or was ended by the test
        bool paused{false};
        vexil::vec3D<float> position{};
        std::unordered_map<std::string, float> parameters;
    };

    // What init answers; false makes the engine refuse to start, as a machine without sound does.
    bool initSucceeds{true};
    // Events no loaded bank defines: play requests for them create nothing.
    std::set<std::string> unknownEvents;

    // Every call but the per-frame ones, in order: "init", "update" is counted in `updates`,
    // "loadBank <path> <sample|nosample>", "unloadBank <path>", "playMusic <id>", "shutdown",
    // "setBusVolume <path> <volume>", "setMasterVolume <volume>".
    std::vector<std::string> calls;
    std::vector<std::string> started;       // event paths of every instance started, in order
    std::map<int, Instance> instances;      // live instances by number
    std::vector<std::string> releasedPlaying; // event paths let go of by releaseWhenFinished, in order
    std::set<std::string> loadedBanks;
    int updates{0};
    MusicID music{MUSIC_NONE};
    vexil::vec3D<float> listener{};
    std::map<std::string, float> busVolumes;

    void endInstance(int number) {
        if (auto found = instances.find(number); found != instances.end()) found->second.ended = true;
    }
    void endAll() {
        for (auto& [number, instance] : instances) instance.ended = true;
    }

    bool init() override {
        calls.push_back("init");
        return initSucceeds;
    }
    void update() override { ++updates; }
    void shutdown() override {
        calls.push_back("shutdown");
        instances.clear();
        loadedBanks.clear();
    }
    void loadBank(const std::string& bankPath, bool loadSampleData) override {
        calls.push_back("loadBank " + bankPath + (loadSampleData ? " sample" : " nosample"));
        loadedBanks.insert(bankPath);
    }
    void unloadBank(const std::string& bankPath) override {
        calls.push_back("unloadBank " + bankPath);
        loadedBanks.erase(bankPath);
    }
    void playMusic(MusicID id) override {
        calls.push_back("playMusic " + std::to_string(static_cast<int>(id)));
        music = id >= MUSIC_MENU && id <= MUSIC_SHOP ? id : MUSIC_NONE;
    }
    void processComponent(SoundCMP* component, const vexil::vec3D<float>& position,
                          const vexil::vec3D<float>&) override {
        if (component == nullptr || component->eventPath.empty()) return;
        if (component->instanceId == -1) {
            if (!component->play) return;
            if (unknownEvents.contains(component->eventPath)) {
                component->play = false;
                return;
            }
            component->instanceId = nextNumber_++;
            instances[component->instanceId] = Instance{component->eventPath};
        }
        const auto found = instances.find(component->instanceId);
        if (found == instances.end()) {
            component->instanceId = -1;
            return;
        }
        Instance& instance = found->second;
        if (component->play) {
            started.push_back(component->eventPath);
            instance.ended = false;
            component->play = false;
        }
        if (component->stop) {
            component->stop = false;
            instances.erase(found);
            component->instanceId = -1;
            return;
        }
        instance.paused = component->paused;
        instance.parameters = component->parameters;
        if (component->is3D) instance.position = position;
        if (component->releaseWhenDone && instance.ended) {
            instances.erase(found);
            component->instanceId = -1;
        }
    }
    void releaseWhenFinished(SoundCMP* component) override {
        if (component == nullptr || component->instanceId == -1) return;
        if (const auto found = instances.find(component->instanceId); found != instances.end()) {
            releasedPlaying.push_back(found->second.eventPath);
            instances.erase(found);
        }
        component->instanceId = -1;
    }
    void setListenerAttributes(const vexil::vec3D<float>& position, const vexil::vec3D<float>&,
                               const vexil::vec3D<float>&, const vexil::vec3D<float>&) override {
        listener = position;
    }
    void setBusVolume(const std::string& busPath, float volume) override {
        calls.push_back("setBusVolume " + busPath + " " + std::to_string(volume));
        busVolumes[busPath] = volume;
    }
    float getBusVolume(const std::string& busPath) override {
        const auto found = busVolumes.find(busPath);
        return found != busVolumes.end() ? found->second : 1.0f;
    }
    void setMasterVolume(float volume) override {
        calls.push_back("setMasterVolume " + std::to_string(volume));
        busVolumes["bus:/"] = volume;
    }

private:
    int nextNumber_{0};
};
