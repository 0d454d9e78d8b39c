#include "system/StopRequest.hpp"

#include <csignal>

namespace vexil {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int) { stopRequested = 1; }

} // namespace

void StopRequest::installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a read or a wait the signal lands in carries on; the loop looks at the flag
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopRequest::requested() { return stopRequested != 0; }
void StopRequest::request() { stopRequested = 1; }
void StopRequest::clear() { stopRequested = 0; }

} // namespace vexil
