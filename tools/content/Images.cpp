#include "Content.hpp"

namespace content {

void writeImages(const std::filesystem::path&) {}

} // namespace content
