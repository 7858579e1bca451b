#include "runtime/stdc/TimedCallback.h"

#include <gtest/gtest.h>

#include <time.h>

namespace {

TEST(TimedCallbackTiming, GetTimeAdvancesWithTheMonotonicClock) {
  const int64_t a = Qel::StdC::GetTime();
  timespec ts{0, 1000000};
  nanosleep(&ts, nullptr);
  const int64_t b = Qel::StdC::GetTime();
  EXPECT_GE(b - a, 1000000);
  EXPECT_LT(b - a, 3000000);
}

}  // namespace
