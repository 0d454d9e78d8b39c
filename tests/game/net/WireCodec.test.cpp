/*
 * Tests the binary network codec against golden packets and their text sidecars. Decoding a golden
 * packet must format to its sidecar fields, and encoding the parsed sidecar must give the zero-gap
 * packet byte for byte. Every golden or spoiled packet must pass wireRoundTripFault. Truncated and
 * corrupted packets must be refused with the failing byte offset, the field path and a reason.
 * Further tests pin which fields the decoder passes unchecked, that decoding into a reused message
 * clears it, and how the writer cuts names and drops the knight reference.
 */
#include <gtest/gtest.h>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include "net/WireCodec.hpp"
#include "net/WireText.hpp"
#include "support/GoldenWire.hpp"
#include "support/WireRoundTrip.hpp"

namespace {

// Parses sidecar text and records a non-fatal failure carrying the parser's line and reason. The
// message is returned either way, so a parse failure shows as a failed expectation rather than
// aborting the test.
NetMessage parseText(const std::string& text) {
    NetMessage message;
    WireTextError error;
    EXPECT_TRUE(parseNetMessageText(text, message, error)) << "line " << error.line << ": " << error.reason;
    return message;
}

// Copies the value's bytes to the offset with memcpy, which avoids a misaligned or type-punned
// store. The template argument sets the width, so poke<std::int64_t>(p, 8, 1752) writes eight
// bytes where a bare 1752 would write four. Nothing checks bounds, so callers must keep offset
// plus size inside the packet.
template <class T>
void poke(std::vector<std::uint8_t>& packet, std::size_t offset, T value) {
    std::memcpy(packet.data() + offset, &value, sizeof value);
}

} // namespace

// Formatting each decoded golden packet must equal its stored sidecar text exactly. Any field the
// decoder reads differently then shows as a text difference labelled with the vector's name.
TEST(WireCodec, GoldenVectorsDecodeToTheirSidecarFields) {
    for (const std::string& name : golden_wire::names()) {
        WireError error;
        const auto message = decodeNetMessage(golden_wire::packet(name), error);
        ASSERT_TRUE(message) << name << ": " << error.describe();
        EXPECT_EQ(formatNetMessageText(*message), golden_wire::fields(name)) << name;
    }
}

// The writer zeroes gap bytes, so re-encoded sidecar text is compared with the zero-gap twin of
// each vector. The size meta entry is compared as a decimal string. Requiring at least 21 vectors
// stops an empty or partly loaded golden set from passing with nothing checked.
TEST(WireCodec, SidecarFieldsEncodeToTheZeroGapFileByteForByte) {
    const auto names = golden_wire::names();
    ASSERT_GE(names.size(), 21u);
    for (const std::string& name : names) {
        const NetMessage message = parseText(golden_wire::sidecar(name));
        const auto packet = encodeNetMessage(message);
        EXPECT_EQ(packet, golden_wire::packet(golden_wire::zeroGapTwin(name))) << name;
        EXPECT_EQ(std::to_string(packet.size()), golden_wire::meta(name, "size")) << name;
    }
}

// The two preconditions make sure the junk vector maps to its twin and really differs from it, so
// the test cannot pass on identical inputs. Decoding and re-encoding must then give the twin: gap
// content is neither checked nor kept.
TEST(WireCodec, JunkInGapBytesIsIgnoredAndReencodedAsZero) {
    const std::string junk = "snap_p2_b1_l0_gapjunk";
    ASSERT_EQ(golden_wire::zeroGapTwin(junk), "snap_p2_b1_l0");
    ASSERT_NE(golden_wire::packet(junk), golden_wire::packet("snap_p2_b1_l0"));
    WireError error;
    const auto message = decodeNetMessage(golden_wire::packet(junk), error);
    ASSERT_TRUE(message) << error.describe();
    EXPECT_EQ(encodeNetMessage(*message), golden_wire::packet("snap_p2_b1_l0"));
}

// wireRoundTripFault returns an empty string when the packet keeps its round-trip properties, and
// otherwise a description, which is streamed with the vector name.
TEST(WireCodec, EveryGoldenVectorKeepsTheRoundTripProperties) {
    for (const std::string& name : golden_wire::names())
        EXPECT_EQ(wireRoundTripFault(golden_wire::packet(name)), "") << name;
}

// Every proper prefix, from 0 bytes up to one byte short, must be refused with a non-empty reason
// and an offset no later than the cut. Length never reaches whole.size(), so the intact packet is
// not decoded here.
TEST(WireCodec, EveryTruncationOfEveryGoldenVectorIsRefused) {
    for (const std::string& name : golden_wire::names()) {
        const auto whole = golden_wire::packet(name);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // A copy of exactly `length` bytes, so that AddressSanitizer sees any read past it.
            const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            WireError error;
            EXPECT_FALSE(decodeNetMessage(cut, error)) << name << " cut to " << length << " bytes";
            EXPECT_FALSE(error.reason.empty());
            EXPECT_LE(error.offset, length) << name << " cut to " << length << ": " << error.describe();
        }
    }
}

