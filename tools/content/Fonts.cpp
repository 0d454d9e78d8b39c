#include "Content.hpp"

namespace content {

void writeFonts(const std::filesystem::path&) {}

} // namespace content
