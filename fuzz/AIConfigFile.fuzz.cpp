// libFuzzer target for the difficulty file: any bytes as "ai_config.dat". Whatever the file holds,
// the record in use after loading it must be one the opponents can steer with (a positive finite
// level and steering times, finite perception intervals, no negative match counts).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "save/AIConfigFile.hpp"
#include "systems/ai/AIConfigData.hpp"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "difficulty file reader broken: %s\n", what);
    std::abort();
}

bool positiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

void checkSteerable(const AIConfigData& config) {
    if (!positiveFinite(config.level)) broken("the level is not a positive finite number");
    if (!positiveFinite(config.steerTime0) || !positiveFinite(config.steerTime1))
        broken("a steering time is not a positive finite number");
    if (!std::isfinite(config.perceptionInterval0) || !std::isfinite(config.perceptionInterval1))
        broken("a perception interval is not finite");
    if (config.wins < 0 || config.losses < 0 || config.gamesPlayed < 0) broken("a negative match count");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file lives in the working directory: give the run one of its own.
    char folder[] = "/tmp/torvane-ai-config-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) broken("no temporary folder");
    std::filesystem::current_path(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(AI_CONFIG_FILE, "wb");
    if (file == nullptr) broken("cannot write the input file");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    loadOrCreateConfig();
    checkSteerable(g_config);
    return 0;
}
