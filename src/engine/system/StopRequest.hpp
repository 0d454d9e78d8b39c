#pragma once
// A request from outside to end the program (SIGTERM, SIGINT): the handler only raises a flag,
// and the frame loop ends at the top of its next frame, so the scenes, the sound and the window
// close in their usual order instead of the process dying half-way through a frame.

namespace vexil {

class StopRequest {
public:
    // Routes SIGTERM and SIGINT to the flag (from then on they no longer end the process by themselves).
    static void installSignalHandlers();
    // True once a stop was asked for.
    static bool requested();
    // Raises the flag as a signal would; clear() lowers it (tests).
    static void request();
    static void clear();
};

} // namespace vexil
