#pragma once
#include "IClock.hpp"

namespace vexil {

// The operating system's local time.
class SystemClock final : public IClock {
public:
    static SystemClock& instance();
    int localHour() const override;
};

} // namespace vexil
