/*
 * Tests the line-based text form of network messages, in which each line gives a field path, a
 * type and a value. The parser must accept what the formatter writes, including text values with
 * spaces and newlines. Spoiled copies of golden sidecars must be refused with the 1-based line of
 * the fault, or 0 when the text ends early, and a reason. replaceLine and lineOf build those cases
 * from the golden text, and each records a failure if its anchor text is missing.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "net/WireText.hpp"
#include "support/GoldenWire.hpp"

namespace {

std::string replaceLine(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. A missing anchor records its own failure and leaves
    // the text unchanged, so a stale anchor is reported directly instead of only through a
    // puzzling parse result.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The 1-based number of the line of `text` that starts with `start`.
std::size_t lineOf(const std::string& text, const std::string& start) {
    const std::size_t at = text.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

} // namespace

// Text values are written as a length followed by the raw characters, so the parser reads exactly
// that many. " two\nlines " is 11 characters and survives its embedded newline and its outer
// spaces. Format, parse and format again must yield identical text.
TEST(WireText, TextValuesAreTakenByTheirLengthWhateverTheyHold) {
    DataServerToClient snapshot;
    PowerupData& barrel = snapshot.powerups.emplace_back();
    barrel.item.name = " two\nlines ";
    snapshot.players.emplace_back().name = " a b ";
    const std::string text = formatNetMessageText(snapshot);
    EXPECT_NE(text.find("\npowerups[0].item.name str 11  two\nlines \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nplayers[0].name name16 5  a b \n"), std::string::npos) << text;
    NetMessage back;
    WireTextError error;
    ASSERT_TRUE(parseNetMessageText(text, back, error)) << error.line << ": " << error.reason;
    EXPECT_EQ(std::get<DataServerToClient>(back).powerups[0].item.name, " two\nlines ");
    EXPECT_EQ(std::get<DataServerToClient>(back).players[0].name, " a b ");
    EXPECT_EQ(formatNetMessageText(back), text);
}

// Each case spoils one line of a golden sidecar; the parser names the line and the fault.
TEST(WireText, BadTextIsRefusedWithItsLineAndReason) {
    const std::string input = golden_wire::sidecar("input_k3"); // meta lines 1-3, then index at line 4
    const std::string snapshot = golden_wire::sidecar("snap_p2_b1_l0");
    struct Case {
        // text is the whole input to parse, line is the expected error line, and reason is a
        // substring the error must contain.
        std::string text;
        std::size_t line;
        const char* reason;
    };
    // Raising inputs.count to 4 fails on the yawDelta line, where a fourth inputs element was
    // expected. An f32 line carries a decimal and its hex bits, and the two must agree. A name's
    // length must match its characters exactly. The extra line after the end is reported one past
    // the id line, and text cut before "id u64" has no line to blame, so the line is 0.
    const std::vector<Case> cases = {
        {"", 0, "ends before the field 'index u8'"},
        {replaceLine(input, "index u8 2", "index u8 4"), lineOf(input, "index u8 2"), "above the largest allowed, 3"},
        {replaceLine(input, "inputs.count u32 3", "inputs.count u32 4"), lineOf(input, "yawDelta"), "expected the field 'inputs[3] u8 <value>'"},
        {replaceLine(input, "inputs[2] u8 19", "inputs[2] u8 27"), lineOf(input, "inputs[2] u8 19"), "above the largest allowed, 26"},
        {replaceLine(input, "inputs[2] u8 19", "inputs[2] u8 1x"), lineOf(input, "inputs[2] u8 19"), "'1x' is not a whole number"},
        {replaceLine(input, "yawDelta f32 0.75 0x3f400000", "yawDelta f32 0.5 0x3f400000"), lineOf(input, "yawDelta f32 0.75 0x3f400000"), "are different floats"},
        {replaceLine(input, "yawDelta f32 0.75 0x3f400000", "yawDelta f32 0.75"), lineOf(input, "yawDelta f32 0.75 0x3f400000"), "not '<decimal> 0x<8 hex digits>'"},
        {replaceLine(input, "yawDelta f32 0.75 0x3f400000", "yawDelta f32 nan 0x7fc00000"), lineOf(input, "yawDelta f32 0.75 0x3f400000"), "not finite"},
        {replaceLine(input, "name name16 8 Percival", "name name16 7 Percival"), lineOf(input, "name name16 8 Percival"), "the line goes on after the 7 characters"},
        {replaceLine(input, "name name16 8 Percival", "name name16 16 PercivalPercival"), lineOf(input, "name name16 8 Percival"), "longer than the 15 allowed"},
        {replaceLine(input, "yawDelta f32", "yawdelta f32"), lineOf(input, "yawDelta f32"), "expected the field 'yawDelta f32 <value>'"},
        {input + "id u64 1001\n", lineOf(input, "id u64") + 1, "unexpected line after the end"},
        {input.substr(0, input.find("id u64")), 0, "ends before the field 'id u64'"},
        {replaceLine(snapshot, "players[0].collision.other ref null", "players[0].collision.other ref 0"), lineOf(snapshot, "players[0].collision.other ref null"), "can only be 'null'"},
        {replaceLine(snapshot, "players[0].collision.boxCount u64 3", "players[0].collision.boxCount u64 9"), lineOf(snapshot, "players[0].collision.boxCount u64 3"), "above the largest allowed, 8"},
        {replaceLine(snapshot, "players[0].knight.dead bool 1", "players[0].knight.dead bool 2"), lineOf(snapshot, "players[0].knight.dead bool 1"), "above the largest allowed, 1"},
        {replaceLine(snapshot, "players[0].targeting.target.value u64 0", "players[0].targeting.target.value u64 7"), lineOf(snapshot, "players[0].targeting.target.value u64 0"), "unset optional"},
        {replaceLine(snapshot, "players.count u32 2", "players.count u32 6"), lineOf(snapshot, "players.count u32 2"), "above the largest allowed, 5"},
        // A count the text does not hold is refused where its elements run out, without making room for them first.
        {replaceLine(snapshot, "powerups.count u32 1", "powerups.count u32 4294967295"), lineOf(snapshot, "projectiles.count"), "expected the field 'powerups[1].transform.x f32 <value>'"},
    };
    // Each case parses into a fresh message and error. error.line is compared even for cases
    // expected to give 0.
    for (const Case& c : cases) {
        NetMessage message;
        WireTextError error;
        EXPECT_FALSE(parseNetMessageText(c.text, message, error)) << c.reason;
        EXPECT_EQ(error.line, c.line) << c.reason << " / " << error.reason;
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}
