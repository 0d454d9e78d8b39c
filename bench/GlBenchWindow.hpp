#pragma once
// The one game window of a benchmark process, shared by every benchmark that draws, so each of
// them runs alone (--benchmark_filter) or after any other: whichever comes first opens it.
// Needs a display: run under xvfb-run -a -s "-screen 0 1280x720x24".

class OpenGLRenderer;

namespace glBench {

// Enters the run directory, installs the game's content, opens the window and starts the
// resource cache unless that is already done (by another benchmark or by a Game).
OpenGLRenderer& window();

// True when there is a display to open a window on.
bool haveDisplay();

} // namespace glBench
