#pragma once
// The services a match reaches, for a run without a window: a renderer that draws nothing, an
// uploader that uploads nothing and a resource cache of its own over them (content is read from
// the working directory). Installed for the object's lifetime. It hands the engine the game's
// content names too, as the game does at start-up: a program with no Game (torvane-sim, the
// benchmarks) loads models that name their texture folder through them.
#include "GameContent.hpp"
#include "Graphics/NullGpuUploader.hpp"
#include "Graphics/NullRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"

struct HeadlessServices {
    HeadlessServices() { vexil::EngineContent::install(GameContent::forEngine()); }

    NullRenderer renderer;
    vexil::NullGpuUploader gpu;
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
    // Declared after the uploader's seam, so the cache releases its resources while it is installed.
    vexil::ResourceManager resources;
    vexil::ScopedService<vexil::ResourceManager> resourcesSeam{resources};
};
