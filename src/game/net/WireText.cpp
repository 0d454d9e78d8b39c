/*
 * Converts a NetMessage to and from its text form by running the same alternativeFields list
 * through the printer or the parser. The record sits at RECORD_OFFSET under an empty name, so
 * paths start at its fields.
 */
#include "net/WireText.hpp"
#include "net/WireTextParser.hpp"
#include "net/WireTextPrinter.hpp"

std::string formatNetMessageText(const NetMessage& message) {
    std::string text = "index u8 " + std::to_string(message.index()) + "\n";
    wire::WireTextPrinter printer{text};
    std::visit([&](const auto& alternative) {
        printer.record("", wire::RECORD_OFFSET, [&](wire::WireTextPrinter& p) { wire::alternativeFields(p, alternative); });
    }, message);
    return text;
}

bool parseNetMessageText(std::string_view text, NetMessage& message, WireTextError& error) {
    try {
        wire::WireTextParser parser{text};
        // The index line is read first, then the alternative is chosen and filled, and finish
        // refuses trailing lines.
        wire::selectAlternative(message, parser.index());
        std::visit([&](auto& alternative) {
            parser.record("", wire::RECORD_OFFSET, [&](wire::WireTextParser& p) { wire::alternativeFields(p, alternative); });
        }, message);
        parser.finish();
    } catch (const wire::WireTextFailure& failure) {
        error = {failure.line, failure.reason};
        return false;
    }
    return true;
}
