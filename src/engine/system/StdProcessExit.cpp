/*
 * Makes StdProcessExit the process exit that the service seam falls back to. Its exit runs the
 * stored shutdown callback once, flushes every C output stream, then calls std::exit.
 */
#include "system/StdProcessExit.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ServiceSeam.hpp"

IProcessExit& IProcessExit::instance() { return vexil::ServiceSeam<IProcessExit>::get(); }

template <>
IProcessExit& vexil::ServiceSeam<IProcessExit>::fallback() {
    return vexil::StdProcessExit::instance();
}

namespace vexil {

StdProcessExit& StdProcessExit::instance() {
    static StdProcessExit processExit;
    return processExit;
}

void StdProcessExit::exit(int status) {
    // std::exchange empties shutdown_ before the call, so a shutdown that itself calls exit does
    // not run twice.
    if (std::function<void()> shutdown = std::exchange(shutdown_, {})) shutdown();
    std::fflush(nullptr);
    std::exit(status);
}

} // namespace vexil
