/*
 * Creates the run directory and writes each kind of content into it in a fixed order. A wrong
 * argument count exits with 2; the first exception thrown stops the run and exits with 1.
 */
#include <cstdio>
#include <exception>
#include "Content.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <run directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path runDir{argv[1]};
    try {
        std::filesystem::create_directories(runDir);
        content::writeImages(runDir);
        content::writeFonts(runDir);
        content::writeModels(runDir);
        content::writeArenas(runDir);
        content::writeSoundBanks(runDir);
        content::writeTexts(runDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane_content: %s\n", e.what());
        return 1;
    }
    return 0;
}
