#pragma once
#include <cstddef>
#include <cstdint>

namespace vexil {

// Replaces the whole store of the buffer bound to `target` with `size` bytes from `data`, for
// buffers filled anew every frame (2D shapes, text, batched shapes).
//
// Mesa's threaded GL queues an upload only up to a few kilobytes; a larger one makes the game
// thread wait for the GL thread and then run the commands still queued itself, which undoes
// the threading for the rest of the frame. Larger contents are therefore sent in pieces that
// are each queued.
void replaceStreamedBuffer(std::uint32_t target, const void* data, std::size_t size);

} // namespace vexil
