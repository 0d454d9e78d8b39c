#pragma once
// The protocol's golden vectors (tests/data/wire): packets made by the reference serialiser, each
// with its sidecar listing every field ("<name>.bin" and "<name>.txt").

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace golden_wire {

inline std::filesystem::path directory() { return std::filesystem::path{TORVANE_TEST_DATA_DIR} / "wire"; }

// Every vector's name ("snap_p2_b1_l0"), sorted.
inline std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator{directory()})
        if (entry.path().extension() == ".bin") found.push_back(entry.path().stem().string());
    std::sort(found.begin(), found.end());
    return found;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file{path, std::ios::binary};
    return std::string{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

inline std::vector<std::uint8_t> packet(const std::string& name) {
    const std::string bytes = readFile(directory() / (name + ".bin"));
    return {bytes.begin(), bytes.end()};
}

inline std::string sidecar(const std::string& name) { return readFile(directory() / (name + ".txt")); }

// The sidecar without its "meta." lines: exactly the message's fields.
inline std::string fields(const std::string& name) {
    std::istringstream in{sidecar(name)};
    std::string body;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("meta.")) body += line + "\n";
    return body;
}

// The value of a "meta.<key> <type> <value>" line, or "" when there is none.
inline std::string meta(const std::string& name, const std::string& key) {
    std::istringstream in{sidecar(name)};
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("meta." + key + " ")) continue;
        const std::size_t type = line.find(' ');
        return line.substr(line.find(' ', type + 1) + 1);
    }
    return "";
}

// The zero-gap file whose bytes re-encoding `name` gives: itself, or the twin of a "_gapjunk" file.
inline std::string zeroGapTwin(const std::string& name) {
    if (meta(name, "gaps_zero") == "1") return name;
    const std::string twin = meta(name, "same_fields_as"); // "<n> <name>"
    return twin.substr(twin.find(' ') + 1);
}

} // namespace golden_wire
