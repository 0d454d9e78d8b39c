#pragma once
// Reading and writing the player's save record on disk. Scenes reach it through ISaveStore (so
// tests can keep the record in memory); the match may read the file directly with
// SaveData::deserialize(PATH), which gives the same record without the messages.
// Every user keeps its own copy; the file is the only link between them, so each reads on entry
// and writes after every change.
#include <string_view>

#include "save/SaveDamage.hpp"
#include "save/SaveData.hpp"

namespace SaveFile {

inline constexpr std::string_view DIRECTORY = "./save";
inline constexpr std::string_view PATH = "./save/player_data.bin";

// The record on disk read over the default record: a missing file gives the defaults silently;
// a short file replaces only the leading bytes it holds, a long one gives its first 16 bytes, and
// a path that holds no file, or a file that cannot be opened or read (through ISaveFileReader),
// gives the defaults. Values no play can produce are mended: coins below 0 become 0, a record
// without the starter skin gets every free skin, and an equipped skin that is not owned becomes
// the first owned one. What was wrong is said in one line on the error stream, and not again while
// the following reads find the same fault. `damage` says how the record was found; after
// SaveDamage::Unreadable the file holds a record this run does not know, which no write may
// replace.
SaveData read(SaveDamage& damage);
SaveData read();

// Forgets the warnings said, so the next fault found is said even when it is the same, and the
// next failed write is said again (a fresh run).
void forgetWarnings();

// Writes the record in place of the old one (creating "./save" when needed) through a flushed
// temporary file renamed over it, so a failed or interrupted write leaves the previous good file
// whole. Returns whether the record is on disk. The first failure of a run is said on the error
// stream; the shop writes on every change and on leaving, so the later ones would only repeat it.
bool write(const SaveData& record);

} // namespace SaveFile
