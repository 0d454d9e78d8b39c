#pragma once
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace fmod_standin {

struct ParameterDeclaration {
    std::string name;
    float minimum{0.0f};
    float maximum{0.0f};
};

struct EventDefinition {
    std::string path;
    double lengthSeconds{0.0}; // a loop's period
    bool loops{false};
    std::string bus;
    std::vector<ParameterDeclaration> parameters;
};

// The text manifest that stands in for a bank file (format in fmod_standin.h).
struct BankManifest {
    std::string name;
    std::vector<std::string> buses;
    std::vector<EventDefinition> events;

    // The manifest read from `in`; none when the text is not a well-formed manifest.
    static std::optional<BankManifest> parse(std::istream& in);
};

} // namespace fmod_standin
