/*
 * Replaces the whole store of the bound buffer. Contents of up to 4096 bytes go in one
 * glBufferData call. Larger ones first allocate the full size with no data, then fill it in
 * 4096-byte glBufferSubData pieces.
 */
#include "platform/glfw/StreamedBuffer.hpp"

#include <algorithm>

#include <glad/gl.h>

namespace vexil {

namespace {
constexpr std::size_t queuedPiece = 4096; // bytes; Mesa queues uploads up to about 8 KiB
}

void replaceStreamedBuffer(std::uint32_t target, const void* data, std::size_t size) {
    if (size <= queuedPiece) {
        glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_STREAM_DRAW);
        return;
    }
    glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    const auto* bytes = static_cast<const std::byte*>(data);
    // For 10000 bytes the pieces start at 0, 4096 and 8192, and the last one sends min(4096, 1808)
    // = 1808 bytes.
    for (std::size_t offset = 0; offset < size; offset += queuedPiece)
        glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(std::min(queuedPiece, size - offset)), bytes + offset);
}

} // namespace vexil
