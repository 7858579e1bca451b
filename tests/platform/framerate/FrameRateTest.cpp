// The frame limiter measured by the demo over five seconds of empty frames. Timing-critical: it runs alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/platform/system/DemoProcess.h"

using QvTest::Demo;

namespace {

// How late a 1 ms sleep wakes at the 90th percentile, in milliseconds: on a machine whose cores are all taken a
// process gets the CPU in slices of several milliseconds, and then no limiter can hold a frame rate from below.
double SleepLatenessP90() {
    std::vector<double> late;
    for (int i = 0; i < 40; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        late.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() -
                       1.0);
    }
    std::sort(late.begin(), late.end());
    return late[late.size() * 9 / 10];
}

}  // namespace

TEST(PlatformDemo, FrameLimiterHoldsItsRateOverFiveSeconds) {
    const double latenessBefore = SleepLatenessP90();
    // The machine's load can change while the demo runs: its lateness is sampled all along, not only around it.
    std::atomic<bool> running{true};
    double latenessDuring = 0;
    std::thread sampler([&] {
        while (running.load()) latenessDuring = std::max(latenessDuring, SleepLatenessP90());
    });
    Demo demo({"--run-seconds", "5", "--tick-frames", "0"});
    const int status = demo.Wait(15.0);
    running = false;
    sampler.join();
    ASSERT_EQ(status, 0) << demo.Log();
    std::string log = demo.Log();
    size_t at = log.find("fps: ");
    ASSERT_NE(at, std::string::npos) << log;
    double fps = atof(log.c_str() + at + 5);
    // The limit of 60 holds within 2 per cent from below; the budget is 1000 / 60 = 16 whole milliseconds, so
    // empty frames may run up to 62.5 per second, never faster. The rate from below is only a measure of the
    // limiter when the process was given the CPU: on a starved machine it is checked against a third of the rate.
    const double lateness = std::max({latenessBefore, latenessDuring, SleepLatenessP90()});
    const bool starved = lateness > 2.0;
    EXPECT_GE(fps, starved ? 20.0 : 60.0 * 0.98) << log << "\nsleep lateness p90 " << lateness << " ms";
    EXPECT_LE(fps, 62.5 * 1.001) << log;
}
