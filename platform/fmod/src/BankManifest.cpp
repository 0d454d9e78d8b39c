/*
 * Reads the text manifest that a bank file holds into a BankManifest, line by line, and refuses
 * the whole file at the first line that breaks the format. parse checks the header line, then acts
 * on each line by its keyword. Event lines go to parseEvent; every other kind is checked here for
 * trailing words.
 */
#include "BankManifest.hpp"
#include <cmath>
#include <sstream>

namespace fmod_standin {

namespace {

constexpr const char* formatOneLine = "# stand-in sound bank manifest, format 1";
// Format 2 ends with an `end` line, so a file cut short at a line boundary is told from a whole one.
constexpr const char* formatTwoLine = "# stand-in sound bank manifest, format 2";

// Refuses inf and nan as well as text that is not a number, so every length and parameter bound
// stored is finite.
bool readFinite(std::istringstream& words, double& value) {
    return static_cast<bool>(words >> value) && std::isfinite(value);
}

// One `event` line after its keyword; false when any field is missing or malformed.
bool parseEvent(std::istringstream& words, EventDefinition& event) {
    std::string kind;
    if (!(words >> event.path) || !readFinite(words, event.lengthSeconds) || !(words >> kind >> event.bus))
        return false;
    if (event.lengthSeconds < 0.0 || (kind != "once" && kind != "loop")) return false;
    event.loops = kind == "loop";
    if (event.loops && event.lengthSeconds <= 0.0) return false; // a loop needs a period
    std::string keyword;
    // Everything after the bus must be groups of param, name, minimum and maximum. Any other word
    // fails the line, so parseEvent needs no check for trailing words.
    while (words >> keyword) {
        ParameterDeclaration parameter;
        double minimum = 0.0;
        double maximum = 0.0;
        // A minimum equal to the maximum is accepted; only a reversed range fails.
        if (keyword != "param" || !(words >> parameter.name) || !readFinite(words, minimum) ||
            !readFinite(words, maximum) || minimum > maximum)
            return false;
        parameter.minimum = static_cast<float>(minimum);
        parameter.maximum = static_cast<float>(maximum);
        event.parameters.push_back(std::move(parameter));
    }
    return true;
}

} // namespace

std::optional<BankManifest> BankManifest::parse(std::istream& in) {
    std::string line;
    // The header must match exactly, so a trailing space or carriage return makes the whole file
    // refused.
    if (!std::getline(in, line) || (line != formatOneLine && line != formatTwoLine)) return std::nullopt;
    const bool needsEnd = line == formatTwoLine;
    BankManifest manifest;
    bool named = false;
    bool ended = false;
    while (std::getline(in, line)) {
        // Blank and comment lines are skipped before the ended check, so they may follow the end
        // line.
        if (line.empty() || line.front() == '#') continue;
        if (ended) return std::nullopt; // nothing after the end
        std::istringstream words{line};
        std::string keyword;
        words >> keyword;
        // In a format 1 file, end is not a keyword: it falls to the last branch and the file is
        // refused.
        if (needsEnd && keyword == "end") {
            ended = true;
        } else if (keyword == "bank") {
            // A second bank line refuses the file.
            if (named || !(words >> manifest.name)) return std::nullopt;
            named = true;
        } else if (keyword == "bus") {
            std::string path;
            if (!(words >> path)) return std::nullopt;
            manifest.buses.push_back(std::move(path));
        } else if (keyword == "event") {
            EventDefinition event;
            if (!parseEvent(words, event)) return std::nullopt;
            manifest.events.push_back(std::move(event));
            continue; // parseEvent consumed the whole line
        } else {
            return std::nullopt;
        }
        std::string extra;
        if (words >> extra) return std::nullopt;
    }
    // Example: a format 2 file cut after its last event line gets here with ended false and
    // needsEnd true, so it is refused. A file with no bank line is refused in either format.
    if (!named || ended != needsEnd) return std::nullopt;
    return manifest;
}

} // namespace fmod_standin
