// platform-demo run as a person would: started with its PPS root in a temporary folder, driven through its
// navigator channel, and judged by its exit status and log.
#include "DemoProcess.h"

using QvTest::Demo;

namespace {

// The frame count a log line gives after its text ("lifecycle: pause (frames " ...), or -1.
long long FramesAfter(const std::string& log, const std::string& text) {
    const size_t at = log.find(text);
    return at == std::string::npos ? -1 : std::atoll(log.c_str() + at + text.size());
}

}  // namespace

TEST(PlatformDemo, ExitMessageEndsItWithStatusZero) {
    Demo demo({"--tick-frames", "5"});
    ASSERT_TRUE(demo.WaitForFrames());
    demo.Send("msg::exit\n");
    EXPECT_EQ(demo.Wait(20.0), 0) << demo.Log();
    EXPECT_NE(demo.Log().find("lifecycle: exit"), std::string::npos);
}

TEST(PlatformDemo, InvisibleStopsFramesAndFullscreenResumesThem) {
    Demo demo({"--tick-frames", "5"});
    ASSERT_TRUE(demo.WaitForFrames());
    demo.Send("msg::windowState\ndat::invisible\n");
    ASSERT_TRUE(demo.WaitForFrames("lifecycle: pause"));
    const long long paused = FramesAfter(demo.Log(), "lifecycle: pause (frames ");
    ASSERT_GE(paused, 0) << demo.Log();
    // A while invisible; at most the update posted in the pass that paused still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    demo.Send("msg::windowState\ndat::fullscreen\n");
    ASSERT_TRUE(demo.WaitForFrames("lifecycle: focus gained"));
    const long long resumed = FramesAfter(demo.Log(), "lifecycle: focus gained (frames ");
    EXPECT_GE(resumed, paused);
    EXPECT_LE(resumed, paused + 1) << demo.Log();
    // Frames go on: three more ticks.
    EXPECT_TRUE(demo.WaitForFrames("frames: " + std::to_string((resumed / 5 + 3) * 5) + "\n")) << demo.Log();
    demo.Send("msg::exit\n");
    EXPECT_EQ(demo.Wait(20.0), 0);
}

TEST(PlatformDemo, ExitCodeAndTerminationSignal) {
    Demo three({"--exit-code", "3", "--after-frames", "10", "--tick-frames", "0"});
    EXPECT_EQ(three.Wait(20.0), 3) << three.Log();
    EXPECT_NE(three.Log().find("exit: code 3 after 10 frames"), std::string::npos);

    Demo signalled({"--tick-frames", "5"});
    ASSERT_TRUE(signalled.WaitForFrames());
    kill(signalled.pid, SIGTERM);
    EXPECT_EQ(signalled.Wait(20.0), 0) << signalled.Log();

    // An invisible program sleeps in its wait and still ends on the signal.
    Demo sleeping({"--tick-frames", "5"});
    ASSERT_TRUE(sleeping.WaitForFrames());
    sleeping.Send("msg::windowState\ndat::invisible\n");
    ASSERT_TRUE(sleeping.WaitForFrames("lifecycle: pause"));
    kill(sleeping.pid, SIGINT);
    EXPECT_EQ(sleeping.Wait(20.0), 0) << sleeping.Log();
}

// Two programs of one user, each with the PPS root it makes for itself: a termination signal ends the program that
// received it, with status 0, and the other one goes on drawing.
TEST(PlatformDemo, ASignalEndsOnlyTheProgramThatReceivedIt) {
    const std::string runtime = QvTest::Paths().root + "/runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("signal " + std::to_string(signal) + ", round " + std::to_string(round));
            Demo signalled({"--tick-frames", "5"}, runtime);
            Demo other({"--tick-frames", "5"}, runtime);
            ASSERT_TRUE(signalled.WaitForFrames()) << signalled.Log();
            ASSERT_TRUE(other.WaitForFrames()) << other.Log();
            EXPECT_NE(signalled.Log().find("navigator channel is " + signalled.fifo), std::string::npos)
                << signalled.Log();
            kill(signalled.pid, signal);
            EXPECT_EQ(signalled.Wait(10.0), 0) << signalled.Log();
            EXPECT_EQ(access(signalled.ownRoot.c_str(), F_OK), -1) << "the ended program's channel is left";
            const size_t frames = other.Count("frames:");
            EXPECT_TRUE(other.WaitForFrames("frames: " + std::to_string(5 * (frames + 2)))) << other.Log();
            EXPECT_EQ(other.Wait(0.05), -1) << other.Log();
            other.Send("msg::exit\n");
            EXPECT_EQ(other.Wait(10.0), 0) << other.Log();
        }
    }
}
