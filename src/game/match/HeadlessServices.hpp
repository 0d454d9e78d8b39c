#pragma once
// The services a match reaches, for a run without a window: a renderer that draws nothing, an
// uploader that uploads nothing and a resource cache of its own over them (content is read from
// the working directory), no keyboard, a sound engine that plays nothing and the save record of a
// first start (the player's own save is neither read nor written). Installed for the object's
// lifetime; a caller may install its own over any of them. It hands the engine the game's
// content names too, as the game does at start-up: a program with no Game (torvane-sim, the
// benchmarks) loads models that name their texture folder through them.
#include "Audio/SilentSoundEngine.hpp"
#include "Graphics/NullGpuUploader.hpp"
#include "Graphics/NullRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"
#include "content/GameContent.hpp"
#include "net/server/NoKeyboard.hpp"
#include "save/FirstStartSaveStore.hpp"

struct HeadlessServices {
    HeadlessServices() { vexil::EngineContent::install(GameContent::forEngine()); }

    NullRenderer renderer;
    vexil::NullGpuUploader gpu;
    NoKeyboard keyboard;
    SilentSoundEngine sound;
    FirstStartSaveStore saves;
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
    vexil::ScopedService<IInputManager> keyboardSeam{keyboard};
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    vexil::ScopedService<ISaveStore> savesSeam{saves};
    // Declared after the uploader's seam, so the cache releases its resources while it is installed.
    vexil::ResourceManager resources;
    vexil::ScopedService<vexil::ResourceManager> resourcesSeam{resources};
};
