#include "net/ServerAddress.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Expected rules: a port must be all digits from 1 to 65535, a missing port gives 6767, a string
// with more than one colon is all host, and an empty host or port is rejected.
TEST(ServerAddress, ParsesAHostWithOrWithoutAPort) {
    struct Case {
        const char* setting;
        bool valid;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"juegos.example", true, "juegos.example", 6767},
        {"10.0.0.7:7000", true, "10.0.0.7", 7000},
        {"10.0.0.7:65535", true, "10.0.0.7", 65535},
        {"::1", true, "::1", 6767}, // more than one colon: a host without a port
        {"", false, "", 0},
        {"host:", false, "", 0},
        {":7000", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:70a", false, "", 0},
        {"host:-1", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto address = ServerAddress::parse(c.setting);
        ASSERT_EQ(address.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
        }
    }
}

// Changes the process environment with POSIX setenv and unsetenv, and unsets the variable at the
// end so that later tests see none.
TEST(ServerAddress, TheRemoteServerComesFromTheEnvironmentElseTheLoopback) {
    unsetenv("TORVANE_SERVER");
    EXPECT_EQ(ServerAddress::remote().host, "127.0.0.1");
    setenv("TORVANE_SERVER", "", 1);
    EXPECT_EQ(ServerAddress::remote().host, "127.0.0.1");
    setenv("TORVANE_SERVER", "juegos.example:7001", 1);
    EXPECT_EQ(ServerAddress::remote().host, "juegos.example");
    EXPECT_EQ(ServerAddress::remote().port, 7001);

    setenv("TORVANE_SERVER", "juegos.example:nope", 1);
    testing::internal::CaptureStderr();
    const ServerAddress fallback = ServerAddress::remote();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fallback.host, "127.0.0.1");
    EXPECT_EQ(fallback.port, 6767);
    EXPECT_NE(said.find("TORVANE_SERVER"), std::string::npos) << "a bad setting is reported, not silently used";
    unsetenv("TORVANE_SERVER");

    EXPECT_EQ(ServerAddress::local().host, "127.0.0.1");
    EXPECT_EQ(ServerAddress::local().port, 6767);
}

} // namespace
