// The Screen layer's X connection: a presented frame of software GL travels over it, and a send buffer smaller
// than a frame makes every swap wait for the server to read the frame slice by slice.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "compat/screen/Screen.h"

// After gtest: its names clash with Xlib's macros.
#include <X11/Xlib.h>

namespace {

TEST(DisplayConnection, TheSendBufferHoldsAWholeFrame) {
    auto* x = static_cast<::Display*>(screen_native_display());
    if (!x) {
        if (getenv("DISPLAY")) FAIL() << "the X display cannot be opened";
        GTEST_SKIP() << "no X display";
    }
    long cap = 0;
    std::ifstream("/proc/sys/net/core/wmem_max") >> cap;
    int bytes = 0;
    socklen_t size = sizeof bytes;
    ASSERT_EQ(getsockopt(ConnectionNumber(x), SOL_SOCKET, SO_SNDBUF, &bytes, &size), 0);
    const long frame = 1024L * 600 * 4;
    EXPECT_GE(long(bytes), cap > 0 ? std::min(frame, cap) : frame);
}

}  // namespace
