#pragma once
// How the first read of a run found a record file, for telling the player (the error stream has
// the details).
enum class SaveDamage {
    None,       // a sound record, or no file yet (the normal first run)
    Mended,     // the bytes were not a sound record: the layout kept what it could, or the defaults
    Unreadable, // something is in the file's place that could not be read as a record (a file whose
                // open or read fails, a folder, a link to nothing): the default record stands in for
                // the run, which never writes over it
};
