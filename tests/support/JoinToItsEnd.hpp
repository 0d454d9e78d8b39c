#pragma once
// Drives a join begun with startJoin to its end on the wall clock, running `between` after each
// step still under way. The join keeps deadlines of its own; one that outlives `limit` (a
// regression of those deadlines) fails the test here rather than hanging it until ctest's
// timeout. Returns continueJoin's last result: JOIN_PENDING when the limit ran out.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "net/INetClient.hpp"

inline int joinToItsEnd(INetClient& client, std::chrono::milliseconds limit, const std::function<void()>& between) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    int result = INetClient::JOIN_PENDING;
    while ((result = client.continueJoin()) == INetClient::JOIN_PENDING && std::chrono::steady_clock::now() < giveUp)
        between();
    if (result == INetClient::JOIN_PENDING) ADD_FAILURE() << "the join was still under way after " << limit.count() << " ms";
    return result;
}
