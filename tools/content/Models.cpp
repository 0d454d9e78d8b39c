#include "Content.hpp"

namespace content {

void writeModels(const std::filesystem::path&) {}

} // namespace content