// Each case spoils one thing in a golden packet; the reader must refuse it at that byte and say why.
TEST(WireCodec, HostileBytesAreRefusedWithTheirPlaceAndReason) {
    using Packet = std::vector<std::uint8_t>;
    // nullRef is INT64_MIN, the value that "elements behind null" expects to be read as a null
    // reference. nullRef + 1 is the nearest value that is not null, and it must be refused as
    // outside.
    constexpr auto nullRef = std::numeric_limits<std::int64_t>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // snap_p2_b1_l0: players block at 128 (player 1 at 904), barrel block at 1680, 1760 bytes.
    // Player 0: knight at 144, collision at 512, targeting at 856, name at 888.
    struct Case {
        // what labels failures and vector names the golden packet to spoil. offset is the exact
        // byte the decoder must report, and reason must appear as a substring of its reason.
        const char* what;
        const char* vector;
        std::function<void(Packet&)> spoil;
        std::size_t offset;
        const char* reason;
    };
    // Offsets follow the layout above. "bool byte 2" writes 144 + 152 = 296, which is player 0's
    // knight.dead, and "boxCount 9" writes 512 + 256 = 768. Sometimes the reported byte is not the
    // one written, because the offset is where a check fails. "players past the end" pokes the
    // reference at 8 but fails at the count at 16. "long string past the end" pokes the length at
    // 156 but fails at the reference at 160.
    const std::vector<Case> cases = {
        {"empty packet", "room_0", [](Packet& p) { p.clear(); }, 0, "empty packet"},
        {"shorter than the message", "room_0", [](Packet& p) { p.resize(127); }, 127, "shorter than the 128-byte message"},
        {"index 4", "room_0", [](Packet& p) { p[0] = 4; }, 0, "alternative index 4"},
        {"index 255", "snap_p2_b1_l0", [](Packet& p) { p[0] = 255; }, 0, "alternative index 255"},
        {"players past the end", "snap_p2_b1_l0", [](Packet& p) { poke<std::int64_t>(p, 8, 1752); }, 16, "do not fit"},
        {"reference far outside", "snap_p2_b1_l0", [](Packet& p) { poke<std::int64_t>(p, 8, 1 << 20); }, 8, "points outside"},
        {"reference before the packet", "snap_p2_b1_l0", [](Packet& p) { poke<std::int64_t>(p, 8, -9); }, 8, "points outside"},
        {"reference that would overflow", "snap_p2_b1_l0", [](Packet& p) { poke(p, 8, std::numeric_limits<std::int64_t>::max()); }, 8, "points outside"},
        {"most negative reference but one", "snap_p2_b1_l0", [](Packet& p) { poke(p, 8, nullRef + 1); }, 8, "points outside"},
        {"misaligned players", "snap_p2_b1_l0", [](Packet& p) { poke<std::int64_t>(p, 8, 124); }, 8, "not a multiple of 8"},
        {"count that does not fit", "snap_p2_b1_l0", [](Packet& p) { poke<std::uint32_t>(p, 40, 2); poke<std::uint32_t>(p, 44, 2); }, 40, "do not fit"},
        {"key count that does not fit", "input_k3", [](Packet& p) { poke(p, 16, ~0u); poke(p, 20, ~0u); }, 16, "do not fit"},
        {"allocated count differs", "snap_p2_b1_l0", [](Packet& p) { poke<std::uint32_t>(p, 20, 3); }, 20, "allocated count 3 differs"},
        {"self-allocated vector", "snap_p2_b1_l0", [](Packet& p) { p[24] = 1; }, 24, "self-allocated byte is 1"},
        {"self-allocated byte 2", "snap_p2_b1_l0", [](Packet& p) { p[24] = 2; }, 24, "not 0 or 1"},
        {"elements behind null", "snap_p2_b1_l0", [](Packet& p) { poke(p, 8, nullRef); }, 8, "behind a null reference"},
        {"no elements, a reference", "snap_p2_b1_l0", [](Packet& p) { poke<std::int64_t>(p, 56, 8); }, 56, "no elements but a reference"},
        {"six players", "snap_p2_b1_l0", [](Packet& p) { poke<std::uint32_t>(p, 16, 6); poke<std::uint32_t>(p, 20, 6); }, 16, "more than the 5 allowed"},
        {"player id 5", "snap_p2_b1_l0", [](Packet& p) { poke<std::uint32_t>(p, 904, 5); }, 904, "above the largest allowed, 4"},
        {"bool byte 2", "snap_p2_b1_l0", [](Packet& p) { p[144 + 152] = 2; }, 296, "bool byte is 2"},
        {"bool byte 255 in a box", "snap_p2_b1_l0", [](Packet& p) { p[512 + 28] = 255; }, 540, "bool byte is 255"},
        {"boxCount 9", "snap_p2_b1_l0", [](Packet& p) { poke<std::uint64_t>(p, 512 + 256, 9); }, 768, "above the largest allowed, 8"},
        {"non-null other", "snap_p2_b1_l0", [](Packet& p) { poke<std::int64_t>(p, 512 + 336, -720); }, 848, "knight reference is not null"},
        {"NaN position", "snap_p2_b1_l0", [nan](Packet& p) { poke(p, 132, nan); }, 132, "not finite"},
        {"infinite heading", "snap_p2_b1_l0", [infinity](Packet& p) { poke(p, 144 + 212, -infinity); }, 356, "not finite"},
        {"infinite yaw", "input_k3", [infinity](Packet& p) { poke(p, 32, infinity); }, 32, "not finite"},
        {"optional valid byte 2", "snap_p2_b1_l0", [](Packet& p) { p[856] = 2; }, 856, "valid byte is 2"},
        {"unterminated player name", "snap_p2_b1_l0", [](Packet& p) { std::memset(p.data() + 888, 'A', 16); }, 888, "no terminating zero"},
        {"unterminated input name", "input_k3", [](Packet& p) { std::memset(p.data() + 36, 'B', 16); }, 36, "no terminating zero"},
        {"string form byte 2", "snap_p2_b1_l0", [](Packet& p) { p[144 + 8] = 2; }, 152, "string form byte is 2"},
        {"item type 12", "snap_p2_b1_l0", [](Packet& p) { p[1696] = 12; }, 1696, "above the largest allowed, 11"},
        {"charge state 4", "snap_p2_b1_l0", [](Packet& p) { p[144 + 232] = 4; }, 376, "above the largest allowed, 3"},
        {"box layer 2", "snap_p2_b1_l0", [](Packet& p) { p[512] = 2; }, 512, "above the largest allowed, 1"},
        {"input key 27", "input_k3", [](Packet& p) { p[129] = 27; }, 129, "above the largest allowed, 26"},
        {"host flag 2", "conn_p0_host_l3", [](Packet& p) { p[12] = 2; }, 12, "above the largest allowed, 1"},
        {"joiner's arena 5", "conn_p1_join_l0", [](Packet& p) { p[13] = 5; }, 13, "above the largest allowed, 4"},
        {"player id 5 in the answer", "conn_p1_join_l0", [](Packet& p) { poke<std::uint32_t>(p, 8, 5); }, 8, "above the largest allowed, 4"},
        // snap_p2_b1_l0_name20: the first knight's name is 20 characters at 1680, its reference at 160.
        {"long string past the end", "snap_p2_b1_l0_name20", [](Packet& p) { poke<std::uint32_t>(p, 156, 200); }, 160, "runs past the end"},
        {"long string outside", "snap_p2_b1_l0_name20", [](Packet& p) { poke<std::int64_t>(p, 160, 5000); }, 160, "points outside"},
        {"long string behind null", "snap_p2_b1_l0_name20", [](Packet& p) { poke(p, 160, nullRef); }, 160, "20 bytes has a null reference"},
        {"self-allocated string", "snap_p2_b1_l0_name20", [](Packet& p) { p[153] = 1; }, 153, "self-allocated byte is 1"},
        // snap_p2_b3_l1_strlens: the first knight's name is empty (long form, null reference at 160).
        {"empty string with a reference", "snap_p2_b3_l1_strlens", [](Packet& p) { poke<std::int64_t>(p, 160, 8); }, 160, "empty string has a reference"},
    };
    // Each case spoils a fresh copy. The non-empty assertion catches a misspelt vector name, which
    // would otherwise make every case look refused. The final check requires wireRoundTripFault to
    // report nothing even for packets the decoder rejects.
    for (const Case& c : cases) {
        Packet packet = golden_wire::packet(c.vector);
        ASSERT_FALSE(packet.empty()) << c.vector;
        c.spoil(packet);
        WireError error;
        EXPECT_FALSE(decodeNetMessage(packet, error)) << c.what;
        EXPECT_EQ(error.offset, c.offset) << c.what << ": " << error.describe();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.what << ": " << error.describe();
        EXPECT_EQ(wireRoundTripFault(packet), "") << c.what;
    }
}

