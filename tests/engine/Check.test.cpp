/*
 * Death tests for VEXIL_CHECK: a false condition prints its message and aborts, while a true one
 * never evaluates it.
 */
#include <gtest/gtest.h>
#include <string>
#include "Check.hpp"

TEST(CheckDeathTest, FailedCheckPrintsItsMessageAndAborts) {
    const std::string path = "./assets/glb/barrel.glb";
    // The path is not empty, so the condition is false; the expected regex escapes each dot.
    EXPECT_DEATH(VEXIL_CHECK(path.empty(), "cannot load " + path + ": file not found"),
                 "cannot load \\./assets/glb/barrel\\.glb: file not found");
}

TEST(CheckDeathTest, PassingCheckDoesNotEvaluateItsMessage) {
    int evaluated = 0;
    auto message = [&] { ++evaluated; return std::string{"never"}; };
    VEXIL_CHECK(true, message());
    EXPECT_EQ(evaluated, 0);
}
