#include "net/WireReader.hpp"

namespace wire {

std::string WireReader::path(const char* name) const {
    std::string text;
    const std::size_t kept = std::min(depth_, trail_.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const Step& step = trail_[i];
        if (*step.name == '\0') continue; // the message's own record
        if (!text.empty()) text += '.';
        text += step.name;
        if (step.index >= 0) text += "[" + std::to_string(step.index) + "]";
    }
    if (*name != '\0') {
        if (!text.empty()) text += '.';
        text += name;
    }
    return text;
}

} // namespace wire
