#include "Content.hpp"

namespace content {

void writeSoundBanks(const std::filesystem::path&) {}

} // namespace content
