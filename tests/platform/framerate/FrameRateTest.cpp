// The frame limiter measured by the demo over five seconds of empty frames. Timing-critical: it runs alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/system/DemoProcess.h"

using QvTest::Demo;

TEST(PlatformDemo, FrameLimiterHoldsItsRateOverFiveSeconds) {
    Demo demo({"--run-seconds", "5", "--tick-frames", "0"});
    ASSERT_EQ(demo.Wait(15.0), 0) << demo.Log();
    std::string log = demo.Log();
    size_t at = log.find("fps: ");
    ASSERT_NE(at, std::string::npos) << log;
    double fps = atof(log.c_str() + at + 5);
    // The limit of 60 holds within 2 per cent from below; the budget is 1000 / 60 = 16 whole milliseconds, so
    // empty frames may run up to 62.5 per second, never faster.
    EXPECT_GE(fps, 60.0 * 0.98) << log;
    EXPECT_LE(fps, 62.5 * 1.001) << log;
}