// 904 + 16 + 152 = 1072, the byte that describe() reports. Its text joins offset, field path and
// reason as "byte N (path): reason".
TEST(WireCodec, RefusalNamesTheFieldPath) {
    auto packet = golden_wire::packet("snap_p2_b1_l0");
    packet[904 + 16 + 152] = 7; // player 1's knight.dead
    WireError error;
    ASSERT_FALSE(decodeNetMessage(packet, error));
    EXPECT_EQ(error.field, "players[1].knight.dead");
    EXPECT_EQ(error.describe(), "byte 1072 (players[1].knight.dead): bool byte is 7, not 0 or 1");
}

// These values are NaN, infinite or arbitrary, yet decoding succeeds and keeps the raw bits.
// bit_cast is used because NaN never compares equal to itself. By contrast, the hostile cases show
// that a NaN position is refused.
TEST(WireCodec, FieldsNoSystemUsesPassWhateverTheyHold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto packet = golden_wire::packet("snap_p2_b1_l0");
    poke(packet, 856 + 20, nan);                   // targeting.reserved0
    poke(packet, 512 + 268 + 4, nan);              // collision.cylinder.radius
    poke(packet, 512 + 288 + 12, -std::numeric_limits<float>::infinity()); // lanceHitPoint's cached length
    poke<std::uint64_t>(packet, 144 + 24 + 8, 0xdeadbeef); // an event view's address: never followed
    packet[1680 + 16 + 1] = 0x5a;                  // a gap byte
    WireError error;
    const auto message = decodeNetMessage(packet, error);
    ASSERT_TRUE(message) << error.describe();
    const PlayerData& player = std::get<DataServerToClient>(*message).players[0];
    EXPECT_EQ(std::bit_cast<std::uint32_t>(player.targeting.reserved0), std::bit_cast<std::uint32_t>(nan));
    EXPECT_EQ(player.knightEvents[0].address, 0xdeadbeefu);
    EXPECT_TRUE(player.knight.jumpEvent.empty());
}

