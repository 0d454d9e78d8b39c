#pragma once
#include "IProcessExit.hpp"

namespace vexil {

// std::exit: static objects are destroyed (the sound engine shuts down, the window closes),
// the stack is not unwound.
class StdProcessExit final : public IProcessExit {
public:
    static StdProcessExit& instance();
    void exit(int status) override;
};

} // namespace vexil
