/*
 * Runs the wire tool through the shell and checks it against the golden packets. Decoding each
 * golden .bin must print exactly its sidecar fields, and encoding the matching .txt must reproduce
 * the bytes of its zero-gap twin. Bad input must give one exact line, naming the file, the place
 * and the fault, with status 1. A refused encode must leave no file behind, and an unknown command
 * exits with 2.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include "support/GoldenWire.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "TestPaths.hpp"

namespace {

struct ToolRun {
    int status;
    std::string output; // standard output and error together
};

// Only the tool path is quoted, so the shell splits `arguments` itself. A status of -1 means popen
// failed or the child ended without exiting normally, for example by a signal.
ToolRun runTool(const std::string& arguments) {
    const std::string command = std::string{"'"} + TORVANE_WIRE_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (pipe == nullptr) return run;
    char chunk[4096];
    // Appends exactly the n bytes each fread returns, so zero bytes in the output are kept, until
    // fread returns 0.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The single quotes keep a golden directory path with spaces as one shell word.
std::string golden(const std::string& file) { return "'" + (golden_wire::directory() / file).string() + "'"; }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream{path, std::ios::binary} << bytes;
}

} // namespace

// The tool writes out.bin relative to its inherited working directory, and the test reads it from
// scratch.path(), so the scratch folder must be that directory.
TEST(WireTool, DecodePrintsTheSidecarFieldsAndEncodeWritesTheZeroGapBytes) {
    TemporaryWorkingDirectory scratch;
    for (const std::string& name : golden_wire::names()) {
        const ToolRun decoded = runTool("decode " + golden(name + ".bin"));
        EXPECT_EQ(decoded.status, 0) << name << ": " << decoded.output;
        EXPECT_EQ(decoded.output, golden_wire::fields(name)) << name;
        const ToolRun encoded = runTool("encode " + golden(name + ".txt") + " out.bin");
        EXPECT_EQ(encoded.status, 0) << name << ": " << encoded.output;
        EXPECT_EQ(encoded.output, "") << name;
        // out.bin is overwritten on every pass and compared with the zero-gap twin, not with the
        // .bin it was decoded from.
        EXPECT_EQ(golden_wire::readFile(scratch.path() / "out.bin"),
                  golden_wire::readFile(golden_wire::directory() / (golden_wire::zeroGapTwin(name) + ".bin")))
            << name;
    }
}

TEST(WireTool, BadInputNamesTheFileThePlaceAndTheFault) {
    TemporaryWorkingDirectory scratch;
    std::string spoiled = golden_wire::readFile(golden_wire::directory() / "snap_p2_b1_l0.bin");
    // Index 296 is the byte the decode message names; 2 is neither false nor true for that bool
    // field.
    spoiled[144 + 152] = 2;
    writeFile("spoiled.bin", spoiled);
    writeFile("short.bin", spoiled.substr(0, 100));
    writeFile("bad.txt", "index u8 3\nroom u64 -1\n");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"decode spoiled.bin", "torvane-wire: spoiled.bin: byte 296 (players[0].knight.dead): bool byte is 2, not 0 or 1\n"},
        {"decode short.bin", "torvane-wire: short.bin: byte 100: packet of 100 bytes is shorter than the 128-byte message\n"},
        {"decode missing.bin", "torvane-wire: cannot read missing.bin: file not found or not readable\n"},
        {"encode bad.txt out.bin", "torvane-wire: bad.txt:2: '-1' is not a whole number of type u64\n"},
        {"encode missing.txt out.bin", "torvane-wire: cannot read missing.txt: file not found or not readable\n"},
        {"encode " + golden("room_0.txt") + " no-such-dir/out.bin", "torvane-wire: cannot write no-such-dir/out.bin\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_EQ(run.output, c.message) << c.arguments;
    }
    EXPECT_FALSE(std::ifstream{"out.bin"}.good()) << "a refused text must not leave a packet behind";
    // An unknown command gets status 2, apart from the 1 that every bad-input case gets.
    EXPECT_EQ(runTool("frobnicate").status, 2);
}
