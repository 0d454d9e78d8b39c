#pragma once
#include <cstdint>

// The 16-byte image of one of a knight's sound-event views as its sender held it: the length of
// the event path and the address of its characters in the sender's memory. The address means
// nothing in any other process and is never followed; it is kept only so that a record travels
// back out byte for byte.
struct SoundEventImage {
    std::uint64_t length{0};  // length of the sender's event path, bytes
    std::uint64_t address{0}; // where the sender held its characters; never dereferenced

    friend bool operator==(const SoundEventImage&, const SoundEventImage&) = default;
};
