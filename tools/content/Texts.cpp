#include "Content.hpp"

namespace content {

void writeTexts(const std::filesystem::path&) {}

} // namespace content
