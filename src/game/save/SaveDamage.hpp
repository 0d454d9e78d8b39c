#pragma once
// How a read found the save record, for telling the player (the error stream has the details).
enum class SaveDamage {
    None,       // a sound record, or no file yet (the normal first run)
    Mended,     // the record was short, long or held values no play makes: what could be kept was
    Unreadable, // the path holds no readable file: the default record stands in for it
};
