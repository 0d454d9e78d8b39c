#include "system/SystemClock.hpp"

#include <ctime>

#include "ServiceSeam.hpp"

IClock& IClock::instance() { return vexil::ServiceSeam<IClock>::get(); }

template <>
IClock& vexil::ServiceSeam<IClock>::fallback() {
    return vexil::SystemClock::instance();
}

namespace vexil {

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

int SystemClock::localHour() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 12; // no local time to be had: daylight is the neutral choice
    return local.tm_hour;
}

} // namespace vexil