// The message is reused for a five-player snapshot, then a two-player one, then a connection
// message of another alternative, and each time only the new content must remain. The
// collision.other pointer set by hand must be null after the next decode, because the wire never
// carries it.
TEST(WireCodec, ReadingIntoAUsedMessageLeavesNothingOfTheOldOne) {
    WireError error;
    NetMessage message;
    ASSERT_TRUE(decodeNetMessage(golden_wire::packet("snap_p5_b1_l0"), message, error)) << error.describe();
    std::get<DataServerToClient>(message).players[0].collision.other = &std::get<DataServerToClient>(message).players[1].knight;
    ASSERT_TRUE(decodeNetMessage(golden_wire::packet("snap_p2_b0_l3"), message, error)) << error.describe();
    EXPECT_EQ(formatNetMessageText(message), golden_wire::fields("snap_p2_b0_l3"));
    EXPECT_EQ(std::get<DataServerToClient>(message).players[0].collision.other, nullptr);
    ASSERT_TRUE(decodeNetMessage(golden_wire::packet("conn_p3_join_l2"), message, error));
    EXPECT_EQ(formatNetMessageText(message), golden_wire::fields("conn_p3_join_l2"));
}

// Names are cut to 15 bytes. The long name comes back as its first 15 characters, "A name far
// long", and "Sir Galahad the Pure" comes back as "Sir Galahad the". collision.other is not
// written, so it decodes as null even though it was set.
TEST(WireCodec, WriterSendsAtMostFifteenNameBytesAndNeverTheKnightReference) {
    DataServerToClient snapshot;
    snapshot.players.resize(2);
    snapshot.players[0].name = "A name far longer than sixteen bytes";
    snapshot.players[0].collision.other = &snapshot.players[1].knight;
    DataClientToServer input;
    input.name = "Sir Galahad the Pure";

    WireError error;
    const auto snapshotBack = decodeNetMessage(encodeNetMessage(snapshot), error);
    ASSERT_TRUE(snapshotBack) << error.describe();
    EXPECT_EQ(std::get<DataServerToClient>(*snapshotBack).players[0].name, "A name far long");
    EXPECT_EQ(std::get<DataServerToClient>(*snapshotBack).players[0].collision.other, nullptr);
    const auto inputBack = decodeNetMessage(encodeNetMessage(input), error);
    ASSERT_TRUE(inputBack) << error.describe();
    EXPECT_EQ(std::get<DataClientToServer>(*inputBack).name, "Sir Galahad the");
}

TEST(WireCodec, DefaultComponentsTravelAsTheGoldenDefaults) {
    // The golden file was built from the reference's component defaults; ours must be the same.
    DataServerToClient snapshot;
    // A default player with only a name must match the defaults vector in both text and bytes, so
    // any change to a component default fails here.
    snapshot.players.emplace_back().name = "Solo";
    EXPECT_EQ(formatNetMessageText(snapshot), golden_wire::fields("snap_p1_b0_l0_defaults"));
    EXPECT_EQ(encodeNetMessage(snapshot), golden_wire::packet("snap_p1_b0_l0_defaults"));
}
