/*
 * Keeps the game's EngineContent in one function-local static. install stores or replaces it.
 * current returns a reference to it, after checking with VEXIL_CHECK that something was installed
 * first.
 */
#include "EngineContent.hpp"

#include <optional>
#include <utility>

#include "Check.hpp"

namespace vexil {
namespace {

std::optional<EngineContent>& installedContent() {
    static std::optional<EngineContent> content;
    return content;
}

} // namespace

const EngineContent& EngineContent::current() {
    const std::optional<EngineContent>& content = installedContent();
    VEXIL_CHECK(content.has_value(), "the engine was used before the game handed over its content (EngineContent::install)");
    return *content;
}

void EngineContent::install(EngineContent content) { installedContent() = std::move(content); }

} // namespace vexil
