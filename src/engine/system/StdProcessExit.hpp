#pragma once
#include <functional>

#include "IProcessExit.hpp"

namespace vexil {

// std::exit after the program's own shutdown (sound, then window and renderer), so that nothing
// with driver threads behind it is torn down by static destruction; the stack is not unwound.
class StdProcessExit final : public IProcessExit {
public:
    static StdProcessExit& instance();
    void exit(int status) override;
    // What exit runs first, once (the game closes its services in order); empty for nothing.
    void setShutdown(std::function<void()> shutdown) { shutdown_ = std::move(shutdown); }

private:
    std::function<void()> shutdown_;
};

} // namespace vexil
