#pragma once
// How a read found the save record, for telling the player (the error stream has the details).
enum class SaveDamage {
    None,       // a sound record, or no file yet (the normal first run)
    Mended,     // the record was short, long or held values no play makes: what could be kept was
    NotAFile,   // something other than a file (a folder) lies in the record's place: the default
                // record stands in for it, and writes are still tried (they cannot replace a folder)
    Unreadable, // a record may be there but could not be opened or read (no permission, a failing
                // disk): the default record stands in for the run, which never writes over the file
};
