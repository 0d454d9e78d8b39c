/*
 * Builds the lines that RunRecord writes to the error stream, each one prefixed with "torvane: "
 * and the record file's path.
 */
#include "save/RunRecord.hpp"

#include <iostream>

namespace runRecord {

void say(std::string_view path, std::string_view what) { std::cerr << "torvane: " << path << ": " << what << "\n"; }

// When fromDefaults is set, a closing clause says the run started from the default record, because
// it had none in memory yet.
std::string leftAsItIs(std::string_view why, std::string_view held, bool fromDefaults) {
    return std::string{why} + "; it is left as it is, and this run keeps its " + std::string{held} + " in memory only" +
           (fromDefaults ? ", starting from the default one" : "");
}

std::string notWritten(std::string_view why, std::string_view held) {
    return "cannot be saved: " + std::string{why} + "; what was there is kept, and this run keeps its " +
           std::string{held} + " in memory until a write gets through";
}

} // namespace runRecord
