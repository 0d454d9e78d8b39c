#pragma once
#include <cstdint>

// The values of AI_CMP::behaviourState.
namespace AIBehaviour {
inline constexpr std::int32_t APPROACH = 0;
inline constexpr std::int32_t EVADE = 1;
inline constexpr std::int32_t RETURN_TO_CENTRE = 2;
inline constexpr std::int32_t CHARGE = 3;
} // namespace AIBehaviour
