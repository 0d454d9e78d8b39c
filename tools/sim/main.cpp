// torvane-sim: plays headless offline matches, the match scene's own frames without drawing,
// five computer opponents against the player's knight (driven by the AI too, or standing idle),
// with powerup barrels and items, and prints one line per match and a summary. For balancing and
// testing the game.
//
// Match k (from 0) uses seed N + k. Exit status 1 when a match did not end within T seconds of
// match time, when a value became NaN or infinite, or on any error (a refused argument names
// itself and its allowed values); the same arguments always print the same lines. The content is
// found as the game finds it: the working directory when it holds it, else this executable's
// folder.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Check.hpp"
#include "ServiceSeam.hpp"
#include "content/ContentFolder.hpp"
#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "system/SeededRandom.hpp"
#include "systems/ai/AIConfigData.hpp"

namespace {

struct Options {
    int arena{0};
    std::uint32_t seed{1};
    int matches{1};
    float maxSeconds{600.0f};
    float level{1.0f};
    HeadlessMatch::Player player{HeadlessMatch::Player::AI};
};

constexpr const char* USAGE =
    "usage: torvane-sim [--arena 0-4] [--seed N] [--matches K] [--max-seconds T] [--level L] [--player ai|idle]\n"
    "  --arena        the arena: 0 space, 1 colosseum, 2 garden, 3 park, 4 house (default 0)\n"
    "  --seed         the first match's seed; match k uses N + k (default 1)\n"
    "  --matches      how many matches, 1 to 100000 (default 1)\n"
    "  --max-seconds  match time after which a match counts as not ended, 1 to 86400 (default 600)\n"
    "  --level        the computer opponents' difficulty, 0.5 to 3.0, decimals allowed (default 1.0,\n"
    "                 the game's first-start level); held for every match, never saved\n"
    "  --player       who rides the player's knight: ai (default) or idle (it stands still and the\n"
    "                 match ends when one knight is left, as in the game)\n"
    "  --help         this text\n"
    "It reads the game's content (assets/) from the working directory when it holds the content,\n"
    "else from the folder of this executable.\n"
    "Each match prints: arena, seed, winner, seconds, frames, lance hits landed, falls off the arena\n"
    "and item uses; then a summary 'matches K ended E ...' ending in OK or FAILED.\n";

// The whole text as a whole number within [low, high].
std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The whole text as a finite decimal number within [low, high].
std::optional<float> decimalNumber(std::string_view text, float low, float high) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        value < low || value > high)
        return std::nullopt;
    return value;
}

struct Refusal {
    std::string message;
};

constexpr long long LAST_SEED = 0xffffffffLL;

bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view{argv[i]} == "--help" || std::string_view{argv[i]} == "-h") return true;
    return false;
}

// The options, or why they were refused.
std::optional<Options> parse(int argc, char** argv, Refusal& refusal) {
    Options options;
    auto refuse = [&refusal](std::string_view flag, std::string_view value, std::string_view allowed) {
        refusal.message = std::string{flag} + " '" + std::string{value} + "': not " + std::string{allowed};
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        const bool known = flag == "--arena" || flag == "--seed" || flag == "--matches" || flag == "--max-seconds" ||
                           flag == "--level" || flag == "--player";
        if (!known) {
            refusal.message = "unknown argument '" + std::string{flag} + "'";
            return std::nullopt;
        }
        // A flag where the value should be means the value was left out: "--seed --matches 5" must
        // not take "--matches" as the seed.
        if (i + 1 >= argc || std::string_view{argv[i + 1]}.starts_with("--")) {
            refusal.message = std::string{flag} + " needs a value";
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (flag == "--arena") {
            const auto n = wholeNumber(value, 0, HeadlessMatch::ARENAS - 1);
            if (!n) return refuse(flag, value, "a whole number from 0 to 4");
            options.arena = static_cast<int>(*n);
        } else if (flag == "--seed") {
            const auto n = wholeNumber(value, 0, LAST_SEED);
            if (!n) return refuse(flag, value, "a whole number from 0 to 4294967295");
            options.seed = static_cast<std::uint32_t>(*n);
        } else if (flag == "--matches") {
            const auto n = wholeNumber(value, 1, 100000);
            if (!n) return refuse(flag, value, "a whole number from 1 to 100000");
            options.matches = static_cast<int>(*n);
        } else if (flag == "--max-seconds") {
            const auto n = wholeNumber(value, 1, 86400);
            if (!n) return refuse(flag, value, "a whole number from 1 to 86400");
            options.maxSeconds = static_cast<float>(*n);
        } else if (flag == "--level") {
            const auto level = decimalNumber(value, AIConfigData::MIN_LEVEL, AIConfigData::MAX_LEVEL);
            if (!level) return refuse(flag, value, "a number from 0.5 to 3.0");
            options.level = *level;
        } else if (value == "ai") {
            options.player = HeadlessMatch::Player::AI;
        } else if (value == "idle") {
            options.player = HeadlessMatch::Player::Idle;
        } else {
            return refuse(flag, value, "ai or idle");
        }
    }
    // Seeds are not wrapped round: a run past the last seed would replay the first ones.
    if (options.seed + static_cast<long long>(options.matches) - 1 > LAST_SEED) {
        refusal.message = "--seed " + std::to_string(options.seed) + " with --matches " +
                          std::to_string(options.matches) + ": the last match's seed would pass 4294967295";
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    vexil::programName = "torvane-sim";
    if (asksForHelp(argc, argv)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Refusal refusal;
    const std::optional<Options> options = parse(argc, argv, refusal);
    if (!options) {
        std::fprintf(stderr, "torvane-sim: %s\n%s", refusal.message.c_str(), USAGE);
        return 1;
    }
    // The game's own content folder, told by the game's files: one with an arena's mesh missing
    // is still the content, and the run stops naming the missing file.
    ContentFolder::enter(ContentFolder::executableFolder(), ContentFolder::gameFiles());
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
            HeadlessMatch match{options->arena, seed, options->level, options->player};
            const HeadlessMatch::Result result = match.play(options->maxSeconds);
            std::string winner = "none (not ended)";
            if (result.ended) winner = result.winnerRole.empty() ? result.winner : result.winner + " (" + result.winnerRole + ")";
            std::printf("arena %d seed %u winner %s seconds %.2f frames %llu lance-hits %u falls %u%s items %s\n",
                        options->arena, seed, winner.c_str(), static_cast<double>(result.seconds),
                        static_cast<unsigned long long>(result.frames), result.lanceHits, result.fallsOffArena,
                        result.nonFinite ? " NaN" : "", HeadlessMatch::describeItemUses(result.itemUses).c_str());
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
