#pragma once
// The wall clock as the game reads it: the title screen picks its time-of-day backdrop by the
// local hour. Reach it through IClock::instance(); tests install a fixed clock with
// vexil::ScopedService<IClock>. Frame time does not come from here but from the renderer.
class IClock {
public:
    static IClock& instance();

    virtual ~IClock() = default;

    // The local hour of the day, 0 to 23.
    virtual int localHour() const = 0;

protected:
    IClock() = default;
    IClock(const IClock&) = default;
    IClock& operator=(const IClock&) = default;
};
