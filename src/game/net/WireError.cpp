/*
 * Formats a refusal as "byte N (field): reason", leaving out an empty field.
 */
#include "net/WireError.hpp"

std::string WireError::describe() const {
    std::string text = "byte " + std::to_string(offset);
    if (!field.empty()) text += " (" + field + ")";
    return text + ": " + reason;
}
