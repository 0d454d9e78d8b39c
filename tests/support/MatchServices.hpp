#pragma once
// A match scene's world for a test: the headless front-end fakes, run in a fresh directory that
// sees the run directory's content (assets, shaders) but keeps its own "ai_config.dat" and
// "./save", so the adaptive difficulty and the save record a test writes never reach other tests.
#include <cstdlib>
#include <filesystem>

#include "TestPaths.hpp"
#include "save/AIConfigFile.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/TemporaryWorkingDirectory.hpp"

struct MatchServices {
    TemporaryWorkingDirectory directory;
    HeadlessFrontEnd services;

    MatchServices() {
        for (const char* shared : {"assets", "shaders"})
            std::filesystem::create_directory_symlink(std::filesystem::path{TORVANE_RUN_DIR} / shared, shared);
        g_config = AIConfigData{};
        isConfigLoaded = false;
        std::srand(7);
    }
};
