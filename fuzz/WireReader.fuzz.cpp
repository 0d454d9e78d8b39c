// libFuzzer target for the network message reader: any bytes, as a hostile peer could send them.
// Refusals must come with a reason; whatever the reader accepts must survive the way round
// (support/WireRoundTrip.hpp). Address and undefined-behaviour sanitizers watch every read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include "support/WireRoundTrip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = wireRoundTripFault(std::span<const std::uint8_t>{data, size});
    if (!fault.empty()) {
        std::fprintf(stderr, "wire round trip broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
