#pragma once
// Where a benchmark runs: a scratch directory of the process's own that shows the game's run
// directory through symbolic links. Content loads as from the run directory, while whatever the
// game writes into its working directory (the AI's difficulty file, saves) lands in the scratch
// directory, which is removed when the process ends: no benchmark changes the run directory.

namespace benchRun {

// Makes the scratch directory on the first call and enters it.
void enter();

} // namespace benchRun
