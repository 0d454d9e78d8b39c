// torvane-sim: plays headless matches of six AI knights (the player's knight driven by the AI
// too), with powerup barrels and items, and prints one line per match and a summary, each with how
// many times each item was used. For balancing and testing the game.
//
//   torvane-sim [--arena 0-4] [--seed N] [--matches K] [--max-seconds T] [--level 1-3]
//
// Match k (from 0) uses seed N + k. The difficulty is level 2 unless --level says otherwise: at the
// first-start level 1 the last two knights mostly circle each other (each attacks on 11 frames in
// 100 when facing the other, and evades otherwise), so AI-only matches rarely end there. Exit status 1 when a match did not end within T seconds of
// match time, when a value became NaN or infinite, or on any error; the same arguments always
// print the same lines.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "HeadlessMatch.hpp"
#include "HeadlessServices.hpp"
#include "ServiceSeam.hpp"
#include "system/SeededRandom.hpp"

namespace {

struct Options {
    int arena{0};
    std::uint32_t seed{1};
    int matches{1};
    float maxSeconds{600.0f};
    float level{2.0f};
};

const char* USAGE = "usage: torvane-sim [--arena 0-4] [--seed N] [--matches K] [--max-seconds T] [--level 1-3]\n"
                    "  --level: the AI difficulty of every knight (default 2)\n";

std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > high) return std::nullopt;
    }
    if (value < low) return std::nullopt;
    return value;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string_view value = argv[++i];
        if (flag == "--arena") {
            const auto n = wholeNumber(value, 0, HeadlessMatch::ARENAS - 1);
            if (!n) return std::nullopt;
            options.arena = static_cast<int>(*n);
        } else if (flag == "--seed") {
            const auto n = wholeNumber(value, 0, 0xffffffffLL);
            if (!n) return std::nullopt;
            options.seed = static_cast<std::uint32_t>(*n);
        } else if (flag == "--matches") {
            const auto n = wholeNumber(value, 1, 100000);
            if (!n) return std::nullopt;
            options.matches = static_cast<int>(*n);
        } else if (flag == "--max-seconds") {
            const auto n = wholeNumber(value, 1, 86400);
            if (!n) return std::nullopt;
            options.maxSeconds = static_cast<float>(*n);
        } else if (flag == "--level") {
            const auto n = wholeNumber(value, 1, 3);
            if (!n) return std::nullopt;
            options.level = static_cast<float>(*n);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    try {
        HeadlessServices services;

        int ended = 0;
        bool failed = false;
        double seconds = 0.0;
        std::uint64_t frames = 0;
        ItemSYS::UseCounts itemUses{};
        for (int k = 0; k < options->matches; ++k) {
            const std::uint32_t seed = options->seed + static_cast<std::uint32_t>(k);
            vexil::SeededRandom random{seed};
            vexil::ScopedService<IRandom> randomSeam{random};
            HeadlessMatch match{options->arena, seed, options->level};
            const HeadlessMatch::Result result = match.play(options->maxSeconds);
            std::string winner = "none (not ended)";
            if (result.ended) winner = result.winnerRole.empty() ? result.winner : result.winner + " (" + result.winnerRole + ")";
            std::printf("arena %d seed %u winner %s seconds %.2f frames %llu%s items %s\n", options->arena, seed,
                        winner.c_str(), static_cast<double>(result.seconds),
                        static_cast<unsigned long long>(result.frames), result.nonFinite ? " NaN" : "",
                        HeadlessMatch::describeItemUses(result.itemUses).c_str());
            for (std::size_t i = 0; i < itemUses.size(); ++i) itemUses[i] += result.itemUses[i];
            ended += result.ended ? 1 : 0;
            failed = failed || !result.ended || result.nonFinite;
            seconds += result.seconds;
            frames += result.frames;
        }
        std::printf("matches %d ended %d seconds %.2f frames %llu items %s %s\n", options->matches, ended, seconds,
                    static_cast<unsigned long long>(frames), HeadlessMatch::describeItemUses(itemUses).c_str(),
                    failed ? "FAILED" : "OK");
        return failed ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "torvane-sim: %s\n", error.what());
        return 1;
    }
}
