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
        // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        if (step.index >= 0) text += "[" + std::to_string(step.index) + "]";
#pragma GCC diagnostic pop
    }
    if (*name != '\0') {
        if (!text.empty()) text += '.';
        text += name;
    }
    return text;
}

} // namespace wire
