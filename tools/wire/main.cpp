// torvane-wire: the game's network messages as text and back, for people who debug the protocol.
//   torvane-wire decode FILE.bin          prints the message, one "<path> <type> <value>" line per field
//   torvane-wire encode FILE.txt OUT.bin  writes the packet of such a text ("meta." lines are skipped)
// A file that cannot be read or holds no valid message is named with the place and the fault,
// and the exit status is 1.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include "net/WireCodec.hpp"
#include "net/WireText.hpp"

namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    if (!file) return std::nullopt;
    // g++ 12 -O2 false positive: an open ifstream's buffer is never null
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
    return std::string{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
#pragma GCC diagnostic pop
}

int fault(const std::string& message) {
    std::cerr << "torvane-wire: " << message << "\n";
    return 1;
}

int decode(const std::string& path) {
    const auto bytes = readFile(path);
    if (!bytes) return fault("cannot read " + path + ": file not found or not readable");
    const std::vector<std::uint8_t> packet(bytes->begin(), bytes->end());
    WireError error;
    const auto message = decodeNetMessage(packet, error);
    if (!message) return fault(path + ": " + error.describe());
    std::cout << formatNetMessageText(*message);
    return std::cout.good() ? 0 : fault("cannot write the message to the standard output");
}

int encode(const std::string& path, const std::string& outPath) {
    const auto text = readFile(path);
    if (!text) return fault("cannot read " + path + ": file not found or not readable");
    NetMessage message;
    WireTextError error;
    // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    if (!parseNetMessageText(*text, message, error))
        return fault(path + (error.line ? ":" + std::to_string(error.line) : "") + ": " + error.reason);
#pragma GCC diagnostic pop
    const std::vector<std::uint8_t> packet = encodeNetMessage(message);
    std::ofstream out{outPath, std::ios::binary | std::ios::trunc};
    out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
    out.close();
    if (!out) return fault("cannot write " + outPath);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "decode") return decode(args[1]);
    if (args.size() == 3 && args[0] == "encode") return encode(args[1], args[2]);
    std::cerr << "usage: torvane-wire decode FILE.bin\n"
                 "       torvane-wire encode FILE.txt OUT.bin\n";
    return 2;
}
