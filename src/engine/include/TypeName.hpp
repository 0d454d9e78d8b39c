#pragma once
#include <string_view>

namespace vexil {

// The readable name of a type ("TransformCMP"), for check messages. Taken from the compiler's
// function signature text, so it costs nothing at run time and needs no registration.
template <typename T>
constexpr std::string_view typeName() {
    std::string_view signature = __PRETTY_FUNCTION__; // "... typeName() [with T = TransformCMP; ...]"
    constexpr std::string_view marker = "T = ";
    const auto start = signature.find(marker);
    if (start == std::string_view::npos) return signature;
    signature.remove_prefix(start + marker.size());
    return signature.substr(0, signature.find_first_of(";]"));
}

} // namespace vexil
