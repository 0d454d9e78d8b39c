#pragma once
// Every service a front-end scene reaches, replaced by a fake for one test's lifetime:
// a recording renderer (1280 x 720), scripted input, a recording sound engine, a fresh resource
// cache over a recording GPU uploader (content read from the run directory), a settable clock,
// an exit hook that records instead of ending the test program, the menus' shared backdrop as a
// fresh run has it, and a save record kept in memory.
//
//   HeadlessFrontEnd services;
//   MainMenuScene menu;
//   menu.onEnter();
//   services.input.tap(KEY_DOWN);
//   services.frame(menu);

#include <vector>

#include "Graphics/ResourceManager.hpp"
#include "IClock.hpp"
#include "IProcessExit.hpp"
#include "ServiceSeam.hpp"
#include "scenes/MenuScenery.hpp"
#include "scenes/Scene.hpp"
#include "scenes/SceneManager.hpp"
#include "support/MemorySaveStore.hpp"
#include "support/RecordingGpuUploader.hpp"
#include "support/RecordingRenderer.hpp"
#include "support/RecordingSoundEngine.hpp"
#include "support/ScriptedInput.hpp"
#include "systems/ai/IAIDifficulty.hpp"

class FixedClock final : public IClock {
public:
    int hour{12};
    int localHour() const override { return hour; }
};

class RecordingExit final : public IProcessExit {
public:
    std::vector<int> statuses; // every exit asked for, in order
    void exit(int status) override { statuses.push_back(status); }
};

// The AI difficulty without its file: remembers the level and every level set.
class RecordingDifficulty final : public IAIDifficulty {
public:
    float level{1.0f};
    std::vector<float> levelsSet;
    float getCurrentDifficulty() override { return level; }
    void setDifficultyLevel(float newLevel) override {
        level = newLevel;
        levelsSet.push_back(newLevel);
    }
};

struct HeadlessFrontEnd {
    RecordingRenderer renderer;
    ScriptedInput input;
    RecordingSoundEngine sound;
    RecordingGpuUploader gpu;
    FixedClock clock;
    RecordingExit processExit;
    RecordingDifficulty difficulty;

    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    vexil::ScopedService<IInputManager> inputSeam{input};
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
    vexil::ScopedService<IClock> clockSeam{clock};
    vexil::ScopedService<IProcessExit> exitSeam{processExit};
    vexil::ScopedService<IAIDifficulty> difficultySeam{difficulty};
    // Declared after the uploader's seam, so the cache releases its textures while it is installed.
    vexil::ResourceManager resources;
    vexil::ScopedService<vexil::ResourceManager> resourcesSeam{resources};
    MenuScenery scenery;
    vexil::ScopedService<MenuScenery> scenerySeam{scenery};
    MemorySaveStore saves; // the shop's and the victory screen's record, never the run directory's
    vexil::ScopedService<ISaveStore> savesSeam{saves};

    // What the frame loop does for one frame of a scene: its update, the input update, its draw
    // (the recording renderer is cleared first, so it holds that frame's calls).
    void frame(Scene& scene);
    // One frame of the scene manager as the application frame runs it (the renderer keeps every
    // frame's calls).
    void frame(SceneManager& manager);
    // Starts of the event path so far.
    int started(const std::string& eventPath) const;
};
